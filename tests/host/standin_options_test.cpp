/*
 * Tests for host::parse_standin_options, which turns a list of option words into the standin's
 * help flag and run scenario. A default test checks what an empty list gives. Table-driven good
 * cases each parse their words and run their own check on the result. Bad cases must throw
 * host::usage_error with an exact message that names the option. A last test checks the limit on
 * the number of arguments.
 */
#include "host/standin_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using host::host_request;

// The fallback client command passed to every parse; with no "--" in the words, the run keeps
// exactly this command.
const std::vector<std::string> default_client{"/build/toolkit_client"};

// Builds string_views over the owned strings in `words`, so the views stay valid for the whole
// parse call.
host::standin_options parse(const std::vector<std::string>& words) {
  const std::vector<std::string_view> arguments(words.begin(), words.end());
  return host::parse_standin_options(arguments, default_client);
}

// With no words: no help, the fallback client, the requests start, stop, exit, start parameters
// with a single session_addin argument, no bad step, a version text present and a 5000 ms timeout.
TEST(StandinOptions, NoOptionsRunOneStartOneStopAndAnExitOnDefaults) {
  const host::standin_options options = parse({});
  const host::scenario& run = options.run;
  EXPECT_FALSE(options.help);
  EXPECT_EQ(run.client_command, default_client);
  EXPECT_EQ(run.requests,
            (std::vector{host_request::start, host_request::stop, host_request::exit}));
  EXPECT_EQ(run.start.params(),
            wire::json(
                {{"arguments", {"session_addin"}}, {"major_version", "11"}, {"build_code", "B1"}}));
  EXPECT_FALSE(run.behaviour.bad_step.has_value());
  EXPECT_TRUE(run.behaviour.version_text.has_value());
  EXPECT_EQ(run.timeout.count(), 5000);
}

// The name labels the test instance and its printout; `check` gets the options parsed from `words`
// and makes its own expectations.
struct good_case {
  const char* name;
  std::vector<std::string> words;
  std::function<void(const host::standin_options&)> check;
};

// gtest uses this overload to print a failing parameter, so a failure shows the case name instead
// of the struct's raw bytes.
void PrintTo(const good_case& c, std::ostream* out) {
  *out << c.name;
}

class GoodOptions : public ::testing::TestWithParam<good_case> {};

TEST_P(GoodOptions, SetWhatTheySay) {
  GetParam().check(parse(GetParam().words));
}

// The last argument names each instance after its case name, so every name must be a unique
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Options, GoodOptions,
    ::testing::Values(
        good_case{"RequestSequence",
                  {"--requests", "start,start,stop,start"},
                  [](const host::standin_options& o) {
                    // The comma list is kept in order as given, repeats included, and needs no
                    // exit at its end.
                    EXPECT_EQ(o.run.requests,
                              (std::vector{host_request::start, host_request::start,
                                           host_request::stop, host_request::start}));
                  }},
        good_case{"ArgumentsReplaceTheDefault",
                  {"--argument", "a", "--argument", "b c"},
                  [](const host::standin_options& o) {
                    // Each --argument appends one argument, and together they replace the default;
                    // "b c" stays a single argument.
                    EXPECT_EQ(o.run.start.arguments, (std::vector<std::string>{"a", "b c"}));
                  }},
        good_case{
            "NoArguments",
            {"--no-arguments"},
            [](const host::standin_options& o) { EXPECT_TRUE(o.run.start.arguments.empty()); }},
        good_case{"TextsOfTenCharactersNotBytes",
                  {"--major-version",
                   "\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84"
                   "\xc3\x84\xc3\x84\xc3\x84",
                   "--build-code", "0123456789"},
                  [](const host::standin_options& o) {
                    // The major version's value is longer than ten bytes yet accepted, so the
                    // limit of 10 counts characters; a build code of exactly ten characters is
                    // also accepted.
                    EXPECT_EQ(o.run.start.build_code, "0123456789");
                  }},
        good_case{"BadStepAndHowInEitherOrder",
                  {"--bad-answer=broken", "--bad-step=get_run_mode"},
                  [](const host::standin_options& o) {
                    // ASSERT ends the case before the optional is dereferenced.
                    ASSERT_TRUE(o.run.behaviour.bad_step.has_value());
                    // The fault is set before the step in the words, and both use the --name=value
                    // form.
                    EXPECT_EQ(o.run.behaviour.bad_step->step, host::start_step::get_run_mode);
                    EXPECT_EQ(o.run.behaviour.bad_step->fault, host::answer_fault::broken);
                  }},
        good_case{"BadStepAnswersAnErrorByDefault",
                  {"--bad-step", "agree_versions"},
                  [](const host::standin_options& o) {
                    // Given --bad-step alone, the fault defaults to error.
                    EXPECT_EQ(o.run.behaviour.bad_step->fault, host::answer_fault::error);
                  }},
        good_case{"NoVersionText",
                  {"--no-version-text"},
                  [](const host::standin_options& o) {
                    EXPECT_FALSE(o.run.behaviour.version_text.has_value());
                  }},
        good_case{"Timeout",
                  {"--timeout", "250"},
                  [](const host::standin_options& o) { EXPECT_EQ(o.run.timeout.count(), 250); }},
        good_case{"ClientCommandAfterSeparator",
                  {"--timeout", "250", "--", "wine", "toolkit_client.exe", "--help"},
                  [](const host::standin_options& o) {
                    // Every word after "--" goes to the client command unchanged, so "--help" here
                    // does not set the host's help flag.
                    EXPECT_EQ(o.run.client_command,
                              (std::vector<std::string>{"wine", "toolkit_client.exe", "--help"}));
                  }},
        good_case{"Help", {"--help"}, [](const host::standin_options& o) { EXPECT_TRUE(o.help); }}),
    [](const ::testing::TestParamInfo<good_case>& info) { return info.param.name; });

// `message` is the exact what() text the usage_error must carry.
struct bad_case {
  const char* name;
  std::vector<std::string> words;
  std::string message;
};

void PrintTo(const bad_case& c, std::ostream* out) {
  *out << c.name;
}

class BadOptions : public ::testing::TestWithParam<bad_case> {};

// Only usage_error is caught, so parsing that succeeds fails through FAIL, and any other exception
// fails the test as uncaught.
TEST_P(BadOptions, AreRefusedWithAMessageNamingTheOption) {
  try {
    static_cast<void>(parse(GetParam().words));
    FAIL() << "accepted";
  } catch (const host::usage_error& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

// From the cases: "start,,stop" yields an empty request name, reported as ""; exit followed by
// another request is refused; the timeout must be plain digits from 1 to 3600000, so "5s" and "0"
// fail; a build code of eleven characters fails the 10-character limit.
INSTANTIATE_TEST_SUITE_P(
    Options, BadOptions,
    ::testing::Values(
        bad_case{"Unknown", {"--frobnicate"}, "unknown option \"--frobnicate\""},
        bad_case{"MissingValue", {"--requests"}, "--requests needs a value"},
        bad_case{"ValueOnAFlag", {"--no-version-text=yes"}, "--no-version-text takes no value"},
        bad_case{"UnknownRequest",
                 {"--requests", "start,,stop"},
                 "--requests: \"\" is not a request (start, stop or exit)"},
        bad_case{"RequestAfterExit",
                 {"--requests", "start,exit,stop"},
                 "--requests: exit must be the last request"},
        bad_case{"UnknownStep",
                 {"--bad-step", "launch"},
                 "--bad-step: \"launch\" is not a start step (agree_text_encoding, "
                 "agree_versions, settle_word_size, settle_language, settle_directories, "
                 "get_run_mode, check_compatibility, get_version_text)"},
        bad_case{"UnknownFault",
                 {"--bad-step", "get_run_mode", "--bad-answer", "rude"},
                 "--bad-answer: \"rude\" is not error, wrong-value or broken"},
        bad_case{"FaultWithoutStep", {"--bad-answer", "broken"}, "--bad-answer needs --bad-step"},
        bad_case{"TimeoutWithUnit",
                 {"--timeout", "5s"},
                 "--timeout: \"5s\" is not a number of milliseconds from 1 to 3600000"},
        bad_case{"TimeoutZero",
                 {"--timeout", "0"},
                 "--timeout: \"0\" is not a number of milliseconds from 1 to 3600000"},
        bad_case{"LongMajorVersion",
                 {"--major-version", "12345678901"},
                 "--major-version: at most 10 characters"},
        bad_case{"LongBuildCode",
                 {"--build-code",
                  "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                  "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
                 "--build-code: at most 10 characters"},
        bad_case{"NotUtf8", {"--version-text", "\xff"}, "--version-text: not valid UTF-8"},
        bad_case{"NoClientAfterSeparator", {"--"}, "no client command after \"--\""}),
    [](const ::testing::TestParamInfo<bad_case>& info) { return info.param.name; });

// One hundred --argument options are accepted and a 101st makes the parse throw.
TEST(StandinOptionsLimits, AHundredArgumentsAndNoMore) {
  std::vector<std::string> words;
  // Each pass adds two words, one option and its value, so the loop adds 100 arguments.
  for (int i = 0; i < 100; ++i) words.insert(words.end(), {"--argument", "a"});
  EXPECT_EQ(parse(words).run.start.arguments.size(), 100U);
  words.insert(words.end(), {"--argument", "a"});
  EXPECT_THROW(static_cast<void>(parse(words)), host::usage_error);
}

}  // namespace
