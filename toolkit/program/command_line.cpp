/*
 * Checks each argument against the known table and collects the options into a map by name; the
 * first unknown, repeated or valueless option stops the reading with a line and the usage on
 * standard error.
 */
#include "toolkit/program/command_line.h"

#include <algorithm>
#include <iostream>

namespace client_program {

std::optional<std::map<std::string, std::string, std::less<>>> read_options(
    std::span<char*> arguments, std::span<const option> known, std::string_view usage) {
  const auto refuse = [&](const std::string& problem) {
    std::cerr << problem << "\nusage: " << usage << '\n';
    return std::nullopt;
  };
  std::map<std::string, std::string, std::less<>> given;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view name = arguments[i];
    const auto found =
        std::find_if(known.begin(), known.end(), [&](const option& o) { return o.name == name; });
    if (found == known.end()) return refuse("unknown option " + std::string(name));
    if (given.contains(name)) return refuse("option " + std::string(name) + " given twice");
    if (!found->takes_value) {
      given.emplace(name, "");
      continue;
    }
    // The value is the next argument as it stands, so "--library --session" takes "--session" as
    // the path.
    if (++i == arguments.size()) return refuse("option " + std::string(name) + " needs a value");
    given.emplace(name, arguments[i]);
  }
  return given;
}

}  // namespace client_program
