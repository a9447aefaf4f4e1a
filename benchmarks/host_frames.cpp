/*
 * Encodes the host's frames once and fills in the ids of the client's calls without parsing them.
 * Each step answer is encoded around a marker id and kept as the text before and after it.
 * Answering a call then only splices in the id text that call_id_text cut from that call's body.
 * encoded_host_frames builds its static frames on the first call.
 */
#include "benchmarks/host_frames.h"

#include <stdexcept>

#include "host/host_behaviour.h"
#include "host/start_request.h"
#include "wire/framing.h"
#include "wire/message.h"

namespace bench {
namespace {

constexpr std::string_view id_key = "\"id\":";

}  // namespace

step_answer::step_answer(host::start_step step) {
  // Encoded with an id that stands out, then cut around it.
  constexpr std::string_view marker = "\"id marker\"";
  // find takes the marker's first occurrence; a body that lacks it means the id was not written as
  // given, hence the logic_error.
  const std::string body = wire::encode_result(
      wire::json::parse(marker), host::good_answer(step, host::host_behaviour{}.version_text));
  const std::size_t at = body.find(marker);
  if (at == std::string::npos) throw std::logic_error("an answer without its id: " + body);
  before_id_ = body.substr(0, at);
  after_id_ = body.substr(at + marker.size());
}

void step_answer::encode(std::string_view id_text, std::string& frame) const {
  // Content-Length counts only the body's bytes, which are the three pieces spliced below; assign
  // drops the old content but keeps the capacity.
  const std::size_t body_size = before_id_.size() + id_text.size() + after_id_.size();
  frame.assign("Content-Length: ");
  frame += std::to_string(body_size);
  frame += "\r\n\r\n";
  frame += before_id_;
  frame += id_text;
  frame += after_id_;
}

const host_frames& encoded_host_frames() {
  static const host_frames frames = [] {
    host_frames encoded;
    encoded.start_request = wire::encode_frame(
        wire::encode_request(1, "user_initialize", host::start_request{}.params()));
    encoded.stop_request =
        wire::encode_frame(wire::encode_request(1, "user_CallTerminate", nullptr));
    encoded.exit_notification = wire::encode_frame(wire::encode_notification("exit", nullptr));
    for (const host::start_step step : host::all_start_steps)
      encoded.step_answers.emplace_back(step);
    return encoded;
  }();
  return frames;
}

std::string_view call_id_text(std::string_view body) {
  const std::size_t key = body.find(id_key);
  // A missing key leaves end at npos, so one check covers both failures; for
  // {"jsonrpc":"2.0","id":7,"method":"x"} start lands after "id": and end at the comma, giving 7.
  const std::size_t end = key == std::string_view::npos ? key : body.find_first_of(",}", key);
  if (end == std::string_view::npos)
    throw std::runtime_error("a call of the client without an id: " + std::string(body));
  const std::size_t start = key + id_key.size();
  return body.substr(start, end - start);
}

}  // namespace bench
