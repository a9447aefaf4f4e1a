/*
 * Runs one scenario end to end: run_scenario sends each requested start, stop or exit in order
 * over a host_session. Each exchange goes to checker along with what expect_start derives from the
 * behaviour and from whether a stop came earlier. checker writes each mismatch as a "!!" line and
 * counts it. After the requests, finish() ends the client and its exit status is checked; the
 * count decides the summary line and the result.
 */
#include "host/scenario.h"

#include "host/host_session.h"
#include "host/start_result.h"

namespace host {
namespace {

// What a start should answer in this scenario, and how many steps the client should call for it.
struct expected_start {
  int status = 0;
  // By default a start must call every step, in order.
  std::size_t calls = all_start_steps.size();
};

expected_start expect_start(const host_behaviour& behaviour, bool stopped) {
  // After a stop, a start must fail with communication_error_status and make no call. An untested
  // bad step is expected to go unnoticed, like a good start.
  if (stopped) return {communication_error_status, 0};
  if (!behaviour.bad_step || !rule_of(behaviour.bad_step->step).tested()) return {};
  const start_step step = behaviour.bad_step->step;
  const int status = behaviour.bad_step->fault == answer_fault::broken
                         ? communication_error_status
                         : rule_of(step).failure_status;
  // The start ends at the bad step, so it is the last call. With bad_step agree_versions (index 1)
  // and wrong_value, two calls are expected and the status is agree_versions' failure_status.
  return {status, static_cast<std::size_t>(step) + 1};
}

// "1 start", "2 starts".
std::string how_many(int count, const std::string& thing) {
  // count 0 gives "0 starts".
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// Collects what was not as expected, each on a "!!" line.
class checker {
 public:
  explicit checker(std::ostream& out) : out_(out) {}
  void fail(const std::string& what) {
    out_ << "!! " << what << std::endl;
    ++failures_;
  }
  [[nodiscard]] int failures() const noexcept { return failures_; }

  void check_calls(const exchange& got, std::size_t count) {
    // Call i must be the i-th step while i < count; any call past count is compared with "no
    // call", so every extra call fails.
    for (std::size_t i = 0; i < got.calls.size(); ++i) {
      const client_call& call = got.calls[i];
      const std::string_view wanted = i < count ? rule_of(all_start_steps.at(i)).method : "no call";
      if (call.method != wanted)
        fail("call " + std::to_string(i + 1) + " should be " + std::string(wanted) + ", was " +
             call.method);
      if (!call.problem.empty()) fail(call.method + ": " + call.problem);
    }
    // Too few calls are reported once, after the per-call checks.
    if (got.calls.size() < count)
      fail("the client made " + std::to_string(got.calls.size()) + " calls, " +
           std::to_string(count) + " expected");
  }

  void check_start(const exchange& got, const expected_start& expected) {
    // Calls are checked even when the outcome is not a result; the early returns keep later checks
    // off missing fields.
    check_calls(got, expected.calls);
    if (got.outcome.what != wire::call_outcome::kind::result) {
      fail("a start should answer with a result");
      return;
    }
    std::string problem;
    const std::optional<start_result> result = read_start_result(got.outcome.result, problem);
    if (!result) {
      fail("not a start result: " + problem);
      return;
    }
    if (result->status != expected.status)
      fail("the start status should be " + std::to_string(expected.status) + ", was " +
           std::to_string(result->status));
    if (expected.status == 0 && !result->reply_text.empty())
      fail("a successful start should reply with an empty text");
    if (expected.status != 0 && result->reply_text.empty())
      fail("a failed start should reply with a failure text");
  }

  void check_stop(const exchange& got) {
    // A stop expects zero calls, so any call the client makes during it fails.
    check_calls(got, 0);
    if (got.outcome.what != wire::call_outcome::kind::result || !got.outcome.result.is_null())
      fail("a stop should answer null");
  }

 private:
  std::ostream& out_;
  int failures_ = 0;
};

}  // namespace

bool run_scenario(const scenario& run, std::ostream& out) {
  // spawn_error from here leaves run_scenario uncaught.
  host_session session({run.client_command, run.behaviour, run.timeout}, out);
  checker check(out);
  bool stopped = false;
  int starts = 0;
  int stops = 0;
  for (const host_request request : run.requests) {
    switch (request) {
      case host_request::start:
        check.check_start(session.start(run.start), expect_start(run.behaviour, stopped));
        ++starts;
        break;
      case host_request::stop:
        check.check_stop(session.stop());
        // Stays set, so every later start expects the immediate failure.
        stopped = true;
        ++stops;
        break;
      case host_request::exit:
        // An exit is only sent; nothing is checked for it.
        session.send_exit();
        break;
    }
  }
  // Runs whether or not an exit was sent; without one, closing the input is the client's cue to
  // end.
  const exit_status ended = session.finish();
  if (!ended.exited_with(0)) check.fail("the client should end with exit code 0");

  const std::string counts = how_many(starts, "start") + ", " + how_many(stops, "stop") +
                             "; the client ended: " + ended.describe();
  if (check.failures() == 0)
    out << "summary: everything as expected: " << counts << std::endl;
  else
    out << "summary: NOT as expected (" << check.failures() << " problem(s) marked !!): " << counts
        << std::endl;
  return check.failures() == 0;
}

}  // namespace host
