/*
 * Once armed, replaces the next answer frame with a broken one that keeps its id; every other
 * frame, and any without a header end, passes unchanged.
 */
#include "host/answer_breaker.h"

#include <string>
#include <variant>

#include "wire/framing.h"
#include "wire/message.h"

namespace host {

void answer_breaker::write_all(std::string_view bytes) {
  if (armed_) {
    constexpr std::string_view header_end = "\r\n\r\n";
    const auto body_at = bytes.find(header_end);
    if (body_at != std::string_view::npos) {
      const wire::message sent = wire::parse_message(bytes.substr(body_at + header_end.size()));
      if (const auto* reply = std::get_if<wire::answer>(&sent)) {
        // Disarmed first, so that only this one answer is broken.
        armed_ = false;
        const wire::json broken{
            {"jsonrpc", "2.0"}, {"id", reply->id}, {"error", "a broken answer"}};
        next_.write_all(wire::encode_frame(broken.dump()));
        return;
      }
    }
  }
  next_.write_all(bytes);
}

}  // namespace host
