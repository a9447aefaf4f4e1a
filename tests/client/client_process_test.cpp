// The client programs and the shared library in processes of their own: what loading, serving,
// unloading and the end of the process do to the session object. The programs are this build's,
// or another build's as the environment names them (tests/support/client_programs.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "tests/support/child_process.h"
#include "tests/support/client_programs.h"
#include "tests/support/memory_stream.h"
#include "toolkit/client/exit_codes.h"
#include "wire/framing.h"
#include "wire/message.h"

namespace {

using wire::json;

// A host's input, written ahead: the runtime numbers its calls 1, 2, ..., so the answers to every
// start step can follow the start request in the order they will be asked for.
class host_input {
 public:
  // `id` is the start request's own id, chosen by the test, and it is separate from the runtime's
  // call ids, which the answers below carry.
  host_input& start(json id) {
    add({{"jsonrpc", "2.0"},
         {"id", std::move(id)},
         {"method", "user_initialize"},
         {"params",
          {{"arguments", json::array({"addin"})},
           {"major_version", "11"},
           {"build_code", "M030"}}}});
    // One answer per start step, in host::start_step's order, with the three settle steps answered
    // null; the ids run on from next_call_id_, so a second start() would answer calls 9 to 16.
    for (const json& result : std::vector<json>{{{"encoding", "UTF-8"}},
                                                {{"protocol_version", 1}},
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                {{"run_mode", "interactive"}},
                                                {{"compatible", true}},
                                                {{"version_text", "Release 11.0"}}})
      add({{"jsonrpc", "2.0"}, {"id", next_call_id_++}, {"result", result}});
    return *this;
  }
  // A null id leaves the id out, which makes the message a JSON-RPC notification that gets no
  // answer; the exit below is one.
  host_input& request(json id, const char* method) {
    json message{{"jsonrpc", "2.0"}, {"method", method}};
    if (!id.is_null()) message["id"] = std::move(id);
    add(message);
    return *this;
  }
  host_input& raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
  }
  [[nodiscard]] const std::string& bytes() const { return bytes_; }

 private:
  // Each message is dumped compactly and framed, so bytes_ is a run of frames that the runtime
  // reads in order.
  void add(const json& message) { bytes_ += wire::encode_frame(message.dump()); }
  std::string bytes_;
  int next_call_id_ = 1;
};

// The runtime's answers to the host's requests in `output`, skipping its calls.
std::vector<json> answers_in(const std::string& output) {
  memory_source written(output);
  wire::frame_reader reader(written);
  std::vector<json> answers;
  // Reads until the reader reports something other than a body, such as end of input; a message
  // with a method is one of the runtime's calls to the host, so only the messages without one are
  // answers.
  for (wire::frame f = reader.next(); f.status == wire::frame_status::body; f = reader.next()) {
    json message = json::parse(f.body);
    if (!message.contains("method")) answers.push_back(std::move(message));
  }
  return answers;
}

// How long a child may run before it counts as hung: the clients' own wait, many times over.
int child_seconds() {
  // A client timeout of 0.3 s gives 1.8 s, which is rounded up to 2; rounding up keeps a short
  // timeout from giving 0 seconds.
  return static_cast<int>(
      std::chrono::ceil<std::chrono::seconds>(6 * client_programs::client_timeout()).count());
}

child_result run(const std::vector<std::string>& command, const host_input& input) {
  return run_child(command, input.bytes(), child_seconds());
}

// library_lifetime_probe with the testing library, as ADDIN_LIFETIME_PROBE_COMMAND names them
// (else the ones built with the tests), ending as `ending` says.
child_result probe(const char* ending, const host_input& input) {
  std::vector<std::string> command = host::command_from_environment(
      "ADDIN_LIFETIME_PROBE_COMMAND", {BUILT_LIFETIME_PROBE, BUILT_TESTING_LIBRARY});
  // The probe takes the library as its first argument and the ending as its second, so the ending
  // goes last.
  command.emplace_back(ending);
  return run(command, input);
}

// A library of the system that is not the add-in: ADDIN_FOREIGN_LIBRARY, else the C library.
std::string foreign_library() {
  const char* name = std::getenv("ADDIN_FOREIGN_LIBRARY");
  // An unset variable and an empty one both fall back to the C library.
  return name != nullptr && *name != '\0' ? name : "libc.so.6";
}

TEST(ClientProcess, LoadingAndUnloadingWithoutARequestCreatesNoSession) {
  // With no input the runtime meets end of input at once and serving returns 0; no session line
  // appears, since no start was served.
  const child_result r = probe("unload", host_input());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.errors, "serving ended (0)\nlibrary unloaded\n");
  EXPECT_EQ(r.output, "");
}

TEST(ClientProcess, SessionOfAStartEndsWhenTheLibraryIsUnloaded) {
  const child_result r = probe("unload", host_input().start(1).request(2, "user_CallTerminate"));
  EXPECT_EQ(r.errors,
            "session created\nstop entry point called\nserving ended (0)\nsession ended\n"
            "library unloaded\n")
      << "the stop leaves the session alive until the unload";
  const std::vector<json> answers = answers_in(r.output);
  // Two answers: the start's, which is checked below, and the stop's.
  ASSERT_EQ(answers.size(), 2U);
  EXPECT_EQ(answers[0]["result"], json({{"status", 0}, {"reply_text", ""}}));
}

TEST(ClientProcess, SessionOfAStartEndsAtTheProcessEndWhenTheLibraryStaysLoaded) {
  // The probe calls exit() without unloading the library, so the session's end is traced at the
  // process end, after the probe's last line.
  const child_result r = probe("keep", host_input().start(1));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.errors,
            "session created\nserving ended (0)\nending with the library loaded\n"
            "session ended\n");
}

TEST(ClientProcess, ExitRequestEndsAtOnceWithoutServingWhatFollows) {
  const child_result r =
      run(client_programs::test_client_command({"--trace-session"}),
          host_input().start(1).request(nullptr, "exit").request(2, "user_CallTerminate"));
  // The exit notification ends the client with its ended code; the queued stop is never served,
  // and the session still ends with the process.
  EXPECT_EQ(r.exit_code, client::exit_code::ended);
  EXPECT_EQ(r.errors, "session created\nsession ended\n");
  EXPECT_EQ(answers_in(r.output).size(), 1U) << "the stop after the exit got no answer";
}

struct session_kind_case {
  const char* kind;
  json error_data;
  std::string trace;
};

void PrintTo(const session_kind_case& c, std::ostream* out) {
  *out << c.kind;
}

class SessionKind : public ::testing::TestWithParam<session_kind_case> {};

TEST_P(SessionKind, StartErrorIsAnsweredAndTheClientServesOn) {
  const session_kind_case& c = GetParam();
  // A start whose session is of kind c.kind must fail with an entry-point error that carries the
  // toolkit error's details, and the stop after it must still get its null result, which shows
  // that the client goes on serving.
  const child_result r =
      run(client_programs::test_client_command({"--session", c.kind, "--trace-session"}),
          host_input().start(1).request(2, "user_CallTerminate"));
  EXPECT_EQ(r.exit_code, client::exit_code::ended) << r.errors;
  EXPECT_EQ(r.errors, c.trace);
  const std::vector<json> answers = answers_in(r.output);
  ASSERT_EQ(answers.size(), 2U);
  EXPECT_EQ(answers[0]["error"]["code"], wire::error_code::entry_point_error);
  EXPECT_EQ(answers[0]["error"]["data"], c.error_data);
  EXPECT_EQ(answers[1]["result"], nullptr);
}

// A plain session is created and ends after the stop; with out-of-memory no session is made, so
// only the stop is traced.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SessionKind,
    ::testing::Values(
        session_kind_case{
            "plain",
            {{"description", "Object type mismatch"}, {"wanted_type", "wfcSession::WSession"}},
            "session created\nstop entry point called\nsession ended\n"},
        session_kind_case{
            "out-of-memory", {{"description", "Out of memory"}}, "stop entry point called\n"}),
    [](const ::testing::TestParamInfo<session_kind_case>& info) {
      // gtest allows only letters, digits and underscores in a test name, so the hyphenated kind
      // gets a name of its own.
      return std::string(info.param.kind) == "plain" ? "Plain" : "OutOfMemory";
    });

TEST(ClientProgram, ServesAStartWithTheLibraryBesideIt) {
  // A string id works as well as a number; with no stop queued, the start's answer is the only
  // one.
  const child_result r = run(client_programs::client_command(), host_input().start("s"));
  EXPECT_EQ(r.exit_code, client::exit_code::ended) << r.errors;
  const std::vector<json> answers = answers_in(r.output);
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_EQ(answers[0]["result"]["status"], 0);
}

enum class program { client, test_client };

struct failure_case {
  const char* name;
  program which;
  std::vector<std::string> options;
  std::string input;
  int exit_code;
  std::string error_mentions;
  child_output output = child_output::collect;
};

void PrintTo(const failure_case& c, std::ostream* out) {
  *out << c.name;
}

class ClientFailure : public ::testing::TestWithParam<failure_case> {};

TEST_P(ClientFailure, EndsWithItsExitCodeAndALineOnStandardError) {
  const failure_case& c = GetParam();
  // Only the test client takes --session; every other case runs the client program.
  std::vector<std::string> command = c.which == program::client
                                         ? client_programs::client_command()
                                         : client_programs::test_client_command();
  command.insert(command.end(), c.options.begin(), c.options.end());
  // c.output lets a case start the child with its output closed, so that the child's first write
  // fails.
  const child_result r = run_child(command, c.input, child_seconds(), c.output);
  EXPECT_EQ(r.exit_code, c.exit_code);
  // Without regard to case: the systems' texts differ in it ("Broken pipe", "Pipe not connected").
  const auto mentioned = std::search(
      r.errors.begin(), r.errors.end(), c.error_mentions.begin(), c.error_mentions.end(),
      [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
  EXPECT_NE(mentioned, r.errors.end()) << r.errors;
}

// HeaderOutOfStep gives a length that is not a number; OutputClosed leaves the client nowhere to
// write; LibraryMissing names a file that is not there; NotTheAddinLibrary loads a library without
// the serving entry point, and the message names that entry point; UnknownOption and
// UnknownSessionKind pass values the programs do not take.
INSTANTIATE_TEST_SUITE_P(Ways, ClientFailure,
                         ::testing::Values(failure_case{"HeaderOutOfStep",
                                                        program::client,
                                                        {},
                                                        "Content-Length: many\r\n\r\n",
                                                        client::exit_code::out_of_step,
                                                        "Content-Length"},
                                           // The reason names the pipe, on Windows too (where the C
                                           // runtime's errno alone would say "Invalid argument").
                                           failure_case{"OutputClosed",
                                                        program::client,
                                                        {},
                                                        host_input().start(1).bytes(),
                                                        client::exit_code::io_failure,
                                                        "pipe",
                                                        child_output::closed},
                                           failure_case{"LibraryMissing",
                                                        program::client,
                                                        {"--library", "/no/such/library.so"},
                                                        "",
                                                        client::exit_code::cannot_start,
                                                        "/no/such/library.so"},
                                           failure_case{"NotTheAddinLibrary",
                                                        program::client,
                                                        {"--library", foreign_library()},
                                                        "",
                                                        client::exit_code::cannot_start,
                                                        "toolkit_serve_requests"},
                                           failure_case{"UnknownOption",
                                                        program::client,
                                                        {"--verbose"},
                                                        "",
                                                        client::exit_code::cannot_start,
                                                        "usage: toolkit_client"},
                                           failure_case{"UnknownSessionKind",
                                                        program::test_client,
                                                        {"--session", "odd"},
                                                        "",
                                                        client::exit_code::cannot_start,
                                                        "odd"}),
                         [](const ::testing::TestParamInfo<failure_case>& info) {
                           return info.param.name;
                         });

}  // namespace
