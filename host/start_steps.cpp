/*
 * Holds the protocol's table of start steps, indexed by each step's enum value. Lookup goes both
 * ways, from step to rule and from method name to step. For each step, expected_params gives the
 * params the client must send, good_answer the host's normal answer, and wrong_answer a value the
 * client must refuse.
 */
#include "host/start_steps.h"

#include <algorithm>

namespace host {
namespace {

using wire::json;

// Entries must follow start_step's order, because rule_of indexes by the cast value; an extra
// entry fails to compile.
constexpr std::array<step_rule, all_start_steps.size()> rules{{
    {"agree_text_encoding", -2},
    {"agree_versions", -3},
    {"settle_word_size", 0},
    {"settle_language", 0},
    {"settle_directories", 0},
    {"get_run_mode", -4},
    {"check_compatibility", -5},
    {"get_version_text", 0},
}};

constexpr int protocol_version = 1;
constexpr const char* text_encoding = "UTF-8";

}  // namespace

// step must be one of the enumerators; the index is not checked.
const step_rule& rule_of(start_step step) noexcept {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): a rule per step, in order
  return rules[static_cast<std::size_t>(step)];
}

std::optional<start_step> step_named(std::string_view method) noexcept {
  // A linear, exact and case-sensitive match; an unknown name gives nullopt.
  const auto found = std::find_if(all_start_steps.begin(), all_start_steps.end(),
                                  [&](start_step step) { return rule_of(step).method == method; });
  if (found == all_start_steps.end()) return std::nullopt;
  return *found;
}

// agree_versions must echo the start request's texts: with the defaults,
// {"protocol_version":1,"major_version":"11","build_code":"B1"}. The four steps that break out
// expect null params.
json expected_params(start_step step, const start_request& start) {
  switch (step) {
    case start_step::agree_text_encoding:
      return {{"encoding", text_encoding}};
    case start_step::agree_versions:
      return {{"protocol_version", protocol_version},
              {"major_version", start.major_version},
              {"build_code", start.build_code}};
    case start_step::settle_word_size:
      return {{"bits", 64}};
    case start_step::check_compatibility:
      return {{"connection", "spawned"}};
    case start_step::settle_language:
    case start_step::settle_directories:
    case start_step::get_run_mode:
    case start_step::get_version_text:
      break;
  }
  return nullptr;
}

json good_answer(start_step step, const std::optional<std::string>& version_text) {
  switch (step) {
    case start_step::agree_text_encoding:
      return {{"encoding", text_encoding}};
    case start_step::agree_versions:
      return {{"protocol_version", protocol_version}};
    case start_step::settle_word_size:
      return {{"bits", 64}};
    case start_step::settle_language:
      return {{"language", "en"}};
    case start_step::settle_directories:
      return {{"text_directory", "text"}};
    case start_step::get_run_mode:
      return {{"run_mode", "interactive"}};
    case start_step::check_compatibility:
      return {{"compatible", true}};
    case start_step::get_version_text:
      // With no version text (--no-version-text) the answer is null.
      if (version_text) return {{"version_text", *version_text}};
      break;
  }
  return nullptr;
}

// Each answer is well-formed JSON but wrong in kind or value: another encoding, protocol version
// 2, a string for bits, a number for language, an array instead of an object, an empty run mode,
// compatible false, and a number for the version text.
json wrong_answer(start_step step) {
  switch (step) {
    case start_step::agree_text_encoding:
      return {{"encoding", "UTF-16"}};
    case start_step::agree_versions:
      return {{"protocol_version", protocol_version + 1}};
    case start_step::settle_word_size:
      return {{"bits", "sixty-four"}};
    case start_step::settle_language:
      return {{"language", 7}};
    case start_step::settle_directories:
      return json::array();
    case start_step::get_run_mode:
      return {{"run_mode", ""}};
    case start_step::check_compatibility:
      return {{"compatible", false}};
    case start_step::get_version_text:
      return {{"version_text", 11}};
  }
  return nullptr;
}

}  // namespace host
