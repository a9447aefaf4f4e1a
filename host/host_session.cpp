/*
 * Runs one client process and talks JSON-RPC to it over its pipes. The constructor spawns the
 * child, wraps its output and input in timed pipes with an answer_breaker in front of the input,
 * and registers answer_call for every start step on the endpoint. Each host request goes through
 * request(), which logs it and deepens the indent while the endpoint waits. It then hands back the
 * client calls recorded in calls_ during that wait. start() keeps its request on starts_ for the
 * duration, so the params check compares against the innermost pending start. finish() closes the
 * client's input and reaps the child, once.
 */
#include "host/host_session.h"

#include "host/transcript.h"
#include "wire/framing.h"

namespace host {
namespace {

using wire::json;

// The peer name handed to both timed pipes.
constexpr const char* peer = "the client";

// Compact text (indent -1); invalid UTF-8 in a client's params is replaced rather than thrown on,
// so logging a call cannot fail on bad bytes.
std::string dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

// Members are built in header order: child_ reads settings_ after the move into it, and endpoint_
// takes source_, sink_ and notes_, all built before it.
host_session::host_session(session_settings settings, std::ostream& log)
    : settings_(std::move(settings)),
      log_(log),
      child_(child_process::spawn(settings_.client_command, settings_.client_error_output)),
      source_(child_.output(), settings_.timeout, peer),
      pipe_(child_.input(), settings_.timeout, peer),
      sink_(pipe_),
      endpoint_(source_, sink_, notes_) {
  // Handlers capture this, which stays valid because the session can be neither copied nor
  // assigned.
  for (const start_step step : all_start_steps)
    endpoint_.add_handler(std::string(rule_of(step).method),
                          [this, step](const json& params) { return answer_call(step, params); });
}

exchange host_session::start(const start_request& start) {
  starts_.push_back(start);
  exchange result = request("user_initialize", start.params());
  starts_.pop_back();
  return result;
}

exchange host_session::stop() {
  return request("user_CallTerminate", nullptr);
}

// first_call marks where this request's calls begin, so the exchange also holds calls served
// during nested requests. While depth_ is raised, the calls and any nested request log one level
// deeper: with depth 0, "->" is unindented, the client's "<=" lines get three spaces, and a nested
// request's calls get six.
exchange host_session::request(std::string_view method, const json& params) {
  log_ << indent() << "-> " << describe_request(method, params) << std::endl;
  const std::size_t first_call = calls_.size();
  ++depth_;
  wire::call_outcome outcome = endpoint_.call(method, params);
  --depth_;
  // Notes go out before the answer line, so diagnostics appear under the request that raised them.
  pass_on_notes();
  log_ << indent() << "<- " << describe_outcome(outcome, endpoint_) << std::endl;
  return {std::move(outcome),
          {calls_.begin() + static_cast<std::ptrdiff_t>(first_call), calls_.end()}};
}

void host_session::send_exit() {
  log_ << indent() << "-> exit (a notification: no answer)" << std::endl;
  // The notification bypasses the endpoint and is written straight to sink_, since no answer is
  // awaited.
  if (!endpoint_.is_open()) {
    log_ << indent() << "   not sent: the connection has ended" << std::endl;
    return;
  }
  try {
    sink_.write_all(wire::encode_frame(wire::encode_notification("exit", nullptr)));
  } catch (const wire::io_error& failure) {
    log_ << indent() << "   not sent: " << failure.what() << std::endl;
  }
}

void host_session::before_answering(start_step step, std::function<void()> action) {
  // Only one action can wait; a second call replaces the first.
  pending_action_.emplace(step, std::move(action));
}

exit_status host_session::finish() {
  // Cached, so later calls neither wait nor log again.
  if (ended_) return *ended_;
  child_.close_input();
  std::optional<exit_status> status = child_.wait_for_exit(settings_.timeout);
  if (!status) {
    log_ << "the client did not end within " << settings_.timeout.count()
         << " ms of the end of its input: killed" << std::endl;
    status = child_.kill_and_reap();
  }
  ended_ = status;
  log_ << "client ended: " << status->describe() << std::endl;
  return *status;
}

json host_session::answer_call(start_step step, const json& params) {
  // The action is moved out and cleared before it runs, so a request it sends, which may bring the
  // same step back here, cannot run it twice.
  if (pending_action_ && pending_action_->first == step) {
    const std::function<void()> action = std::move(pending_action_->second);
    pending_action_.reset();
    action();
  }
  client_call call{std::string(rule_of(step).method), params, {}, {}};
  std::optional<json> answer;
  std::optional<wire::rpc_error> refusal;
  // Both an answer and a refusal are logged and recorded; a refusal is rethrown only afterwards,
  // for the endpoint to send as a JSON-RPC error.
  try {
    answer = choose_answer(step, call);
  } catch (const wire::rpc_failure& refused) {
    refusal = refused.error();
    call.answer = "error " + std::to_string(refusal->code) + ": " + refusal->message;
  }
  log_ << indent() << "<= " << call.method << (params.is_null() ? "" : " " + dump(params)) << " => "
       << call.answer << (call.problem.empty() ? "" : "  !! " + call.problem) << std::endl;
  calls_.push_back(std::move(call));
  if (refusal) throw wire::rpc_failure(std::move(*refusal));
  return std::move(*answer);
}

json host_session::choose_answer(start_step step, client_call& call) {
  const std::string_view method = rule_of(step).method;
  // Outside a start, the call is flagged but still answered normally. Inside one, mismatched
  // params are refused with invalid_params before bad_step is looked at.
  if (starts_.empty()) {
    call.problem = "a call outside of a start request";
  } else if (const json expected = expected_params(step, starts_.back()); call.params != expected) {
    call.problem = "the params should be " + dump(expected);
    throw wire::rpc_failure({wire::error_code::invalid_params,
                             "params: " + std::string(method) + " takes " + dump(expected),
                             nullptr});
  }

  const auto& bad = settings_.behaviour.bad_step;
  if (!bad || bad->step != step) {
    json answer = good_answer(step, settings_.behaviour.version_text);
    call.answer = dump(answer);
    return answer;
  }
  switch (bad->fault) {
    case answer_fault::error:
      throw wire::rpc_failure({wire::error_code::internal_error,
                               "the host refuses " + std::string(method) + " (as it was told to)",
                               nullptr});
    case answer_fault::wrong_value: {
      json answer = wrong_answer(step);
      call.answer = dump(answer) + " (a wrong value, as told)";
      return answer;
    }
    // The sink is told to break the next answer it writes; the good answer is still returned as
    // the value to send.
    case answer_fault::broken:
      sink_.break_next_answer();
      call.answer = "a broken answer (as told)";
      return good_answer(step, settings_.behaviour.version_text);
  }
  // Reached only by a fault value outside the three enumerators.
  return nullptr;
}

void host_session::pass_on_notes() {
  // Notes are taken and notes_ emptied, so each is logged once, at the current depth; lines equal
  // to endpoint_.end_problem() are dropped.
  std::istringstream notes(notes_.str());
  notes_.str({});
  for (std::string line; std::getline(notes, line);)
    if (line != endpoint_.end_problem()) log_ << indent() << "   note: " << line << std::endl;
}

}  // namespace host
