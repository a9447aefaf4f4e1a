/*
 * Reads a start's JSON result field by field, stopping at the first problem and naming it in
 * `problem`. The reply text must be valid UTF-8, and its length is counted in UTF-16 code units
 * after converting it.
 */
#include "host/start_result.h"

#include <utf8.h>

#include <iterator>
#include <limits>

namespace host {

std::optional<start_result> read_start_result(const wire::json& result, std::string& problem) {
  if (!result.is_object()) {
    problem = "a start result must be an object";
    return std::nullopt;
  }
  const auto status = result.find("status");
  // The range check comes before get<int>, so an integer outside int is refused rather than
  // narrowed.
  if (status == result.end() || !status->is_number_integer() ||
      *status > std::numeric_limits<int>::max() || *status < std::numeric_limits<int>::min()) {
    problem = "status: must be an integer";
    return std::nullopt;
  }
  const auto reply = result.find("reply_text");
  if (reply == result.end() || !reply->is_string()) {
    problem = "reply_text: must be a string";
    return std::nullopt;
  }
  const auto& text = reply->get_ref<const std::string&>();
  if (!utf8::is_valid(text.begin(), text.end())) {
    problem = "reply_text: not valid UTF-8";
    return std::nullopt;
  }
  std::u16string units;
  // A character outside the Basic Multilingual Plane takes two units, so 40 of them reach the
  // limit of 80 exactly.
  utf8::utf8to16(text.begin(), text.end(), std::back_inserter(units));
  if (units.size() > max_reply_length) {
    problem = "reply_text: " + std::to_string(units.size()) + " UTF-16 code units, over " +
              std::to_string(max_reply_length);
    return std::nullopt;
  }
  return start_result{status->get<int>(), text};
}

}  // namespace host
