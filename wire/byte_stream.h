#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wire {

// A read or write on the connection failed; what() says which and why.
class io_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the bytes of the connection come from: a pipe, or a buffer in tests.
class byte_source {
 public:
  virtual ~byte_source() = default;
  // Reads at least one and at most `capacity` bytes into `data`, blocking until some arrive;
  // returns 0 at the end of input. Throws io_error when reading fails.
  virtual std::size_t read_some(char* data, std::size_t capacity) = 0;
};

// Where the bytes of the connection go.
class byte_sink {
 public:
  virtual ~byte_sink() = default;
  // Writes all of `bytes`, or throws io_error.
  virtual void write_all(std::string_view bytes) = 0;
};

}  // namespace wire
