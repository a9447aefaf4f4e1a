#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "wire/byte_stream.h"

// Input from a string, handed out at most `chunk` bytes per read so that tests see the short
// reads a pipe gives; optionally failing once the string is used up instead of ending.
class memory_source final : public wire::byte_source {
 public:
  explicit memory_source(std::string bytes, std::size_t chunk = 1 << 20, bool fail_at_end = false)
      : bytes_(std::move(bytes)), chunk_(chunk), fail_at_end_(fail_at_end) {}

  std::size_t read_some(char* data, std::size_t capacity) override {
    const std::size_t take = std::min({capacity, chunk_, bytes_.size() - position_});
    if (take == 0 && fail_at_end_) throw wire::io_error("reading the test input failed");
    bytes_.copy(data, take, position_);
    position_ += take;
    return take;
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
  std::size_t chunk_;
  bool fail_at_end_;
};

// Output into a string.
class memory_sink final : public wire::byte_sink {
 public:
  void write_all(std::string_view bytes) override { written += bytes; }
  std::string written;
};
