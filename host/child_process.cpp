#include "host/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): POSIX declares it so
extern char** environ;

namespace host {
namespace {

// A pipe end numbered 0, 1 or 2 (possible when the caller's own standard streams are closed)
// would be its own dup2 target in the child and keep its close-on-exec flag; move it above them.
unique_fd above_standard_streams(unique_fd fd) {
  if (fd.get() > STDERR_FILENO) return fd;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl's interface is variadic
  unique_fd moved(::fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
  if (!moved) throw spawn_error(std::string("cannot move a pipe end: ") + std::strerror(errno));
  return moved;
}

struct pipe_ends {
  unique_fd read;
  unique_fd write;
};

pipe_ends make_pipe() {
  std::array<int, 2> ends{};
  if (::pipe2(ends.data(), O_CLOEXEC) != 0)
    throw spawn_error(std::string("cannot make a pipe: ") + std::strerror(errno));
  pipe_ends pipe{unique_fd(ends[0]), unique_fd(ends[1])};
  pipe.read = above_standard_streams(std::move(pipe.read));
  pipe.write = above_standard_streams(std::move(pipe.write));
  return pipe;
}

// What the child gets: its standard streams, and default signal handling and mask.
class spawn_setup {
 public:
  spawn_setup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~spawn_setup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  spawn_setup(const spawn_setup&) = delete;
  spawn_setup& operator=(const spawn_setup&) = delete;

  void set_stream(int from, int to) {
    if (posix_spawn_file_actions_adddup2(&actions_, from, to) != 0)
      throw spawn_error("cannot set up the child's standard streams");
  }
  void reset_signals() {
    sigset_t none;
    sigemptyset(&none);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    if (posix_spawnattr_setsigmask(&attributes_, &none) != 0 ||
        posix_spawnattr_setsigdefault(&attributes_, &pipe_signal) != 0 ||
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) != 0)
      throw spawn_error("cannot set up the child's signal handling");
  }

  [[nodiscard]] const posix_spawn_file_actions_t* actions() const noexcept { return &actions_; }
  [[nodiscard]] const posix_spawnattr_t* attributes() const noexcept { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
};

}  // namespace

std::string exit_status::describe() const {
  if (!signalled) return "exit code " + std::to_string(number);
  return "killed by signal " + std::to_string(number) + " (" + strsignal(number) + ")";
}

child_process child_process::spawn(const std::vector<std::string>& command, int error_output) {
  if (command.empty()) throw spawn_error("no client command to start");
  std::signal(SIGPIPE, SIG_IGN);

  pipe_ends to_child = make_pipe();
  pipe_ends from_child = make_pipe();
  spawn_setup setup;
  setup.set_stream(to_child.read.get(), STDIN_FILENO);
  setup.set_stream(from_child.write.get(), STDOUT_FILENO);
  if (error_output != STDERR_FILENO) setup.set_stream(error_output, STDERR_FILENO);
  setup.reset_signals();

  std::vector<std::string> texts = command;
  std::vector<char*> argv;
  argv.reserve(texts.size() + 1);
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  pid_t started = -1;
  const int failure =
      ::posix_spawnp(&started, argv[0], setup.actions(), setup.attributes(), argv.data(), environ);
  if (failure != 0)
    throw spawn_error("cannot start \"" + command[0] + "\": " + std::strerror(failure));
  // The child holds its own copies of these ends now; ours would keep the pipes open.
  child_process child(started, std::move(to_child.write), std::move(from_child.read));
  // Becomes readable when the child ends, so that a wait hears of the end at once. Without one
  // (a system that lacks it), waits look in steps of a few milliseconds instead.
  // (The system call itself: the C library's declaration of pidfd_open lacks C linkage in some
  // versions.)
  child.end_signal_ = unique_fd(static_cast<int>(
      ::syscall(SYS_pidfd_open, started, 0U)));  // NOLINT(cppcoreguidelines-pro-type-vararg)
  return child;
}

child_process::child_process(child_process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      reaped_(std::exchange(other.reaped_, std::nullopt)),
      input_(std::move(other.input_)),
      output_(std::move(other.output_)),
      end_signal_(std::move(other.end_signal_)) {}

child_process& child_process::operator=(child_process&& other) noexcept {
  if (this != &other) {
    end();
    pid_ = std::exchange(other.pid_, -1);
    reaped_ = std::exchange(other.reaped_, std::nullopt);
    input_ = std::move(other.input_);
    output_ = std::move(other.output_);
    end_signal_ = std::move(other.end_signal_);
  }
  return *this;
}

child_process::~child_process() {
  end();
}

void child_process::end() noexcept {
  input_.reset();
  output_.reset();
  if (pid_ > 0 && !reaped_) static_cast<void>(kill_and_reap());
}

namespace {

exit_status decode(int status) {
  if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
  return {false, WEXITSTATUS(status)};
}

// Waits up to `left` for the child to end: on its pidfd `end_signal` where there is one, else a
// short sleep after which the caller looks again.
void wait_for_end_signal(int end_signal, std::chrono::steady_clock::duration left) {
  if (end_signal < 0) {
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(5), left));
    return;
  }
  pollfd watched{end_signal, POLLIN, 0};
  const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  // An interrupted or failed poll only means the caller looks again, as after a sleep.
  static_cast<void>(::poll(&watched, 1, static_cast<int>(milliseconds)));
}

}  // namespace

std::optional<exit_status> child_process::wait_for_exit(std::chrono::milliseconds timeout) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + timeout;
  while (!reaped_) {
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      reaped_ = decode(status);
    } else if (ended < 0 && errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "waiting for the client");
    } else if (ended == 0) {
      const auto now = clock::now();
      if (now >= deadline) return std::nullopt;
      wait_for_end_signal(end_signal_.get(), deadline - now);
    }
  }
  return reaped_;
}

exit_status child_process::kill_and_reap() noexcept {
  if (reaped_) return *reaped_;
  ::kill(pid_, SIGKILL);
  int status = 0;
  pid_t ended = -1;
  do {
    ended = ::waitpid(pid_, &status, 0);
  } while (ended < 0 && errno == EINTR);
  // Reaped elsewhere (not by this object): all that is known is that it was killed.
  reaped_ = ended == pid_ ? decode(status) : exit_status{true, SIGKILL};
  return *reaped_;
}

}  // namespace host
