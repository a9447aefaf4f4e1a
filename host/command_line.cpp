#include "host/command_line.h"

#include <optional>

namespace host {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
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
    if (!word) word.emplace();
    if (c == '\\') {
      if (++at == line.size())
        throw command_line_error("the command line ends in a backslash: " + std::string(line));
      *word += line[at];
    } else if (c == '\'' || c == '"') {
      const std::size_t opened = at;
      for (++at; at < line.size() && line[at] != c; ++at) {
        if (c == '"' && line[at] == '\\' && at + 1 < line.size() &&
            (line[at + 1] == '"' || line[at + 1] == '\\'))
          ++at;
        *word += line[at];
      }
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

}  // namespace host
