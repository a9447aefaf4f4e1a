/*
 * Turns what passes between host and client into single readable lines. describe_request writes
 * the method and then the params. describe_outcome writes a result, an error or a broken answer,
 * and for a call with no answer it asks the endpoint, through describe_end, why serving ended.
 */
#include "host/transcript.h"

#include <array>

#include "host/start_result.h"

namespace host {
namespace {

using wire::json;

std::string dump(const json& value) {
  // Compact (indent -1), with invalid UTF-8 replaced instead of thrown on, so that a bad text from
  // the client still yields a line.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string describe_end(const wire::endpoint& connection) {
  switch (connection.end_reason()) {
    case wire::serve_end::closed:
      return "the host closed the connection";
    case wire::serve_end::end_of_input:
      if (connection.end_problem().empty()) return "the client closed its output";
      return "the client closed its output: " + connection.end_problem();
    case wire::serve_end::out_of_step:
      return "the client's output is out of step: " + connection.end_problem();
    case wire::serve_end::io_failure:
      break;
  }
  return connection.end_problem();
}

}  // namespace

std::string describe_request(std::string_view method, const json& params) {
  std::string line(method);
  if (params.is_null()) return line;
  if (!params.is_object()) return line + " " + dump(params);

  // These go first, in this fixed order, whatever order the object keeps; each is erased from the
  // copy so that the loop below writes only the other fields.
  constexpr std::array<std::string_view, 3> start_fields{"arguments", "major_version",
                                                         "build_code"};
  json rest = params;
  for (const std::string_view field : start_fields) {
    const auto found = rest.find(field);
    if (found == rest.end()) continue;
    line += " " + std::string(field) + "=" + dump(*found);
    rest.erase(found);
  }
  for (const auto& [name, value] : rest.items()) line += " " + name + "=" + dump(value);
  return line;
}

std::string describe_outcome(const wire::call_outcome& outcome, const wire::endpoint& connection) {
  using kind = wire::call_outcome::kind;
  switch (outcome.what) {
    case kind::result: {
      std::string problem;
      // A result that read_start_result accepts is shown as status and reply; any other result,
      // such as the null that answers a stop, is dumped whole.
      if (const auto start = read_start_result(outcome.result, problem))
        return "status " + std::to_string(start->status) + ", reply " + dump(start->reply_text);
      return dump(outcome.result);
    }
    case kind::error: {
      std::string line =
          "error " + std::to_string(outcome.error.code) + ": " + outcome.error.message;
      if (!outcome.error.data.is_null()) line += " data=" + dump(outcome.error.data);
      return line;
    }
    case kind::broken:
      return "broken answer: " + outcome.error.message;
    case kind::closed:
      break;
  }
  return "no answer: " + describe_end(connection);
}

}  // namespace host
