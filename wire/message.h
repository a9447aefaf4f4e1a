#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

// JSON-RPC 2.0 messages: frame bodies to requests, answers and errors, and back. This layer knows
// the envelope only, nothing of any method.
namespace wire {

using json = nlohmann::json;

// How deep arrays and objects may nest in a message; a deeper one is refused unparsed.
inline constexpr std::size_t max_nesting_depth = 64;

namespace error_code {
inline constexpr int parse_error = -32700;
inline constexpr int invalid_request = -32600;
inline constexpr int method_not_found = -32601;
inline constexpr int invalid_params = -32602;
inline constexpr int internal_error = -32603;
inline constexpr int entry_point_error = -32000;
inline constexpr int nesting_too_deep = -32003;
}  // namespace error_code

struct rpc_error {
  int code = error_code::internal_error;
  std::string message;
  json data;  // null: no data
};

// A request, or a notification when `id` is null.
struct request {
  json id;
  std::string method;
  json params;  // null when the message has none
  [[nodiscard]] bool is_notification() const noexcept { return id.is_null(); }
};

// An answer to a request: a result or an error.
struct answer {
  json id;
  std::variant<json, rpc_error> outcome;
};

// A body that is neither: `error` says why. `answerable` tells whether the peer expects to hear
// about it (it looked like a request, or was not readable at all) or it was a broken answer,
// which nobody awaits in that form.
struct bad_message {
  json id;  // the message's id where it could be read, else null
  rpc_error error;
  bool answerable = true;
};

using message = std::variant<request, answer, bad_message>;

[[nodiscard]] message parse_message(std::string_view body);

[[nodiscard]] std::string encode_request(const json& id, std::string_view method,
                                         const json& params);
[[nodiscard]] std::string encode_notification(std::string_view method, const json& params);
[[nodiscard]] std::string encode_result(const json& id, const json& result);
[[nodiscard]] std::string encode_error(const json& id, const rpc_error& error);

}  // namespace wire
