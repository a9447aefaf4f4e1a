#include "wire/fd_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wire {
namespace {

std::string describe_errno(const char* what) {
  return std::string(what) + " failed: " + std::strerror(errno);
}

}  // namespace

std::size_t fd_source::read_some(char* data, std::size_t capacity) {
  for (;;) {
    const ssize_t got = ::read(fd_, data, capacity);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw io_error(describe_errno("reading the connection"));
  }
}

void fd_sink::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      throw io_error(describe_errno("writing the connection"));
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace wire
