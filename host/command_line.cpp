/*
 * Splits command lines into words and reads commands and timeouts from environment variables. The
 * splitter walks the line once, keeping the word being read as an optional. Both environment
 * readers treat an unset and an empty variable alike as the fallback, and they rethrow splitting
 * and number errors with the variable's name.
 */
#include "host/command_line.h"

#include <charconv>
#include <cstdlib>
#include <optional>

namespace host {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The value of the environment variable `variable`; empty when it is unset.
std::string_view environment(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr ? value : "";
}

}  // namespace

std::vector<std::string> split_command_line(std::string_view line) {
  std::vector<std::string> words;
  std::optional<std::string> word;  // the word being read, if any
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    if (is_blank(c)) {
      if (word) words.push_back(std::move(*word));
      word.reset();
      continue;
    }
    // Any non-blank character opens a word, a quote included, so '' yields one empty word while
    // runs of blanks yield none.
    if (!word) word.emplace();
    if (c == '\\') {
      // Outside quotes a backslash takes the next character as it stands, blank or quote alike;
      // with nothing left the line is refused.
      if (++at == line.size())
        throw command_line_error("the command line ends in a backslash: " + std::string(line));
      *word += line[at];
    } else if (c == '\'' || c == '"') {
      const std::size_t opened = at;
      for (++at; at < line.size() && line[at] != c; ++at) {
        // Inside double quotes a backslash is dropped only before " or \: "a\"b" gives a"b, while
        // "a\nb" keeps both the backslash and the n.
        if (c == '"' && line[at] == '\\' && at + 1 < line.size() &&
            (line[at + 1] == '"' || line[at + 1] == '\\'))
          ++at;
        *word += line[at];
      }
      // The loop reached the end without the closing quote; opened + 1 makes the position
      // one-based.
      if (at == line.size())
        throw command_line_error("the quote at character " + std::to_string(opened + 1) +
                                 " of the command line is never closed: " + std::string(line));
    } else {
      *word += c;
    }
  }
  if (word) words.push_back(std::move(*word));
  return words;
}

std::optional<std::chrono::milliseconds> read_milliseconds(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must consume all of text, so "10ms" and " 10" give nullopt, as do 0 and anything
  // above an hour.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > max_timeout_ms)
    return std::nullopt;
  return std::chrono::milliseconds(value);
}

std::vector<std::string> command_from_environment(const char* variable,
                                                  std::vector<std::string> fallback) {
  const std::string_view line = environment(variable);
  if (line.empty()) return fallback;
  try {
    return split_command_line(line);
  } catch (const command_line_error& wrong) {
    throw command_line_error(std::string(variable) + ": " + wrong.what());
  }
}

std::chrono::milliseconds timeout_from_environment(const char* variable,
                                                   std::chrono::milliseconds fallback) {
  const std::string_view text = environment(variable);
  if (text.empty()) return fallback;
  if (const auto timeout = read_milliseconds(text)) return *timeout;
  throw command_line_error(std::string(variable) + "=\"" + std::string(text) +
                           "\" is not a number of milliseconds from 1 to " +
                           std::to_string(max_timeout_ms));
}

}  // namespace host
