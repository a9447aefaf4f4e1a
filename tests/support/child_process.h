#pragma once

#include <string>
#include <vector>

// Runs a program as a child process for tests that need a process of its own (loading and
// unloading a library, the end of a process).
struct child_result {
  int exit_code = -1;  // the exit status, or 128 + the signal that ended the child
  std::string output;  // all it wrote on standard output
  std::string errors;  // all it wrote on standard error
};

// What becomes of the child's standard output: collected, or its reading end closed at once, so
// that every write of the child fails.
enum class child_output { collect, closed };

// Starts `command` (the program's path, then its arguments), writes `input` to its standard input
// and closes it, collects its outputs and waits for the end. A child still running after
// `seconds` is killed, so a hang fails the test instead of stalling the suite. Throws
// std::runtime_error when the child cannot be started.
[[nodiscard]] child_result run_child(const std::vector<std::string>& command,
                                     const std::string& input, int seconds = 30,
                                     child_output output = child_output::collect);
