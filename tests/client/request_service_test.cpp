/*
 * Drives client::serve_connection against a scripted in-memory host to check how a start request
 * is served. Its parameters are validated, eight host steps are called in a fixed order, and the
 * start entry point gets its arguments. The entry point's status and reply text then go back in
 * the answer. Failing steps, stops, host requests nested inside a waiting step, entry-point errors
 * and the ways serving ends each get a fixture or a parameterized suite. Most tests swap in
 * recording entry points whose static record the fixture's constructor clears, so a test built on
 * the fixture sees only its own calls.
 */
#include <gtest/gtest.h>
#include <utf8.h>

#include <algorithm>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/client/scripted_host.h"
#include "tests/support/count_recorder.h"
#include "tests/support/memory_stream.h"
#include "tests/support/test_objects.h"
#include "toolkit/client/exit_codes.h"
#include "toolkit/client/reply_text.h"
#include "toolkit/client/serve_requests.h"
#include "toolkit/object/errors.h"
#include "toolkit/object/pfc_global.h"
#include "toolkit/object/session_lifetime.h"

namespace {

using wire::json;
using reply = scripted_host::reply;

// A null id leaves out the id, making the message a notification as in the exit cases. Null params
// leave out params, as the stop request needs.
json host_request(json id, const char* method, json params = nullptr) {
  json m{{"jsonrpc", "2.0"}, {"method", method}};
  if (!id.is_null()) m["id"] = std::move(id);
  if (!params.is_null()) m["params"] = std::move(params);
  return m;
}

// The defaults pass every check on the start's parameters; tests override one of them to reach a
// single refusal.
json start_params(std::vector<std::string> arguments = {"addin", "-x"},
                  std::string major_version = "11", std::string build_code = "M030") {
  return {{"arguments", std::move(arguments)},
          {"major_version", std::move(major_version)},
          {"build_code", std::move(build_code)}};
}

json start_request(json id, json params = start_params()) {
  return host_request(std::move(id), "user_initialize", std::move(params));
}

json stop_request(json id) {
  return host_request(std::move(id), "user_CallTerminate");
}

json start_answer(int status, const std::string& reply_text) {
  return {{"status", status}, {"reply_text", reply_text}};
}

// The eight methods a full start calls on the host, in the order they must arrive; tests compare
// called_methods() against this list.
const std::vector<std::string> all_steps{
    "agree_text_encoding", "agree_versions", "settle_word_size",    "settle_language",
    "settle_directories",  "get_run_mode",   "check_compatibility", "get_version_text"};

// Entry points that record what reaches them, for the cases where the add-in's own would show
// nothing. Plain functions, as the runtime calls them, so their record is static. Their parameters
// are the entry point's, written as the pointers that its arrays are.
struct entry_record {
  int starts = 0;
  int stops = 0;
  std::vector<std::string> arguments;
  std::string version_text;
  std::string build_code;
  // True only if every unit of the reply buffer was null when the entry point got it, showing the
  // runtime hands over a cleared reply.
  bool reply_arrived_empty = false;
  // Compared with the test's own thread to show the entry point runs on the thread that called
  // serve_connection.
  std::thread::id start_thread;
  std::u16string reply_to_write;  // copied into the reply text, up to 80 units
  int status_to_return = 0;
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): see above
entry_record record;

// Records what it receives, writes reply_to_write into the reply buffer cut to the buffer's
// capacity, then returns status_to_return. The spans give the raw pointers a length:
// argument_count for the argument vector and reply_text_capacity for the reply.
int recording_start(int argument_count, char** argument_vector, char* version_text,
                    char* build_code, char16_t* reply_text) {
  const std::span<char*> arguments(argument_vector, static_cast<std::size_t>(argument_count));
  const std::span<char16_t, client::reply_text_capacity> reply(reply_text,
                                                               client::reply_text_capacity);
  ++record.starts;
  record.arguments.assign(arguments.begin(), arguments.end());
  record.version_text = version_text;
  record.build_code = build_code;
  record.reply_arrived_empty =
      std::all_of(reply.begin(), reply.end(), [](char16_t c) { return c == u'\0'; });
  record.start_thread = std::this_thread::get_id();
  // Copies no terminator; a shorter reply leaves the cleared rest as nulls, which then ends the
  // text when the runtime converts it.
  std::copy_n(record.reply_to_write.begin(), std::min(record.reply_to_write.size(), reply.size()),
              reply.begin());
  return record.status_to_return;
}

void recording_stop() {
  ++record.stops;
}

// Pairs the recording start and stop so a test can pass them to serve in place of the add-in's own
// entry points.
constexpr client::entry_points recording_entries{recording_start, recording_stop};

// A runtime serving a scripted host until its script ends, with a fresh session object.
class ClientService : public ::testing::Test {
 protected:
  // Clears the static record so counts and captured values from an earlier test never carry into
  // this one.
  ClientService() { record = {}; }

  // The scripted host serves as both the byte source and the sink; by default the add-in's real
  // entry points are used.
  int serve(client::entry_points entries = client::addin_entry_points) {
    return client::serve_connection(host, host, diagnostics, entries);
  }

  fresh_session fresh;
  scripted_host host;
  std::ostringstream diagnostics;
};

TEST_F(ClientService, StartMakesTheStepsInOrderThenCallsTheEntryPointAndAnswersItsStatus) {
  host.send_later(start_request(1));
  const count_recorder recorder;
  EXPECT_EQ(serve(), client::exit_code::ended);

  // The indices follow all_steps: 0 encoding, 1 versions, 2 word size and 6 compatibility carry
  // params, while 3, 4, 5 and 7 (language, directories, run mode, version text) go without.
  ASSERT_EQ(host.called_methods(), all_steps);
  EXPECT_EQ(host.calls[0]["params"], json({{"encoding", "UTF-8"}}));
  EXPECT_EQ(host.calls[1]["params"],
            json({{"protocol_version", 1}, {"major_version", "11"}, {"build_code", "M030"}}));
  EXPECT_EQ(host.calls[2]["params"], json({{"bits", 64}}));
  EXPECT_EQ(host.calls[6]["params"], json({{"connection", "spawned"}}));
  for (const std::size_t without_params : {3, 4, 5, 7})
    EXPECT_FALSE(host.calls[without_params].contains("params"));
  EXPECT_EQ(host.answer_to(1)["result"], start_answer(0, ""));

  ASSERT_FALSE(recorder.changes().empty());
  EXPECT_EQ(recorder.counts_of(recorder.changes().front().object).back(), 1)
      << "after the start only the toolkit's own reference is left";
}

TEST_F(ClientService, EntryPointGetsFiveArgumentsOnTheServingThreadAndItsReplyGoesBack) {
  record.status_to_return = 7;
  // a character outside the basic plane, then a low surrogate with no high one before it
  record.reply_to_write = u"d\u00e9j\u00e0 \U0001F600 ";
  // A low surrogate with no high one before it; the expected reply text ends with the replacement
  // sequence in its place.
  record.reply_to_write += static_cast<char16_t>(0xDC00);
  host.send_later(start_request(1, start_params({"a", "", "\xc3\xa9t\xc3\xa9"}, "12", "B7")));
  serve(recording_entries);

  EXPECT_EQ(record.arguments, (std::vector<std::string>{"a", "", "\xc3\xa9t\xc3\xa9"}));
  // The version text is the host's get_version_text answer from passing_replies, not the "12"
  // given as major_version.
  EXPECT_EQ(record.version_text, "Release 11.0");
  EXPECT_EQ(record.build_code, "B7");
  EXPECT_TRUE(record.reply_arrived_empty);
  EXPECT_EQ(record.start_thread, std::this_thread::get_id());
  EXPECT_EQ(host.answer_to(1)["result"],
            start_answer(7, "d\xc3\xa9j\xc3\xa0 \xf0\x9f\x98\x80 \xef\xbf\xbd"));
}

TEST_F(ClientService, SecondStartMakesEveryStepAgainAndCallsTheEntryPointAgain) {
  host.send_later(start_request(1));
  host.send_later(start_request(2));
  serve(recording_entries);
  // Each start repeats all eight calls, so two starts give twice all_steps.size() calls.
  EXPECT_EQ(host.calls.size(), 2 * all_steps.size());
  EXPECT_EQ(record.starts, 2);
  EXPECT_EQ(host.answer_to(2)["result"], start_answer(0, ""));
}

// A tested step that fails: how the host answers it, and the status the start ends with.
struct step_failure_case {
  const char* name;
  const char* method;
  reply answer;
  // The status expected in the start's answer: every broken answer in this suite gives -1, any
  // other failure the step's own negative code.
  int status;
};

void PrintTo(const step_failure_case& c, std::ostream* out) {
  *out << c.name;
}

class TestedStepFailure : public ClientService,
                          public ::testing::WithParamInterface<step_failure_case> {};

TEST_P(TestedStepFailure, EndsTheStartWithItsStatusAndCallsNoEntryPoint) {
  const step_failure_case& c = GetParam();
  host.replies[c.method] = c.answer;
  host.send_later(start_request(1));
  serve(recording_entries);

  const json result = host.answer_to(1)["result"];
  EXPECT_EQ(result["status"], c.status);
  // The reply text must begin with the failed method's name and stay within 80 UTF-16 units, even
  // though error_answer carries a 300-character message.
  const std::string text = result["reply_text"];
  EXPECT_TRUE(text.starts_with(c.method)) << text;
  EXPECT_LE(utf8::utf8to16(text).size(), 80U) << text;
  EXPECT_EQ(host.called_methods().back(), c.method) << "no step after the failed one";
  EXPECT_EQ(record.starts, 0);
}

// Longer than the reply text can hold, so the runtime has to cut it to fit.
const std::string long_message(300, 'm');
reply error_answer() {
  return {reply::kind::error, long_message, {}};
}
// Makes the scripted host send an answer carrying both a result and an error.
reply broken_answer() {
  return {reply::kind::broken, nullptr, {}};
}
reply result_answer(json value) {
  return {reply::kind::result, std::move(value), {}};
}

// Each tested step that refuses has its own code: encoding -2, versions -3, run mode -4,
// compatibility -5. A value of the wrong type counts as a refusal, as the text "1" and "true"
// show, and so do an empty or missing run mode.
INSTANTIATE_TEST_SUITE_P(
    Steps, TestedStepFailure,
    ::testing::Values(
        step_failure_case{"EncodingError", "agree_text_encoding", error_answer(), -2},
        step_failure_case{"EncodingOther", "agree_text_encoding",
                          result_answer({{"encoding", "UTF-16"}}), -2},
        step_failure_case{"EncodingBroken", "agree_text_encoding", broken_answer(), -1},
        step_failure_case{"VersionsError", "agree_versions", error_answer(), -3},
        step_failure_case{"VersionsOther", "agree_versions",
                          result_answer({{"protocol_version", 2}}), -3},
        step_failure_case{"VersionsAsText", "agree_versions",
                          result_answer({{"protocol_version", "1"}}), -3},
        step_failure_case{"VersionsBroken", "agree_versions", broken_answer(), -1},
        step_failure_case{"RunModeError", "get_run_mode", error_answer(), -4},
        step_failure_case{"RunModeEmpty", "get_run_mode", result_answer({{"run_mode", ""}}), -4},
        step_failure_case{"RunModeMissing", "get_run_mode", result_answer(nullptr), -4},
        step_failure_case{"RunModeBroken", "get_run_mode", broken_answer(), -1},
        step_failure_case{"CompatibilityError", "check_compatibility", error_answer(), -5},
        step_failure_case{"Incompatible", "check_compatibility",
                          result_answer({{"compatible", false}}), -5},
        step_failure_case{"CompatibleAsText", "check_compatibility",
                          result_answer({{"compatible", "true"}}), -5},
        step_failure_case{"CompatibilityBroken", "check_compatibility", broken_answer(), -1}),
    [](const ::testing::TestParamInfo<step_failure_case>& info) { return info.param.name; });

struct untested_case {
  const char* name;
  const char* method;
  reply answer;
};

void PrintTo(const untested_case& c, std::ostream* out) {
  *out << c.name;
}

class UntestedStepFailure : public ClientService,
                            public ::testing::WithParamInterface<untested_case> {};

// Word size, language, directories and version text are called but not judged. A failure in any of
// them still lets the start run through all the steps and answer status 0.
TEST_P(UntestedStepFailure, ChangesNothing) {
  host.replies[GetParam().method] = GetParam().answer;
  host.send_later(start_request(1));
  serve();
  EXPECT_EQ(host.called_methods(), all_steps);
  EXPECT_EQ(host.answer_to(1)["result"], start_answer(0, ""));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, UntestedStepFailure,
    ::testing::Values(untested_case{"WordSizeError", "settle_word_size", error_answer()},
                      untested_case{"LanguageBroken", "settle_language", broken_answer()},
                      untested_case{"DirectoriesError", "settle_directories", error_answer()},
                      untested_case{"VersionTextBroken", "get_version_text", broken_answer()}),
    [](const ::testing::TestParamInfo<untested_case>& info) { return info.param.name; });

struct version_text_case {
  const char* name;
  reply answer;
  std::string version_text;  // what the entry point receives
};

void PrintTo(const version_text_case& c, std::ostream* out) {
  *out << c.name;
}

class VersionText : public ClientService,
                    public ::testing::WithParamInterface<version_text_case> {};

TEST_P(VersionText, IsTheHostsOrElseTheMajorVersion) {
  host.replies["get_version_text"] = GetParam().answer;
  host.send_later(start_request(1));
  serve(recording_entries);
  EXPECT_EQ(record.version_text, GetParam().version_text);
}

// Only a string version_text from the host is used, even an empty one. Anything else, including an
// error or a broken answer, falls back to the start's major_version, "11" by default.
INSTANTIATE_TEST_SUITE_P(
    Answers, VersionText,
    ::testing::Values(version_text_case{"Given", result_answer({{"version_text", "Release 12"}}),
                                        "Release 12"},
                      version_text_case{"GivenEmpty", result_answer({{"version_text", ""}}), ""},
                      version_text_case{"Null", result_answer(nullptr), "11"},
                      version_text_case{"NotAText", result_answer({{"version_text", 12}}), "11"},
                      version_text_case{"Error", error_answer(), "11"},
                      version_text_case{"Broken", broken_answer(), "11"}),
    [](const ::testing::TestParamInfo<version_text_case>& info) { return info.param.name; });

struct params_case {
  const char* name;
  json params;
  std::string message;  // empty: accepted
};

void PrintTo(const params_case& c, std::ostream* out) {
  *out << c.name;
}

class StartParams : public ClientService, public ::testing::WithParamInterface<params_case> {};

TEST_P(StartParams, AreRefusedNamingTheFieldBeforeAnyStep) {
  const params_case& c = GetParam();
  host.send_later(start_request(1, c.params));
  serve(recording_entries);
  const json answer = host.answer_to(1);
  // An empty expected message marks a case that must pass every check and get the normal answer.
  if (c.message.empty()) {
    EXPECT_EQ(answer["result"], start_answer(0, ""));
    return;
  }
  // A refusal is an invalid-params error, sent before any host call or entry point.
  EXPECT_EQ(answer["error"]["code"], wire::error_code::invalid_params);
  EXPECT_EQ(answer["error"]["message"], c.message);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(record.starts, 0);
}

// Both helpers take params by value, so each case edits its own copy of start_params().
json without(json params, const char* field) {
  params.erase(field);
  return params;
}

json with(json params, const char* field, json value) {
  params[field] = std::move(value);
  return params;
}

// Ten characters of two bytes each: the limits count characters, not bytes.
const std::string ten_characters = [] {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "\xc3\xa9";
  return text;
}();

// The limits are inclusive: 100 arguments and 10 characters pass, while 101 and 11 are refused.
// The message names the faulty field by its path, and an array element by its index.
INSTANTIATE_TEST_SUITE_P(
    Fields, StartParams,
    ::testing::Values(
        params_case{"None", nullptr,
                    "params: must be an object with arguments, major_version and build_code"},
        params_case{"Array", json::array({1}),
                    "params: must be an object with arguments, major_version and build_code"},
        params_case{"ArgumentsMissing", without(start_params(), "arguments"),
                    "params.arguments: missing"},
        params_case{"ArgumentsNotAnArray", with(start_params(), "arguments", "a b"),
                    "params.arguments: must be an array of strings"},
        params_case{"HundredAndOneArguments", start_params(std::vector<std::string>(101, "a")),
                    "params.arguments: at most 100 texts"},
        params_case{"ArgumentNotAString", with(start_params(), "arguments", json::array({"a", 1})),
                    "params.arguments[1]: must be a string"},
        params_case{"MajorVersionMissing", without(start_params(), "major_version"),
                    "params.major_version: missing"},
        params_case{"MajorVersionNotAString", with(start_params(), "major_version", 11),
                    "params.major_version: must be a string"},
        params_case{"MajorVersionElevenCharacters", start_params({}, "12345678901"),
                    "params.major_version: at most 10 characters"},
        params_case{"BuildCodeMissing", without(start_params(), "build_code"),
                    "params.build_code: missing"},
        params_case{"BuildCodeNull", with(start_params(), "build_code", nullptr),
                    "params.build_code: must be a string"},
        params_case{"BuildCodeElevenCharacters", start_params({}, "11", ten_characters + "x"),
                    "params.build_code: at most 10 characters"},
        params_case{
            "HundredArgumentsAndTenCharacters",
            start_params(std::vector<std::string>(100, "a"), ten_characters, ten_characters), ""},
        params_case{"EmptyTexts", start_params({}, "", ""), ""}),
    [](const ::testing::TestParamInfo<params_case>& info) { return info.param.name; });

// An error of the toolkit other than a type mismatch, as an entry point might raise it.
class other_toolkit_error final : public xthrowable {
 public:
  // The runtime is expected to answer with this text as the error's description.
  [[nodiscard]] std::string_view description() const noexcept override { return "Disk full"; }
  // Answers type lookups for xthrowable and xobject through find_part_among.
  [[nodiscard]] void* find_part(std::string_view type_name) noexcept override {
    return find_part_among<xthrowable, xobject>(this, type_name);
  }
  // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): how many live now
  static inline int alive = 0;
  // alive rises in the constructor and falls in the destructor, so a test can see whether the
  // handler released the error. The destructor is private, so outside code cannot delete the
  // object directly.
  other_toolkit_error() noexcept { ++alive; }
  other_toolkit_error(const other_toolkit_error&) = delete;
  other_toolkit_error& operator=(const other_toolkit_error&) = delete;

 private:
  ~other_toolkit_error() override { --alive; }
};

// Raises the error as a pointer holding one attached reference. EntryPointError then checks
// through alive that the runtime released it.
int start_raising_other_error(int, char**, char*, char*, char16_t*) {
  auto* error = new other_toolkit_error;
  error->xattach();  // the reference the handler takes over
  throw static_cast<xthrowable*>(error);
}

class EntryPointError : public ClientService {
 protected:
  // Serves a start that raises, then a stop, and checks the start's error answer.
  void expect_error_answer(client::entry_points entries, const json& data) {
    host.send_later(start_request(1));
    host.send_later(stop_request(2));
    EXPECT_EQ(serve(entries), client::exit_code::ended);
    const json error = host.answer_to(1)["error"];
    EXPECT_EQ(error["code"], wire::error_code::entry_point_error);
    // The answer's message is the data's description, and data must match in full, wanted_type
    // included.
    EXPECT_EQ(error["message"], data["description"]);
    EXPECT_EQ(error["data"], data);
    EXPECT_EQ(host.answer_to(2)["result"], nullptr) << "serving goes on";
  }
};

TEST_F(EntryPointError, TypeMismatchIsAnsweredWithTheWantedTypeAndReleased) {
  // The session comes from plain_session::create, and the add-in's start then ends in a type
  // mismatch naming the wanted type, as the expected answer states.
  fresh.use_factory(plain_session::create);
  expect_error_answer(client::addin_entry_points, {{"description", "Object type mismatch"},
                                                   {"wanted_type", "wfcSession::WSession"}});
  EXPECT_EQ(pfcGlobal::current_session()->reference_count(), 2)
      << "the error gave back its reference to the session: the toolkit's and this one remain";
}

TEST_F(EntryPointError, OutOfMemoryIsAnswered) {
  // With this factory the add-in's start ends with out of memory, and afterwards no session
  // exists.
  fresh.use_factory(create_session_out_of_memory);
  expect_error_answer(client::addin_entry_points, {{"description", "Out of memory"}});
  EXPECT_FALSE(pfcGlobal::session_exists());
}

TEST_F(EntryPointError, AnyOtherToolkitErrorIsAnsweredAndReleased) {
  expect_error_answer({start_raising_other_error, client::addin_entry_points.stop},
                      {{"description", "Disk full"}});
  EXPECT_EQ(other_toolkit_error::alive, 0);
}

TEST_F(ClientService, StopCallsTheStopEntryPointWhetherOrNotAStartCameBefore) {
  host.send_later(stop_request(1));
  host.send_later(stop_request(2));
  serve(recording_entries);
  EXPECT_EQ(record.stops, 2);
  EXPECT_EQ(host.answer_to(1)["result"], nullptr);
  EXPECT_EQ(host.answer_to(2)["result"], nullptr);
  // Exactly two answers and nothing else: a stop needs no earlier start.
  ASSERT_EQ(host.answers.size(), 2U);
}

TEST_F(ClientService, AfterAStopTheSessionLivesOnAndAStartFailsInTheFirstStepSendingNothing) {
  host.send_later(start_request(1));
  host.send_later(stop_request(2));
  host.send_later(start_request(3));
  serve();

  EXPECT_EQ(host.answer_to(1)["result"]["status"], 0);
  EXPECT_EQ(host.answer_to(2)["result"], nullptr);
  const json restart = host.answer_to(3)["result"];
  // After the stop the runtime sends nothing more to the host. The second start therefore fails in
  // its first step with -1, and the host sees only the first start's calls.
  EXPECT_EQ(restart["status"], -1);
  EXPECT_TRUE(restart["reply_text"].get<std::string>().starts_with("agree_text_encoding"));
  EXPECT_EQ(host.calls.size(), all_steps.size()) << "only the first start reached the host";
  EXPECT_TRUE(pfcGlobal::session_exists());
}

TEST_F(ClientService, HostRequestIsServedNestedWhileAStepWaits) {
  // While the start waits for settle_directories, the host first sends a stop with id "nested".
  // That stop is served and answered before the step's own answer is read.
  host.replies["settle_directories"].nested_first = {stop_request("nested")};
  host.send_later(start_request(1));
  serve(recording_entries);

  ASSERT_EQ(host.answers.size(), 2U);
  EXPECT_EQ(host.answers[0]["id"], "nested") << "answered inside the start";
  EXPECT_EQ(record.stops, 1);
  // The stop ended the calls to the host: the next tested step fails at once.
  EXPECT_EQ(host.answers[1]["result"]["status"], -1);
  EXPECT_EQ(host.called_methods().back(), "settle_directories");
  EXPECT_EQ(record.starts, 0);
}

struct ending_case {
  const char* name;
  std::vector<json> script;
  std::vector<json> answers;  // what the runtime sends back besides the start's answer
};

void PrintTo(const ending_case& c, std::ostream* out) {
  *out << c.name;
}

class Ending : public ClientService, public ::testing::WithParamInterface<ending_case> {};

TEST_P(Ending, EndsServingCleanlyWithoutTheStopEntryPoint) {
  host.send_later(start_request(1));
  for (const json& m : GetParam().script) host.send_later(m);
  // Each way of ending stops serving before the queued stop is read, and still returns ended. An
  // exit with an id is answered with a null result; a notification or the end of input adds no
  // answer.
  EXPECT_EQ(serve(recording_entries), client::exit_code::ended);

  ASSERT_GE(host.answers.size(), 1U);
  EXPECT_EQ(host.answers[0]["result"], start_answer(0, ""));
  EXPECT_EQ(std::vector<json>(host.answers.begin() + 1, host.answers.end()), GetParam().answers);
  EXPECT_EQ(record.stops, 0) << "the stop request after the end is not served";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Ending,
    ::testing::Values(ending_case{"ExitWithId",
                                  {host_request("x", "exit"), stop_request(2)},
                                  {json{{"jsonrpc", "2.0"}, {"id", "x"}, {"result", nullptr}}}},
                      ending_case{
                          "ExitNotification", {host_request(nullptr, "exit"), stop_request(2)}, {}},
                      ending_case{"EndOfInput", {}, {}}),
    [](const ::testing::TestParamInfo<ending_case>& info) { return info.param.name; });

TEST_F(ClientService, ExitWhileAStepWaitsEndsTheStartWithoutTheEntryPoint) {
  host.replies["get_version_text"].nested_first = {host_request(nullptr, "exit")};
  host.send_later(start_request(1));
  EXPECT_EQ(serve(), client::exit_code::ended);
  // The exit arrives while get_version_text waits, so the start itself is never answered.
  EXPECT_TRUE(host.answers.empty());
  EXPECT_FALSE(pfcGlobal::session_exists()) << "the start entry point was not called";
}

struct broken_input_case {
  const char* name;
  std::string input;
  // Passed to memory_source; the ReadFailure case sets it with empty input and expects io_failure.
  bool fail_at_end;
  int exit_code;
};

void PrintTo(const broken_input_case& c, std::ostream* out) {
  *out << c.name;
}

class BrokenInput : public ::testing::TestWithParam<broken_input_case> {};

TEST_P(BrokenInput, EndsServingWithItsExitCodeAndALine) {
  memory_source source(GetParam().input, 1 << 20, GetParam().fail_at_end);
  memory_sink sink;
  std::ostringstream diagnostics;
  // Both kinds must return their own exit code and write something to diagnostics.
  EXPECT_EQ(client::serve_connection(source, sink, diagnostics), GetParam().exit_code);
  EXPECT_FALSE(diagnostics.str().empty());
}

// A Content-Length that is not a number is out of step; an empty input whose read fails is an I/O
// failure.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BrokenInput,
    ::testing::Values(broken_input_case{"HeaderOutOfStep", "Content-Length: x\r\n\r\n", false,
                                        client::exit_code::out_of_step},
                      broken_input_case{"ReadFailure", "", true, client::exit_code::io_failure}),
    [](const ::testing::TestParamInfo<broken_input_case>& info) { return info.param.name; });

}  // namespace
