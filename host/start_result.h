#pragma once

#include <optional>
#include <string>

#include "wire/message.h"

namespace host {

// The result of a start request: the start status and the start reply's text.
struct start_result {
  int status = 0;
  std::string reply_text;
};

inline constexpr std::size_t max_reply_length = 80;  // UTF-16 code units

// Reads a start request's result: {"status": <integer>, "reply_text": <string of at most 80
// UTF-16 code units>}. Answers nullopt, with what is wrong in `problem`, for anything else.
[[nodiscard]] std::optional<start_result> read_start_result(const wire::json& result,
                                                            std::string& problem);

}  // namespace host
