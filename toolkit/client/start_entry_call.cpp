/*
 * Turns a checked start request into the start entry point's C-style arguments (a counted vector
 * of writable, null-terminated copies, the version text, the build code and a zeroed reply
 * buffer), makes the call, and converts the reply to UTF-8.
 */
#include "toolkit/client/start_entry_call.h"

#include <vector>

#include "toolkit/client/reply_text.h"

namespace client {
namespace {

// A writable, null-terminated copy of `text`, as the entry point's narrow texts are.
std::vector<char> writable_text(const std::string& text) {
  // For example, "ab" becomes {'a', 'b', '\0'}.
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  return copy;
}

}  // namespace

start_result call_start_entry(start_entry_point start, const start_request& request,
                              const std::string& version_text) {
  std::vector<std::vector<char>> argument_texts;
  argument_texts.reserve(request.arguments.size());
  for (const std::string& argument : request.arguments)
    argument_texts.push_back(writable_text(argument));
  // Taken only once argument_texts is complete; each pointer points into an inner vector's buffer,
  // which stays put while argument_texts lives.
  std::vector<char*> argument_vector;
  argument_vector.reserve(argument_texts.size());
  for (std::vector<char>& text : argument_texts) argument_vector.push_back(text.data());

  std::vector<char> version = writable_text(version_text);
  std::vector<char> build_code = writable_text(request.build_code);
  reply_text_buffer reply{};  // all nulls: the empty text

  // The cast cannot overflow: read_start_request allows at most 100 arguments.
  const int status = start(static_cast<int>(argument_vector.size()), argument_vector.data(),
                           version.data(), build_code.data(), reply.data());
  return {status, reply_text_to_utf8(reply)};
}

}  // namespace client
