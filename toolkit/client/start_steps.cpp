#include "toolkit/client/start_steps.h"

#include <array>

#include "toolkit/client/reply_text.h"

namespace client {
namespace {

using wire::json;

// The value of `name` in `result`, or null when the result is no object or lacks it.
const json* field(const json& result, const char* name) {
  if (!result.is_object()) return nullptr;
  const auto found = result.find(name);
  return found == result.end() ? nullptr : &*found;
}

// Checks the result of a tested step: empty when it passes, else what is wrong with it.
using result_check = std::string (*)(const json& result);

std::string check_text_encoding(const json& result) {
  const json* encoding = field(result, "encoding");
  return encoding != nullptr && *encoding == "UTF-8" ? "" : "the host did not agree to UTF-8";
}

std::string check_versions(const json& result) {
  const json* version = field(result, "protocol_version");
  return version != nullptr && version->is_number_integer() && *version == 1
             ? ""
             : "the host does not speak protocol version 1";
}

std::string check_run_mode(const json& result) {
  const json* mode = field(result, "run_mode");
  return mode != nullptr && mode->is_string() && !mode->get_ref<const std::string&>().empty()
             ? ""
             : "the host gave no run mode";
}

std::string check_compatibility(const json& result) {
  const json* compatible = field(result, "compatible");
  return compatible != nullptr && *compatible == true
             ? ""
             : "the host finds the connection incompatible";
}

struct step {
  const char* method;
  json params;
  int status;          // the start's status when the step fails; unused for an untested step
  result_check check;  // null for an untested step
};

// Why the call of a tested step failed, or empty when it passed.
std::string call_problem(const wire::call_outcome& outcome, result_check check) {
  switch (outcome.what) {
    case wire::call_outcome::kind::result:
      return check(outcome.result);
    case wire::call_outcome::kind::error:
      return "the host answered the error " + std::to_string(outcome.error.code) + " (" +
             outcome.error.message + ")";
    case wire::call_outcome::kind::broken:
      return "the host's answer is not a valid answer (" + outcome.error.message + ")";
    case wire::call_outcome::kind::closed:
      return "the connection to the host has ended";
  }
  return "";
}

// A communication failure (no usable answer) has its own status; any other failure is the step's.
int failure_status(const wire::call_outcome& outcome, int step_status) {
  const bool answered = outcome.what == wire::call_outcome::kind::result ||
                        outcome.what == wire::call_outcome::kind::error;
  return answered ? step_status : start_status::communication_error;
}

}  // namespace

std::variant<std::string, start_failure> run_start_steps(const start_request& request,
                                                         const host_call& call) {
  const std::array<step, 7> steps{{
      {"agree_text_encoding",
       {{"encoding", "UTF-8"}},
       start_status::text_encoding,
       check_text_encoding},
      {"agree_versions",
       {{"protocol_version", 1},
        {"major_version", request.major_version},
        {"build_code", request.build_code}},
       start_status::versions,
       check_versions},
      {"settle_word_size", {{"bits", 64}}, start_status::started, nullptr},
      {"settle_language", nullptr, start_status::started, nullptr},
      {"settle_directories", nullptr, start_status::started, nullptr},
      {"get_run_mode", nullptr, start_status::run_mode, check_run_mode},
      {"check_compatibility",
       {{"connection", "spawned"}},
       start_status::compatibility,
       check_compatibility},
  }};

  for (const step& s : steps) {
    const wire::call_outcome outcome = call(s.method, s.params);
    if (s.check == nullptr) continue;  // untested: whatever became of it, the start goes on
    const std::string problem = call_problem(outcome, s.check);
    if (!problem.empty())
      return start_failure{failure_status(outcome, s.status),
                           fit_reply_text(std::string(s.method) + ": " + problem)};
  }

  wire::call_outcome version = call("get_version_text", nullptr);
  const json* text = version.what == wire::call_outcome::kind::result
                         ? field(version.result, "version_text")
                         : nullptr;
  if (text != nullptr && text->is_string()) return text->get<std::string>();
  return request.major_version;
}

}  // namespace client
