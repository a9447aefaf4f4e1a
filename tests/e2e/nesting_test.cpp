// Requests of the host sent while the real client waits for the answer to one of its calls: the
// client serves them nested, then goes on with the call it was making.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/client_under_test.h"

namespace {

using host::start_step;

std::vector<std::string> concatenated(std::vector<std::string> a,
                                      const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Nesting : public e2e::HostSessionTest {};

TEST_F(Nesting, StartWhileAStepWaitsRunsInFullAndTheOuterStartGoesOn) {
  host::host_session& session = open(e2e::client_command());
  std::optional<host::exchange> inner;
  session.before_answering(start_step::get_run_mode, [&] { inner = session.start({}); });

  const host::exchange outer = session.start({});
  ASSERT_TRUE(inner.has_value());
  EXPECT_EQ(e2e::start_result_of(*inner).status, 0);
  e2e::expect_calls(*inner, e2e::first_steps(8));

  EXPECT_EQ(e2e::start_result_of(outer).status, 0);
  // Steps 1 to 5, the inner start's eight, then get_run_mode (answered after the inner start),
  // check_compatibility and get_version_text.
  e2e::expect_calls(outer,
                    concatenated(concatenated(e2e::first_steps(5), e2e::first_steps(8)),
                                 {"get_run_mode", "check_compatibility", "get_version_text"}));
  EXPECT_TRUE(session.finish().exited_with(0));
}

TEST_F(Nesting, StopWhileAStepWaitsCutsTheStartOffAtTheNextStep) {
  host::host_session& session = open(e2e::client_command());
  std::optional<host::exchange> stop;
  session.before_answering(start_step::get_run_mode, [&] { stop = session.stop(); });

  const host::exchange outer = session.start({});
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->outcome.result, nullptr);
  // The answer to get_run_mode, sent before the stop, still counts; the next call fails at once.
  const host::start_result result = e2e::start_result_of(outer);
  EXPECT_EQ(result.status, host::communication_error_status);
  EXPECT_NE(result.reply_text, "");
  e2e::expect_calls(outer, e2e::first_steps(6));
  EXPECT_TRUE(session.finish().exited_with(0));
}

}  // namespace
