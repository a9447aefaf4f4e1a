/*
 * Gives the host's pipe ends a deadline on every wait through wait_ready, which polls one
 * descriptor until it is ready, the time is up or poll fails. The source waits before each read,
 * so a read starts only once data or end of input is there. The sink's constructor makes its
 * descriptor non-blocking, so a full pipe shows as EAGAIN, and only then does the sink wait for
 * room. Both turn a timeout or a failed call into wire::io_error naming the peer.
 */
#include "host/timed_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {
namespace {

using clock = std::chrono::steady_clock;

// Waits until `fd` is ready for `events` or `timeout` has passed; false on the timeout. Signals
// that interrupt the wait do not extend it.
bool wait_ready(int fd, short events, std::chrono::milliseconds timeout, const std::string& peer) {
  const auto deadline = clock::now() + timeout;
  for (;;) {
    // Recomputed on each pass from the fixed deadline, so a retry after EINTR waits only for what
    // is left; rounding up keeps 0.4 ms left from becoming a zero-ms poll.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now());
    pollfd watched{fd, events, 0};
    // A deadline already passed gives a negative count, which is clamped to 0 so that poll checks
    // once instead of waiting without end.
    const int ready = ::poll(&watched, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready > 0) return true;  // readable, writable, or the other end has gone: the I/O says
    if (ready == 0) return false;
    if (errno != EINTR)
      throw wire::io_error("waiting for " + peer + " failed: " + std::strerror(errno));
  }
}

}  // namespace

std::size_t timed_source::read_some(char* data, std::size_t capacity) {
  for (;;) {
    if (!wait_ready(fd_, POLLIN, timeout_, peer_))
      throw wire::io_error(peer_ + " sent nothing for " + std::to_string(timeout_.count()) + " ms");
    const ssize_t got = ::read(fd_, data, capacity);
    // A return of 0 is end of input and is handed back to the caller as it is.
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR && errno != EAGAIN)
      throw wire::io_error("reading from " + peer_ + " failed: " + std::strerror(errno));
  }
}

timed_sink::timed_sink(int fd, std::chrono::milliseconds timeout, std::string peer)
    : fd_(fd), timeout_(timeout), peer_(std::move(peer)) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl's interface is variadic
  const int flags = ::fcntl(fd_, F_GETFL);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): as above
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) < 0)
    throw wire::io_error("cannot make the pipe to " + peer_ +
                         " non-blocking: " + std::strerror(errno));
}

void timed_sink::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EPIPE)
      throw wire::io_error("writing to " + peer_ + " failed: " + peer_ + " has closed its input");
    if (errno != EAGAIN)
      throw wire::io_error("writing to " + peer_ + " failed: " + std::strerror(errno));
    if (!wait_ready(fd_, POLLOUT, timeout_, peer_))
      throw wire::io_error(peer_ + " took in nothing for " + std::to_string(timeout_.count()) +
                           " ms");
  }
}

}  // namespace host
