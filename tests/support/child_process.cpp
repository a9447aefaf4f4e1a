/*
 * Runs a command in a forked child with its standard input, output and error on three pipes. The
 * parent writes the input without blocking, collects both outputs through poll until both reach
 * their end or a deadline passes, then waits for the child and turns its status into an exit code.
 * A child that exceeds the deadline is killed, and a note about it is appended to the error text.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

// -1 marks an end that is closed or was never opened.
struct pipe_ends {
  int read = -1;
  int write = -1;
};

// O_CLOEXEC keeps these ends from leaking into the program that execv starts; dup2 gives the
// copies on 0, 1 and 2 no close-on-exec flag, so those survive.
pipe_ends open_pipe() {
  std::array<int, 2> ends{};
  if (::pipe2(ends.data(), O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("pipe failed: ") + std::strerror(errno));
  return {ends[0], ends[1]};
}

// Safe to call twice, since it sets the descriptor to -1 after closing it.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

child_result run_child(const std::vector<std::string>& command, const std::string& input,
                       int seconds, child_output output) {
  pipe_ends to_child = open_pipe();
  pipe_ends from_child = open_pipe();
  pipe_ends errors_from_child = open_pipe();

  // execv takes char* arguments, so the strings are copied into writable storage, and argv ends
  // with the required null.
  std::vector<std::string> words = command;  // execv takes writable texts
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // In the child, dup2 puts the pipe ends on descriptors 0, 1 and 2; execv uses argv[0] as a path
  // without searching PATH.
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
  if (child == 0) {
    ::dup2(to_child.read, 0);
    ::dup2(from_child.write, 1);
    ::dup2(errors_from_child.write, 2);
    ::execv(argv[0], argv.data());
    // When execv returns it has failed; the message goes to descriptor 2, the error pipe, and exit
    // code 127 marks a command that could not run.
    const std::string failure = "cannot run " + command.front() + ": " + std::strerror(errno);
    static_cast<void>(::write(2, failure.data(), failure.size()));
    ::_exit(127);
  }
  // The parent closes the child's ends so that its reads see the end once the child exits; an open
  // write end here would keep the reads waiting.
  close_fd(to_child.read);
  close_fd(from_child.write);
  close_fd(errors_from_child.write);
  // With the read end closed, every write of the child to its standard output fails.
  if (output == child_output::closed) close_fd(from_child.read);
  ::signal(SIGPIPE, SIG_IGN);  // the child may end without reading all of its input
  ::fcntl(to_child.write, F_SETFL, O_NONBLOCK);  // NOLINT(cppcoreguidelines-pro-type-vararg)

  child_result result;
  std::size_t written = 0;
  // Empty input closes the child's standard input at once, so the child sees its end of input.
  if (input.empty()) close_fd(to_child.write);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // The loop runs while either output is open; poll ignores entries whose descriptor is -1.
  while (from_child.read >= 0 || errors_from_child.read >= 0) {
    std::array<pollfd, 3> watched{{{from_child.read, POLLIN, 0},
                                   {errors_from_child.read, POLLIN, 0},
                                   {to_child.write, POLLOUT, 0}}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Once the deadline is reached the child is killed and collecting stops; waitpid below still
    // collects its status.
    if (left.count() <= 0) {
      ::kill(child, SIGKILL);
      result.errors += "\n[killed: still running after " + std::to_string(seconds) + " s]";
      break;
    }
    // A poll interrupted by a signal (EINTR) just goes round again; any other failure stops
    // collecting.
    if (::poll(watched.data(), watched.size(), static_cast<int>(left.count())) < 0 &&
        errno != EINTR)
      break;
    if (watched[2].revents != 0) {
      const std::string_view unwritten = std::string_view(input).substr(written);
      const ssize_t put = ::write(to_child.write, unwritten.data(), unwritten.size());
      if (put > 0) written += static_cast<std::size_t>(put);
      // Any error other than EAGAIN, such as EPIPE from a child that closed its input, counts as
      // all written so the pipe is closed.
      if (put < 0 && errno != EAGAIN) written = input.size();  // the child closed its input
      if (written == input.size()) close_fd(to_child.write);
    }
    const std::array<std::pair<int*, std::string*>, 2> outputs{
        {{&from_child.read, &result.output}, {&errors_from_child.read, &result.errors}}};
    // Entry i of outputs matches entry i of watched: standard output, then standard error.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      const auto [fd, text] = outputs.at(i);
      if (*fd < 0 || watched.at(i).revents == 0) continue;
      std::array<char, 4096> chunk{};
      const ssize_t got = ::read(*fd, chunk.data(), chunk.size());
      // A read of 0 means the end; an error other than EINTR also closes the descriptor, so the
      // loop cannot spin on it.
      if (got > 0)
        text->append(chunk.data(), static_cast<std::size_t>(got));
      else if (got == 0 || errno != EINTR)
        close_fd(*fd);
    }
  }
  close_fd(to_child.write);
  close_fd(from_child.read);
  close_fd(errors_from_child.read);

  int status = 0;
  // waitpid is retried when a signal interrupts it.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal reports 128 plus the signal number, so SIGKILL (9) gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}
