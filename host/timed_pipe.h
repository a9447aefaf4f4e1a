#pragma once

#include <chrono>
#include <string>

#include "wire/byte_stream.h"

// The host's ends of the pipes to a client, with a deadline on every wait, so that a client that
// stops talking or stops reading makes the host fail with a clear message instead of hanging.
namespace host {

// Reads from a pipe, waiting at most `timeout` for each read's first byte. The descriptor stays
// the caller's. read_some() throws wire::io_error when nothing arrives in time or reading fails.
class timed_source final : public wire::byte_source {
 public:
  // cppcheck-suppress passedByValue ; taken by value to be moved into place
  timed_source(int fd, std::chrono::milliseconds timeout, std::string peer) noexcept
      : fd_(fd), timeout_(timeout), peer_(std::move(peer)) {}
  std::size_t read_some(char* data, std::size_t capacity) override;

 private:
  int fd_;
  std::chrono::milliseconds timeout_;
  std::string peer_;  // who is at the other end, for messages ("the client")
};

// Writes to a pipe, waiting at most `timeout` each time the pipe is full. Sets the descriptor
// (which stays the caller's) non-blocking. write_all() throws wire::io_error when the pipe stays
// full too long, the reader has gone or writing fails.
class timed_sink final : public wire::byte_sink {
 public:
  timed_sink(int fd, std::chrono::milliseconds timeout, std::string peer);
  void write_all(std::string_view bytes) override;

 private:
  int fd_;
  std::chrono::milliseconds timeout_;
  std::string peer_;
};

}  // namespace host
