// Start and stop requests, in the orders a host may send them, against the real client.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "host/scenario.h"
#include "tests/e2e/client_under_test.h"

namespace {

using host::host_request;

// What a case expects each of its requests to get back; the test loop turns each value into its
// checks.
enum class answer {
  started,  // status 0 and an empty reply, after all eight steps
  stopped,  // null
  cut_off,  // status -1 and a failure text naming step 1, with no call to the host at all
};

// requests and answers are parallel lists matched by index; request i must get answers[i].
struct lifecycle_case {
  const char* name;
  std::vector<host_request> requests;
  std::vector<answer> answers;
};

void PrintTo(const lifecycle_case& c, std::ostream* out) {
  *out << c.name;
}

class Lifecycle : public e2e::HostSessionTest,
                  public ::testing::WithParamInterface<lifecycle_case> {};

// Each request of a case goes in turn to the plain client; a stop must get a null result with no
// call to the host, and a start is judged by the answer the case gives for it.
TEST_P(Lifecycle, EachRequestIsAnsweredAsTheProtocolSays) {
  const lifecycle_case& c = GetParam();
  // Guards the indexing of answers below; a case whose lists differ in length fails before any
  // client is started.
  ASSERT_EQ(c.requests.size(), c.answers.size());
  host::host_session& session = open(e2e::client_command());

  for (std::size_t i = 0; i < c.requests.size(); ++i) {
    SCOPED_TRACE("request " + std::to_string(i + 1));
    // For a stop, answers[i] is not read: every stop is checked the same way.
    if (c.requests[i] == host_request::stop) {
      const host::exchange got = session.stop();
      ASSERT_EQ(got.outcome.what, wire::call_outcome::kind::result);
      EXPECT_EQ(got.outcome.result, nullptr);
      e2e::expect_calls(got, {});
      continue;
    }
    const host::exchange got = session.start({});
    const host::start_result result = e2e::start_result_of(got);
    // Stops were handled above, so any start not expected to succeed is checked as cut_off.
    if (c.answers[i] == answer::started) {
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.reply_text, "");
      e2e::expect_calls(got, e2e::first_steps(host::all_start_steps.size()));
    } else {
      EXPECT_EQ(result.status, host::communication_error_status);
      // The reply names the first step, agree_text_encoding, yet no call is made, so the client
      // refuses before asking the host anything.
      EXPECT_TRUE(result.reply_text.starts_with("agree_text_encoding: ")) << result.reply_text;
      e2e::expect_calls(got, {});
    }
  }
  // Every order ends by closing the client's input, and the client must then exit with code 0.
  EXPECT_TRUE(session.finish().exited_with(0));
}

// A stop, with or without a start before it, cuts off every later start, while repeated stops and
// repeated starts before any stop are each answered normally.
INSTANTIATE_TEST_SUITE_P(
    Orders, Lifecycle,
    ::testing::Values(lifecycle_case{"StartThenStop",
                                     {host_request::start, host_request::stop},
                                     {answer::started, answer::stopped}},
                      lifecycle_case{"SecondStartRunsEveryStepAgain",
                                     {host_request::start, host_request::start, host_request::stop},
                                     {answer::started, answer::started, answer::stopped}},
                      lifecycle_case{"StopWithoutStartTwice",
                                     {host_request::stop, host_request::stop},
                                     {answer::stopped, answer::stopped}},
                      lifecycle_case{
                          "StartAfterStopFailsInStepOneWithoutCallingTheHost",
                          {host_request::start, host_request::stop, host_request::start,
                           host_request::start},
                          {answer::started, answer::stopped, answer::cut_off, answer::cut_off}},
                      lifecycle_case{"StartAfterAStopWithoutStart",
                                     {host_request::stop, host_request::start},
                                     {answer::stopped, answer::cut_off}}),
    [](const ::testing::TestParamInfo<lifecycle_case>& info) { return info.param.name; });

}  // namespace
