// Arbitrary bytes as the body of one message from the host, framed correctly and followed by good
// answers to every start step, so that a body that is a valid start request goes all the way to
// the entry point and its answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/serve_once.h"
#include "wire/framing.h"
#include "wire/message.h"

namespace {

std::string good_step_answers() {
  using wire::json;
  const json results[] = {
      {{"encoding", "UTF-8"}}, {{"protocol_version", 1}}, {{"bits", 64}},
      {{"language", "en"}},    {{"text_directory", "t"}}, {{"run_mode", "interactive"}},
      {{"compatible", true}},  {{"version_text", "v"}},
  };
  std::string frames;
  int id = 1;
  for (const json& result : results)
    frames += wire::encode_frame(wire::encode_result(id++, result));
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string answers = good_step_answers();
  const std::string body(reinterpret_cast<const char*>(data), size);
  serve_once(wire::encode_frame(body) + answers);
  return 0;
}
