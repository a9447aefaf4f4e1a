#include "wire/fd_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "toolkit/platform/platform.h"

namespace wire {
namespace {

// At most this many bytes per read or write: Windows' C runtime counts them in an int.
constexpr std::size_t most_at_once = std::size_t{1} << 30;

std::string describe_failure(const char* what) {
  return std::string(what) + " failed: " + platform::last_descriptor_failure();
}

}  // namespace

std::size_t fd_source::read_some(char* data, std::size_t capacity) {
  for (;;) {
    const auto got = ::read(fd_, data, std::min(capacity, most_at_once));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw io_error(describe_failure("reading the connection"));
  }
}

void fd_sink::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto put = ::write(fd_, bytes.data(), std::min(bytes.size(), most_at_once));
    if (put < 0) {
      if (errno == EINTR) continue;
      throw io_error(describe_failure("writing the connection"));
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace wire
