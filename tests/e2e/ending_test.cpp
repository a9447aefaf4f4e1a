// How the real client ends: on the exit request and at the end of its input with exit code 0,
// without calling the stop entry point, running the exit-time clean-up that ends the session.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/e2e/client_under_test.h"

namespace {

struct ending_case {
  const char* name;
  bool start_first;
  bool stop_first;
  std::function<void(host::host_session&)> end;  // what the host does to end the client
  std::string trace;                             // the session events the client reports, all
};

void PrintTo(const ending_case& c, std::ostream* out) {
  *out << c.name;
}

class Ending : public e2e::HostSessionTest, public ::testing::WithParamInterface<ending_case> {};

// The trace is compared whole: a stop entry point called on the way out would add its line.
TEST_P(Ending, EndsWithExitCodeZeroAndEndsTheSessionWithoutTheStopEntryPoint) {
  const ending_case& c = GetParam();
  host::host_session& session = open(e2e::test_client_command({"--trace-session"}));
  if (c.start_first) {
    ASSERT_EQ(e2e::start_result_of(session.start({})).status, 0);
  }
  if (c.stop_first) {
    EXPECT_EQ(session.stop().outcome.result, nullptr);
  }
  c.end(session);
  EXPECT_TRUE(session.finish().exited_with(0));
  EXPECT_EQ(errors_.text(), c.trace);
}

const std::string started_and_ended = "session created\nsession ended\n";

void send_exit(host::host_session& session) {
  session.send_exit();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Ending,
    ::testing::Values(ending_case{"ExitNotification", true, false, send_exit, started_and_ended},
                      ending_case{"ExitRequestIsAnsweredFirst", true, false,
                                  [](host::host_session& s) {
                                    const host::exchange got = s.request("exit", nullptr);
                                    EXPECT_EQ(got.outcome.what, wire::call_outcome::kind::result);
                                    EXPECT_EQ(got.outcome.result, nullptr);
                                  },
                                  started_and_ended},
                      ending_case{"EndOfInput", true, false, [](host::host_session&) {},
                                  started_and_ended},
                      ending_case{"ExitWithoutAStartCreatesNoSession", false, false, send_exit, ""},
                      // The trace does show the stop entry point: only the stop request calls it.
                      ending_case{"StopRequestThenExit", true, true, send_exit,
                                  "session created\nstop entry point called\nsession ended\n"}),
    [](const ::testing::TestParamInfo<ending_case>& info) { return info.param.name; });

class ExitWhileWaiting : public e2e::HostSessionTest {};

// An exit request that arrives while the client waits for a step's answer ends it at once: the
// start is never answered and the entry point never called.
TEST_F(ExitWhileWaiting, EndsTheClientAtOnce) {
  host::host_session& session = open(e2e::test_client_command({"--trace-session"}));
  session.before_answering(host::start_step::settle_language, [&] { session.send_exit(); });
  const host::exchange got = session.start({});
  EXPECT_EQ(got.outcome.what, wire::call_outcome::kind::closed);
  EXPECT_TRUE(session.finish().exited_with(0));
  EXPECT_EQ(errors_.text(), "");
}

}  // namespace
