#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "host/start_request.h"
#include "wire/message.h"

// The client runtime's calls to the host while it serves a start request, in the order it makes
// them, and what the host answers to each.
namespace host {

enum class start_step {
  agree_text_encoding,
  agree_versions,
  settle_word_size,
  settle_language,
  settle_directories,
  get_run_mode,
  check_compatibility,
  get_version_text,
};

inline constexpr std::array all_start_steps{
    start_step::agree_text_encoding, start_step::agree_versions,     start_step::settle_word_size,
    start_step::settle_language,     start_step::settle_directories, start_step::get_run_mode,
    start_step::check_compatibility, start_step::get_version_text,
};

// The start status of a start whose call to the host failed for want of a connection, or got
// no valid answer.
inline constexpr int communication_error_status = -1;

struct step_rule {
  std::string_view method;  // the call's method name
  int failure_status;       // the start status when the step fails; 0: the step is not tested
  [[nodiscard]] bool tested() const noexcept { return failure_status != 0; }
};

[[nodiscard]] const step_rule& rule_of(start_step step) noexcept;
// The step whose call is named `method`, if any.
[[nodiscard]] std::optional<start_step> step_named(std::string_view method) noexcept;

// The params the client sends with the step's call while it serves `start` (null: none).
[[nodiscard]] wire::json expected_params(start_step step, const start_request& start);

// The answer a host that agrees with the client gives; `version_text` is the host's version text
// for get_version_text (none: answered with null).
[[nodiscard]] wire::json good_answer(start_step step,
                                     const std::optional<std::string>& version_text);

// A well-formed answer with a value the client must not accept: another encoding, another
// protocol version, an empty run mode, "not compatible"; a value of the wrong type for the steps
// that are not tested.
[[nodiscard]] wire::json wrong_answer(start_step step);

}  // namespace host
