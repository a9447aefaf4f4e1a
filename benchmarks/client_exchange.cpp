/*
 * Plays the host's side of start and stop requests against a client over framed_child, using the
 * pre-encoded frames of encoded_host_frames(). The checked forms parse every frame the client
 * sends and throw std::runtime_error through refuse() on the first mismatch; the measured forms
 * only pull each call's id text out with call_id_text() and answer it. The echo helpers build the
 * frames and command lines for the frame_echo baseline, and measured_client_frame_sizes() runs one
 * real client once to learn the sizes it must mimic.
 */
#include "benchmarks/client_exchange.h"

#include <stdexcept>
#include <variant>

#include "benchmarks/host_frames.h"
#include "host/start_steps.h"
#include "wire/message.h"

namespace bench {
namespace {

// Every check ends here, so each error message carries the client's full body.
[[noreturn]] void refuse(const std::string& what, const std::string& body) {
  throw std::runtime_error("the client sent " + what + ": " + body);
}

// The answer `body` holds, parsed; refuses anything else.
wire::json answer_result(const std::string& body) {
  wire::message parsed = wire::parse_message(body);
  auto* reply = std::get_if<wire::answer>(&parsed);
  // Only an answer carrying the id 1 is accepted; any other answer, request or notification is
  // refused.
  if (reply == nullptr || reply->id != 1) refuse("no answer to the request", body);
  // The outcome is either a JSON result or an error, and only a result passes.
  auto* result = std::get_if<wire::json>(&reply->outcome);
  if (result == nullptr) refuse("an error", body);
  return std::move(*result);
}

}  // namespace

std::vector<std::string> client_command() {
  return {BENCH_CLIENT_PROGRAM};
}

std::vector<std::string> echo_command(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{BENCH_ECHO_PROGRAM};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

std::vector<std::size_t> checked_start(framed_child& client) {
  const host_frames& frames = encoded_host_frames();
  std::vector<std::size_t> sizes;
  std::string frame;
  client.send(frames.start_request);
  // The client must make one call per start step, in the order of host::all_start_steps, with the
  // method its rule names.
  for (std::size_t i = 0; i < host::all_start_steps.size(); ++i) {
    const std::string_view method = host::rule_of(host::all_start_steps.at(i)).method;
    const std::string body = client.receive();
    const wire::message parsed = wire::parse_message(body);
    const auto* call = std::get_if<wire::request>(&parsed);
    if (call == nullptr || call->method != method)
      refuse("something else than the call " + std::string(method), body);
    // The measured start() answers with the raw id text that call_id_text() finds, so this check
    // makes sure that text matches the parsed id.
    if (call->id.dump() != call_id_text(body))
      refuse("a call whose id is not found as it is", body);
    frames.step_answers.at(i).encode(call_id_text(body), frame);
    client.send(frame);
    sizes.push_back(body.size());
  }
  const std::string body = client.receive();
  const wire::json result = answer_result(body);
  // A missing status reads as -100, so it is refused like any other non-zero status.
  if (result.value("status", -100) != 0) refuse("a start that failed", body);
  sizes.push_back(body.size());
  return sizes;
}

std::size_t checked_stop(framed_child& client) {
  const std::string body = client.round_trip(encoded_host_frames().stop_request);
  if (!answer_result(body).is_null()) refuse("a stop answer that is not null", body);
  return body.size();
}

void checked_start_after_stop(framed_child& client) {
  const std::string body = client.round_trip(encoded_host_frames().start_request);
  if (answer_result(body).value("status", -100) != -1)
    refuse("something else than the start status -1 after a stop", body);
}

void start(framed_child& client, std::string& frame) {
  const host_frames& frames = encoded_host_frames();
  client.send(frames.start_request);
  // Nothing is parsed here: the i-th frame received is taken to be the i-th step's call.
  for (const step_answer& answer : frames.step_answers) {
    answer.encode(call_id_text(client.receive()), frame);
    client.send(frame);
  }
  static_cast<void>(client.receive());  // the start's answer
}

void stop(framed_child& client) {
  static_cast<void>(client.round_trip(encoded_host_frames().stop_request));
}

void start_after_stop(framed_child& client) {
  static_cast<void>(client.round_trip(encoded_host_frames().start_request));
}

std::vector<std::string> start_frames_for_echo() {
  const host_frames& frames = encoded_host_frames();
  std::vector<std::string> sent{frames.start_request};
  // The i-th answer gets the id text i+1, so the first is "1", matching a new client's calls.
  for (std::size_t i = 0; i < frames.step_answers.size(); ++i)
    frames.step_answers[i].encode(std::to_string(i + 1), sent.emplace_back());
  return sent;
}

std::vector<std::string> stop_frames_for_echo() {
  return {encoded_host_frames().stop_request};
}

void round_trips(framed_child& echo, const std::vector<std::string>& frames) {
  for (const std::string& frame : frames) static_cast<void>(echo.round_trip(frame));
}

const client_frame_sizes& measured_client_frame_sizes() {
  static const client_frame_sizes sizes = [] {
    framed_child client(client_command());
    // A braced initializer evaluates left to right, so the start runs before the stop.
    client_frame_sizes measured{checked_start(client), checked_stop(client)};
    // The exit notification goes out before finish() closes the input, and finish() still requires
    // exit code 0.
    client.send(encoded_host_frames().exit_notification);
    client.finish();
    return measured;
  }();
  return sizes;
}

std::vector<std::string> echo_replying_in(const std::vector<std::size_t>& sizes) {
  std::vector<std::string> arguments;
  arguments.reserve(sizes.size());
  for (const std::size_t size : sizes) arguments.push_back(std::to_string(size));
  return echo_command(arguments);
}

}  // namespace bench
