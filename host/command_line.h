#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A command line that cannot be split; what() says where.
class command_line_error : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Splits a command line such as `wine "C:\client dir\toolkit_client.exe" --library x.dll` into
// its words, the way a POSIX shell splits a simple command, but nothing more: words are separated
// by blanks; single quotes keep everything up to the next single quote; double quotes keep
// everything up to the next double quote but a backslash before `"` or `\`; a backslash outside
// quotes keeps the next character. No variable, wildcard or other shell syntax is interpreted, and
// nothing is handed to a shell. Throws command_line_error on an unclosed quote or a trailing
// backslash.
[[nodiscard]] std::vector<std::string> split_command_line(std::string_view line);

}  // namespace host
