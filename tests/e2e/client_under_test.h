#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_session.h"
#include "host/start_result.h"
#include "tests/support/captured_errors.h"
#include "tests/support/client_programs.h"

// The client programs under test (tests/support/client_programs.h) and what the end-to-end tests
// need around them.
namespace e2e {

using client_programs::client_command;
using client_programs::client_timeout;
using client_programs::test_client_command;

// A test that runs a host session against a real client; when it fails, it shows the session's
// log and the client's standard error.
class HostSessionTest : public ::testing::Test {
 protected:
  host::host_session& open(std::vector<std::string> command, host::host_behaviour behaviour = {}) {
    session_ = std::make_unique<host::host_session>(
        host::session_settings{std::move(command), std::move(behaviour), client_timeout(),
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
