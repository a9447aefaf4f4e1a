#pragma once

#include "wire/byte_stream.h"

namespace wire {

// The connection's bytes on an open file descriptor (a pipe end), which stays open and owned by
// the caller. Interrupted reads and writes are retried.
class fd_source final : public byte_source {
 public:
  explicit fd_source(int fd) noexcept : fd_(fd) {}
  std::size_t read_some(char* data, std::size_t capacity) override;

 private:
  int fd_;
};

class fd_sink final : public byte_sink {
 public:
  explicit fd_sink(int fd) noexcept : fd_(fd) {}
  void write_all(std::string_view bytes) override;

 private:
  int fd_;
};

}  // namespace wire
