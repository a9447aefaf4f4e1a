// The host answering one start step badly, against the real client: a tested step ends the start
// with its status and the entry point is not called; an untested one changes nothing.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/client_under_test.h"

namespace {

using host::answer_fault;
using host::start_step;

struct step_case {
  std::string name;
  host::host_behaviour behaviour;
  int status;              // the start status the client answers
  std::size_t calls_made;  // how many steps the client calls before it answers
};

void PrintTo(const step_case& c, std::ostream* out) {
  *out << c.name;
}

// What the protocol gives for each step answered badly: the status for an error or a wrong value,
// and for an answer that is not valid (0: the step is not tested, and the start succeeds).
struct step_statuses {
  const char* name;
  start_step step;
  int refused;
  int broken;
};

constexpr std::array<step_statuses, host::all_start_steps.size()> statuses{{
    {"TextEncoding", start_step::agree_text_encoding, -2, -1},
    {"Versions", start_step::agree_versions, -3, -1},
    {"WordSize", start_step::settle_word_size, 0, 0},
    {"Language", start_step::settle_language, 0, 0},
    {"Directories", start_step::settle_directories, 0, 0},
    {"RunMode", start_step::get_run_mode, -4, -1},
    {"Compatibility", start_step::check_compatibility, -5, -1},
    {"VersionText", start_step::get_version_text, 0, 0},
}};

std::vector<step_case> step_cases() {
  constexpr std::size_t all = host::all_start_steps.size();
  std::vector<step_case> cases;
  for (const step_statuses& s : statuses) {
    const std::size_t failing_calls = static_cast<std::size_t>(s.step) + 1;
    for (const auto& [fault, how, status] :
         {std::tuple{answer_fault::error, "Error", s.refused},
          std::tuple{answer_fault::wrong_value, "WrongValue", s.refused},
          std::tuple{answer_fault::broken, "Broken", s.broken}}) {
      host::host_behaviour behaviour;
      behaviour.bad_step = {s.step, fault};
      cases.push_back(
          {std::string(s.name) + how, behaviour, status, status == 0 ? all : failing_calls});
    }
  }
  host::host_behaviour no_version_text;
  no_version_text.version_text.reset();
  cases.push_back({"NoVersionText", no_version_text, 0, all});
  return cases;
}

class StartSteps : public e2e::HostSessionTest, public ::testing::WithParamInterface<step_case> {};

TEST_P(StartSteps, BadAnswerEndsTheStartOnlyWhereTheStepIsTested) {
  const step_case& c = GetParam();
  // The testing client reports the session's creation, which only the entry point asks for.
  host::host_session& session = open(e2e::test_client_command({"--trace-session"}), c.behaviour);

  const host::exchange got = session.start({});
  const host::start_result result = e2e::start_result_of(got);
  EXPECT_EQ(result.status, c.status);
  if (c.status == 0) {
    EXPECT_EQ(result.reply_text, "");
  } else {
    const std::string failed_step(host::rule_of(c.behaviour.bad_step->step).method);
    EXPECT_TRUE(result.reply_text.starts_with(failed_step + ": ")) << result.reply_text;
  }
  e2e::expect_calls(got, e2e::first_steps(c.calls_made));
  EXPECT_TRUE(session.finish().exited_with(0));

  const bool entry_point_called = errors_.text().find("session created") != std::string::npos;
  EXPECT_EQ(entry_point_called, c.status == 0);
}

INSTANTIATE_TEST_SUITE_P(EachStep, StartSteps, ::testing::ValuesIn(step_cases()),
                         [](const ::testing::TestParamInfo<step_case>& info) {
                           return info.param.name;
                         });

}  // namespace
