#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "wire/message.h"

// The params of the host's start request ("user_initialize"), read and checked.
namespace client {

inline constexpr std::size_t max_start_arguments = 100;
// Counted in Unicode characters (code points), not in bytes: the host's texts arrive in UTF-8.
inline constexpr std::size_t max_short_text_characters = 10;

struct start_request {
  std::vector<std::string> arguments;  // at most max_start_arguments
  std::string major_version;           // at most max_short_text_characters
  std::string build_code;              // at most max_short_text_characters
};

// Reads `params` of a start request. Throws wire::rpc_failure with invalid_params (-32602) whose
// message names the first field that is missing, of the wrong type or over its limit, e.g.
// "params.arguments: at most 100 texts".
[[nodiscard]] start_request read_start_request(const wire::json& params);

}  // namespace client
