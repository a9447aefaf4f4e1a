/*
 * Checks the params of a start request field by field and copies them into a start_request. It
 * throws invalid_params at the first problem, naming the field by its path. The short texts are
 * measured in code points with the utf8 library.
 */
#include "toolkit/client/start_request.h"

#include <utf8.h>

#include "wire/endpoint.h"

namespace client {
namespace {

// The message is "field: problem", for example "params.build_code: missing"; the failure carries
// no data.
[[noreturn]] void refuse(const std::string& field, const std::string& problem) {
  throw wire::rpc_failure({wire::error_code::invalid_params, field + ": " + problem, nullptr});
}

const wire::json& required_field(const wire::json& params, const char* name) {
  const auto found = params.find(name);
  if (found == params.end()) refuse(std::string("params.") + name, "missing");
  return *found;
}

// Counts characters, not bytes: ten two-byte characters make 20 bytes and still pass.
std::string short_text(const wire::json& params, const char* name) {
  const wire::json& value = required_field(params, name);
  const std::string field = std::string("params.") + name;
  if (!value.is_string()) refuse(field, "must be a string");
  const auto& text = value.get_ref<const std::string&>();
  // The JSON reader accepts only valid UTF-8, so counting characters cannot fail here.
  if (static_cast<std::size_t>(utf8::distance(text.begin(), text.end())) >
      max_short_text_characters)
    refuse(field, "at most " + std::to_string(max_short_text_characters) + " characters");
  return text;
}

}  // namespace

start_request read_start_request(const wire::json& params) {
  // Checked first, so a non-object is reported against the whole params rather than as a missing
  // field.
  if (!params.is_object())
    refuse("params", "must be an object with arguments, major_version and build_code");

  const wire::json& arguments = required_field(params, "arguments");
  if (!arguments.is_array()) refuse("params.arguments", "must be an array of strings");
  // The size is checked before reserve(), so no more than 100 slots are ever reserved.
  if (arguments.size() > max_start_arguments)
    refuse("params.arguments", "at most " + std::to_string(max_start_arguments) + " texts");

  start_request request;
  request.arguments.reserve(arguments.size());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // The index names the entry, for example "params.arguments[3]: must be a string".
    if (!arguments[i].is_string())
      refuse("params.arguments[" + std::to_string(i) + "]", "must be a string");
    request.arguments.push_back(arguments[i].get<std::string>());
  }
  // The fields are checked in order (arguments, major_version, then build_code), so the first
  // failure in that order is the one reported.
  request.major_version = short_text(params, "major_version");
  request.build_code = short_text(params, "build_code");
  return request;
}

}  // namespace client
