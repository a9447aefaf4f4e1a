#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/unique_fd.h"

namespace host {

// The client program could not be started; what() says which program and why.
class spawn_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a child process ended.
struct exit_status {
  bool signalled = false;  // ended by a signal rather than by exiting
  int number = 0;          // the exit code, or the signal's number

  [[nodiscard]] bool exited_with(int code) const noexcept { return !signalled && number == code; }
  // "exit code 0", "killed by signal 9 (Killed)".
  [[nodiscard]] std::string describe() const;
};

// A program running as a child process, its standard input and output on pipes that this object
// holds; its standard error goes to a descriptor of the caller's choice (by default the caller's
// own standard error). The program is started with posix_spawn from an argument vector: no shell
// reads it, so no text is ever interpreted as shell syntax.
//
// Move-only; not synchronised. A child still running when the object ends is killed and reaped,
// so no process outlives its owner unnoticed.
class child_process {
 public:
  // Starts `command` (command[0] is looked up on PATH when it holds no slash). `error_output` is
  // the descriptor the child's standard error is set to; it stays the caller's.
  //
  // From the first call on, SIGPIPE is ignored in this process, so that writing to a child that
  // has gone away fails with an error instead of ending the caller; the child gets the default
  // action back. Throws spawn_error when the command is empty, the pipes cannot be made or the
  // program cannot be started.
  static child_process spawn(const std::vector<std::string>& command,
                             int error_output = STDERR_FILENO);

  child_process(child_process&& other) noexcept;
  child_process& operator=(child_process&& other) noexcept;
  child_process(const child_process&) = delete;
  child_process& operator=(const child_process&) = delete;
  ~child_process();

  [[nodiscard]] pid_t pid() const noexcept { return pid_; }
  // The write end of the child's standard input (-1 once closed) and the read end of its
  // standard output. Both stay owned by this object.
  [[nodiscard]] int input() const noexcept { return input_.get(); }
  [[nodiscard]] int output() const noexcept { return output_.get(); }

  // Closes the child's standard input: the child reads the end of its input.
  void close_input() noexcept { input_.reset(); }

  // Waits up to `timeout` for the child to end and reaps it. Answers nullopt while it still
  // runs; once reaped, every call answers the same status at once.
  std::optional<exit_status> wait_for_exit(std::chrono::milliseconds timeout);

  // Ends the child with SIGKILL (unless it has already been reaped) and reaps it.
  exit_status kill_and_reap() noexcept;

 private:
  child_process(pid_t pid, unique_fd input, unique_fd output) noexcept
      : pid_(pid), input_(std::move(input)), output_(std::move(output)) {}
  void end() noexcept;

  pid_t pid_ = -1;
  std::optional<exit_status> reaped_;
  unique_fd input_;
  unique_fd output_;
  unique_fd end_signal_;  // the child's pidfd, readable once it has ended; -1 where none
};

}  // namespace host
