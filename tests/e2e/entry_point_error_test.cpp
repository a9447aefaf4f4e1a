// The start entry point raising an error instead of returning a status, in the real testing
// client: the start is answered with -32000 and the error's description, and serving goes on.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/e2e/client_under_test.h"

namespace {

using wire::json;

// One run of the testing client per session kind; message and data are what the start's error
// answer must carry, and trace is the client's whole standard error once it has ended.
struct error_case {
  const char* session_kind;  // toolkit_test_client --session
  std::string message;       // the error's description
  json data;
  std::string trace;  // the session events the client reports
};

// Lets gtest name a failing case by its session kind instead of dumping the struct's bytes.
void PrintTo(const error_case& c, std::ostream* out) {
  *out << c.session_kind;
}

class EntryPointError : public e2e::HostSessionTest,
                        public ::testing::WithParamInterface<error_case> {};

// Two starts in a row show that the error does not end serving: each one gets the same error after
// the host was asked for every start step, so the entry point runs only after all steps succeeded.
TEST_P(EntryPointError, IsAnsweredOnEveryStartAndServingGoesOn) {
  const error_case& c = GetParam();
  host::host_session& session =
      open(e2e::test_client_command({"--session", c.session_kind, "--trace-session"}));
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    const host::exchange got = session.start({});
    // An assertion, so the error fields below are read only when an error answer actually came.
    ASSERT_EQ(got.outcome.what, wire::call_outcome::kind::error);
    EXPECT_EQ(got.outcome.error.code, wire::error_code::entry_point_error);
    EXPECT_EQ(got.outcome.error.message, c.message);
    EXPECT_EQ(got.outcome.error.data, c.data);
    e2e::expect_calls(got, e2e::first_steps(host::all_start_steps.size()));
  }
  EXPECT_EQ(session.stop().outcome.result, nullptr);
  EXPECT_TRUE(session.finish().exited_with(0));
  // The trace is compared whole, so in the out-of-memory case, whose expected trace has neither a
  // creation nor an end line, it also checks that no session was created.
  EXPECT_EQ(errors_.text(), c.trace);
}

INSTANTIATE_TEST_SUITE_P(Sessions, EntryPointError,
                         ::testing::Values(error_case{"plain",
                                                      "Object type mismatch",
                                                      {{"description", "Object type mismatch"},
                                                       {"wanted_type", "wfcSession::WSession"}},
                                                      "session created\nstop entry point called\n"
                                                      "session ended\n"},
                                           error_case{"out-of-memory",
                                                      "Out of memory",
                                                      {{"description", "Out of memory"}},
                                                      "stop entry point called\n"}),
                         [](const ::testing::TestParamInfo<error_case>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // hyphen is removed: "out-of-memory" becomes "outofmemory".
                           std::string name = info.param.session_kind;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
