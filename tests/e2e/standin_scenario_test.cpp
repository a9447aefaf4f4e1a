// The host stand-in's own verdict, against the real client: the scenarios it offers pass, and a
// program that does not speak the protocol fails.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "host/scenario.h"
#include "tests/e2e/client_under_test.h"

namespace {

using host::answer_fault;
using host::host_request;
using host::start_step;

struct scenario_case {
  const char* name;
  std::vector<host_request> requests;
  std::optional<host::host_behaviour::bad_answer> bad_step;
};

void PrintTo(const scenario_case& c, std::ostream* out) {
  *out << c.name;
}

// No HostSessionTest here: run_scenario starts and drives the client itself and writes its own
// report, which the checks print instead.
class StandinScenario : public ::testing::TestWithParam<scenario_case> {};

// The verdict is checked two ways, by run_scenario's result and by the summary line in its report,
// and the report is shown when either check fails.
TEST_P(StandinScenario, PassesAgainstTheClient) {
  host::scenario run;
  run.client_command = e2e::client_command();
  run.requests = GetParam().requests;
  run.behaviour.bad_step = GetParam().bad_step;
  std::ostringstream out;
  EXPECT_TRUE(host::run_scenario(run, out)) << out.str();
  EXPECT_NE(out.str().find("summary: everything as expected"), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, StandinScenario,
    ::testing::Values(scenario_case{"Defaults",
                                    {host_request::start, host_request::stop, host_request::exit},
                                    std::nullopt},
                      scenario_case{"StartAfterStop",
                                    {host_request::start, host_request::stop, host_request::start},
                                    std::nullopt},
                      scenario_case{"TestedStepWrongValue",
                                    {host_request::start, host_request::start},
                                    {{start_step::agree_versions, answer_fault::wrong_value}}},
                      scenario_case{"TestedStepBroken",
                                    {host_request::start},
                                    {{start_step::check_compatibility, answer_fault::broken}}},
                      scenario_case{"UntestedStepError",
                                    {host_request::start},
                                    {{start_step::settle_directories, answer_fault::error}}}),
    [](const ::testing::TestParamInfo<scenario_case>& info) { return info.param.name; });

// true exits at once without reading or writing, so nothing is ever answered; with the requests
// left at their defaults, run_scenario must return false and report NOT as expected.
TEST(StandinScenarioVerdict, FailsAgainstAProgramThatIsNoClient) {
  host::scenario run;
  run.client_command = {"true"};
  std::ostringstream out;
  EXPECT_FALSE(host::run_scenario(run, out));
  EXPECT_NE(out.str().find("summary: NOT as expected"), std::string::npos) << out.str();
}

}  // namespace
