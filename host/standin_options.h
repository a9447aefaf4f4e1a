#pragma once

#include <chrono>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/scenario.h"

namespace host {

// The command line of host_standin is wrong; what() says which option and why.
class usage_error : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct standin_options {
  bool help = false;  // --help: print usage_text() and do nothing else
  scenario run;
};

// Reads host_standin's options (`arguments` without the program's name). The client command is
// what follows `--`, else `default_client`; the timeout is --timeout's, else `default_timeout`.
// Throws usage_error for an unknown option, a missing or bad value, or a start request that breaks
// the protocol's limits.
[[nodiscard]] standin_options parse_standin_options(
    std::span<const std::string_view> arguments, std::vector<std::string> default_client,
    std::chrono::milliseconds default_timeout = scenario{}.timeout);

// The --help text.
[[nodiscard]] std::string_view usage_text() noexcept;

}  // namespace host
