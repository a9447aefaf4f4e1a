#pragma once

#include <chrono>
#include <optional>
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

// The longest wait the host accepts for a client, in milliseconds (an hour).
inline constexpr long long max_timeout_ms = 3'600'000;

// `text` as a number of milliseconds from 1 to max_timeout_ms; nullopt for anything else.
[[nodiscard]] std::optional<std::chrono::milliseconds> read_milliseconds(std::string_view text);

// Test runs choose the client programs and how long the host waits for them through the
// environment, e.g. to run a Windows build's clients through Wine. The variables' names:
inline constexpr const char* client_command_variable = "ADDIN_CLIENT_COMMAND";
inline constexpr const char* test_client_command_variable = "ADDIN_TEST_CLIENT_COMMAND";
inline constexpr const char* client_timeout_variable = "ADDIN_CLIENT_TIMEOUT_MS";

// The command line in the environment variable `variable`, split into words; `fallback` when
// the variable is unset or empty. Throws command_line_error, naming the variable, when the line
// cannot be split.
[[nodiscard]] std::vector<std::string> command_from_environment(const char* variable,
                                                                std::vector<std::string> fallback);

// The milliseconds in the environment variable `variable`; `fallback` when it is unset or empty.
// Throws command_line_error, naming the variable, when it is not a number read_milliseconds
// accepts.
[[nodiscard]] std::chrono::milliseconds timeout_from_environment(
    const char* variable, std::chrono::milliseconds fallback);

}  // namespace host
