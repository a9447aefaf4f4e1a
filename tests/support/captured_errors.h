#pragma once

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>

// A child process's standard error, kept in an unnamed temporary file: hand fd() to the child,
// read text() whenever. A file rather than a pipe, so nobody needs to read while the child runs.
class captured_errors {
 public:
  captured_errors() : file_(std::tmpfile()) {
    if (file_ == nullptr) throw std::runtime_error("no temporary file for a child's errors");
  }
  ~captured_errors() { static_cast<void>(std::fclose(file_)); }
  captured_errors(const captured_errors&) = delete;
  captured_errors& operator=(const captured_errors&) = delete;

  [[nodiscard]] int fd() const noexcept { return fileno(file_); }
  // Everything written so far.
  [[nodiscard]] std::string text() const {
    std::string all;
    std::rewind(file_);
    std::array<char, 512> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file_)) > 0)
      all.append(buffer.data(), got);
    return all;
  }

 private:
  std::FILE* file_;
};
