#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The client programs' options: "--name value" and "--flag", each at most once.
namespace client_program {

struct option {
  std::string_view name;  // with its leading "--"
  bool takes_value;
};

// The options given in `arguments` (the program's argv without argv[0]), by name; a flag maps to
// the empty string. On an unknown, repeated or incomplete option, writes what is wrong and `usage`
// to standard error and answers nothing.
[[nodiscard]] std::optional<std::map<std::string, std::string, std::less<>>> read_options(
    std::span<char*> arguments, std::span<const option> known, std::string_view usage);

}  // namespace client_program
