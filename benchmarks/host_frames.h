#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/start_steps.h"

// The frames a benchmark host sends to the client, encoded once, before anything is measured: the
// host's requests, and its answers to the client's calls during a start, which only need the id of
// the call they answer put in.
namespace bench {

// The host's answer to one start step (the answer the host stand-in gives by default), encoded but
// for the id of the call it answers.
class step_answer {
 public:
  explicit step_answer(host::start_step step);

  // Writes into `frame` the whole frame answering the call whose id is `id_text`, the id's JSON
  // text as it stands in the call. Reuses `frame`'s memory.
  void encode(std::string_view id_text, std::string& frame) const;

 private:
  std::string before_id_;  // the body up to the id
  std::string after_id_;   // the body after it
};

struct host_frames {
  std::string start_request;      // "user_initialize" with the host stand-in's default params
  std::string stop_request;       // "user_CallTerminate"
  std::string exit_notification;  // "exit", with no id
  std::vector<step_answer> step_answers;  // one per start step, in the order of the steps
};

// The frames, encoded on the first call. Every request of the host has the id 1: the client
// answers each with the request's id and keeps no record of it.
[[nodiscard]] const host_frames& encoded_host_frames();

// The JSON text of the id in the body of the client's call, found without parsing the body: the
// text after the first "id" key up to the next comma or brace. The client writes its calls' keys
// in order, so the envelope's "id" comes first. Throws std::runtime_error when there is none.
[[nodiscard]] std::string_view call_id_text(std::string_view body);

}  // namespace bench
