#pragma once

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/command_line.h"

// The client programs that the tests start in processes of their own, as commands. The environment
// names them (ADDIN_CLIENT_COMMAND, ADDIN_TEST_CLIENT_COMMAND: command lines, so that a Windows
// build's programs run through Wine), else the programs built with the tests (BUILT_CLIENT,
// BUILT_TEST_CLIENT, defined by the build). ADDIN_CLIENT_TIMEOUT_MS sets how long a test waits for
// a client each time. Each throws host::command_line_error when its variable is not usable.
namespace client_programs {

// toolkit_client with `options`.
inline std::vector<std::string> client_command(std::initializer_list<std::string> options = {}) {
  std::vector<std::string> command =
      host::command_from_environment(host::client_command_variable, {BUILT_CLIENT});
  command.insert(command.end(), options);
  return command;
}

// toolkit_test_client with `options` (e.g. --session plain, --trace-session).
inline std::vector<std::string> test_client_command(
    std::initializer_list<std::string> options = {}) {
  std::vector<std::string> command =
      host::command_from_environment(host::test_client_command_variable, {BUILT_TEST_CLIENT});
  command.insert(command.end(), options);
  return command;
}

// How long to wait for a client each time: for each read and write, and for its end.
inline std::chrono::milliseconds client_timeout() {
  return host::timeout_from_environment(host::client_timeout_variable, std::chrono::seconds(5));
}

}  // namespace client_programs
