#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/host_session.h"
#include "host/start_result.h"
#include "tests/support/captured_errors.h"

// The client programs under test and what the end-to-end tests need around them. The commands
// come from the environment (ADDIN_CLIENT_COMMAND, ADDIN_TEST_CLIENT_COMMAND: command lines, so
// that another build can run the clients through a program of its own), else the programs built
// with the tests.
namespace e2e {

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): called with literals, name first
inline std::vector<std::string> command_from(const char* variable, const char* built) {
  const char* line = std::getenv(variable);
  return host::split_command_line(line != nullptr && *line != '\0' ? line : built);
}

// toolkit_client.
inline std::vector<std::string> client_command() {
  return command_from("ADDIN_CLIENT_COMMAND", E2E_BUILT_CLIENT);
}

// toolkit_test_client with `options` (e.g. --session plain, --trace-session).
inline std::vector<std::string> test_client_command(std::initializer_list<std::string> options) {
  std::vector<std::string> command =
      command_from("ADDIN_TEST_CLIENT_COMMAND", E2E_BUILT_TEST_CLIENT);
  command.insert(command.end(), options);
  return command;
}

// A test that runs a host session against a real client; when it fails, it shows the session's
// log and the client's standard error.
class HostSessionTest : public ::testing::Test {
 protected:
  host::host_session& open(std::vector<std::string> command, host::host_behaviour behaviour = {}) {
    session_ = std::make_unique<host::host_session>(
        host::session_settings{std::move(command), std::move(behaviour), std::chrono::seconds(5),
                               errors_.fd()},
        log_);
    return *session_;
  }

  void TearDown() override {
    if (HasFailure())
      std::cout << "--- host log\n"
                << log_.str() << "--- client's standard error\n"
                << errors_.text() << "---\n";
  }

  std::ostringstream log_;
  captured_errors errors_;
  std::unique_ptr<host::host_session> session_;
};

// Checks that the client made exactly the calls `methods`, in order, each with the params the
// protocol gives.
inline void expect_calls(const host::exchange& got, const std::vector<std::string>& methods) {
  std::vector<std::string> made;
  for (const host::client_call& call : got.calls) {
    made.push_back(call.method);
    EXPECT_EQ(call.problem, "") << call.method;
  }
  EXPECT_EQ(made, methods);
}

// The start result that `got` answered; fails the test when it answered something else.
inline host::start_result start_result_of(const host::exchange& got) {
  using kind = wire::call_outcome::kind;
  std::string problem = "no answer";
  if (got.outcome.what == kind::result) {
    if (const auto result = host::read_start_result(got.outcome.result, problem)) return *result;
  } else if (got.outcome.what != kind::closed) {
    problem = "error " + std::to_string(got.outcome.error.code) + ": " + got.outcome.error.message;
  }
  ADD_FAILURE() << "the start was not answered with a start result: " << problem;
  return {-999, "(none)"};
}

// The methods of the first `count` start steps.
inline std::vector<std::string> first_steps(std::size_t count) {
  std::vector<std::string> methods;
  for (std::size_t i = 0; i < count; ++i)
    methods.emplace_back(host::rule_of(host::all_start_steps.at(i)).method);
  return methods;
}

}  // namespace e2e
