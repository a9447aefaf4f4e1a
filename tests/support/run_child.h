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

// Starts `command` (the program, then its arguments), writes `input` to its standard input and
// closes it, collects both outputs and waits for the end. A child still running after `seconds` is
// killed, so a hang fails the test instead of stalling the suite. Throws host::spawn_error when
// the child cannot be started.
[[nodiscard]] child_result run_child(const std::vector<std::string>& command,
                                     const std::string& input, int seconds = 30);
