#include "tests/support/run_child.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <optional>
#include <string_view>
#include <system_error>

#include "host/child_process.h"
#include "tests/support/captured_errors.h"

child_result run_child(const std::vector<std::string>& command, const std::string& input,
                       int seconds) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::seconds(seconds);
  const auto time_left = [&] {
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()),
                    std::chrono::milliseconds(0));
  };

  captured_errors errors;
  host::child_process child = host::child_process::spawn(command, errors.fd());
  child_result result;

  // The child may answer before it has read all of its input, so the input goes in as the pipe
  // takes it while the output is read. Ends when the child closes its output or time runs out.
  std::string_view unwritten = input;
  if (unwritten.empty()) child.close_input();
  for (bool output_open = true; output_open && time_left().count() > 0;) {
    // poll() passes over the input's entry once it is closed (-1).
    std::array<pollfd, 2> watched{{{child.output(), POLLIN, 0}, {child.input(), POLLOUT, 0}}};
    if (::poll(watched.data(), watched.size(), static_cast<int>(time_left().count())) < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "waiting for the child's pipes");
    }
    if (watched[1].revents != 0) {
      // A pipe that polls writable takes PIPE_BUF bytes without blocking.
      const ssize_t put = ::write(child.input(), unwritten.data(),
                                  std::min<std::size_t>(unwritten.size(), PIPE_BUF));
      if (put > 0) unwritten.remove_prefix(static_cast<std::size_t>(put));
      if (put < 0 && errno != EINTR) unwritten = {};  // the child has closed its input
      if (unwritten.empty()) child.close_input();
    }
    if (watched[0].revents != 0) {
      std::array<char, 4096> chunk{};
      const ssize_t got = ::read(child.output(), chunk.data(), chunk.size());
      if (got > 0)
        result.output.append(chunk.data(), static_cast<std::size_t>(got));
      else if (got == 0 || errno != EINTR)
        output_open = false;
    }
  }

  std::optional<host::exit_status> status = child.wait_for_exit(time_left());
  std::string killed;
  if (!status) {
    status = child.kill_and_reap();
    killed = "\n[killed: still running after " + std::to_string(seconds) + " s]";
  }
  result.exit_code = status->signalled ? 128 + status->number : status->number;
  result.errors = errors.text() + killed;
  return result;
}
