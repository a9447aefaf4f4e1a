#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "toolkit/client/start_request.h"
#include "wire/endpoint.h"

// The runtime's start steps: the calls to the host that come before the start entry point.
namespace client {

// The start statuses the runtime answers when a step fails.
namespace start_status {
inline constexpr int started = 0;
inline constexpr int communication_error = -1;
inline constexpr int text_encoding = -2;
inline constexpr int versions = -3;
inline constexpr int run_mode = -4;
inline constexpr int compatibility = -5;
}  // namespace start_status

// One call to the host: sends `method` with `params` and waits for the answer. Answers
// kind::closed at once, sending nothing, when calls to the host have ended.
using host_call =
    std::function<wire::call_outcome(std::string_view method, const wire::json& params)>;

// A tested step failed: the start ends with `status` and `text` (at most 80 UTF-16 units, naming
// the step and the reason), and the entry point is not called.
struct start_failure {
  int status;
  std::string text;
};

// Makes the start steps for `request` in their order, through `call`. A tested step that fails
// ends them with its failure; an untested step's failure is ignored. The result is otherwise the
// host's version text for the entry point, or the major version where the host gives none.
// Throws only what `call` throws (std::bad_alloc).
[[nodiscard]] std::variant<std::string, start_failure> run_start_steps(const start_request& request,
                                                                       const host_call& call);

}  // namespace client
