// Input no well-behaved host sends, written straight to the real client: each message it can
// still read is answered with its error and serving goes on; a header it cannot read ends it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/e2e/client_under_test.h"
#include "tests/e2e/raw_peer.h"

namespace {

using wire::json;

// Wraps params in a start request with id 7, the id the cases expect back on the error.
std::string start_body(json params) {
  return json{{"jsonrpc", "2.0"}, {"id", 7}, {"method", "user_initialize"}, {"params", params}}
      .dump();
}

// These params pass every check; start_params_with changes one field so a case breaks only that
// field.
json good_start_params() {
  return {{"arguments", {"a"}}, {"major_version", "11"}, {"build_code", "B1"}};
}

json start_params_with(const char* field, json value) {
  json params = good_start_params();
  params[field] = std::move(value);
  return params;
}

// One message the client answers with an error, along with the answer the case expects.
struct input_case {
  const char* name;
  std::string body;
  int code;                // the error the client answers with
  json id;                 // the id of that answer
  std::string in_message;  // a part of the error's message
};

void PrintTo(const input_case& c, std::ostream* out) {
  *out << c.name;
}

class BadInput : public ::testing::TestWithParam<input_case> {
 protected:
  void TearDown() override {
    // Prints the client's captured standard error only after a failure, so a failing case shows
    // what the client wrote.
    if (HasFailure()) std::cout << "--- client's standard error\n" << errors_.text() << "---\n";
  }
  captured_errors errors_;
};

TEST_P(BadInput, IsAnsweredWithItsErrorAndServingGoesOn) {
  const input_case& c = GetParam();
  // Starts the client from client_command, with its standard error going to the descriptor errors_
  // captures.
  e2e::raw_peer client(e2e::client_command(), errors_.fd());
  client.send(c.body);
  const json answer = client.receive();
  // A null id is expected where the client could not read an id at all: invalid JSON, a body that
  // is not an object, or an oversized body.
  EXPECT_EQ(answer["id"], c.id);
  EXPECT_EQ(answer["error"]["code"], c.code) << answer;
  EXPECT_NE(answer["error"]["message"].get<std::string>().find(c.in_message), std::string::npos)
      << answer;

  // No call to the host came first (it would have arrived instead of the answer), and the next
  // request is served.
  client.send(R"({"jsonrpc":"2.0","id":"after","method":"user_CallTerminate"})");
  EXPECT_EQ(client.receive(), (json{{"jsonrpc", "2.0"}, {"id", "after"}, {"result", nullptr}}));
  // Exit status 0 shows the bad message did not end the client.
  EXPECT_TRUE(client.finish().exited_with(0));
}

// The codes are JSON-RPC's: -32700 parse error, -32600 invalid request, -32601 unknown method,
// -32602 invalid params. A body one byte over wire::max_body_size is refused as an invalid
// request.
INSTANTIATE_TEST_SUITE_P(
    Messages, BadInput,
    ::testing::Values(
        input_case{"InvalidJson", R"({"jsonrpc":"2.0","id":1,"method":)", -32700, nullptr, ""},
        input_case{"NotAnObject", "[1,2]", -32600, nullptr, ""},
        input_case{"NoJsonrpc", R"({"id":2,"method":"user_CallTerminate"})", -32600, 2, "jsonrpc"},
        input_case{"MethodNotAString", R"({"jsonrpc":"2.0","id":3,"method":5})", -32600, 3,
                   "method"},
        input_case{"UnknownMethod", R"({"jsonrpc":"2.0","id":4,"method":"user_Launch"})", -32601, 4,
                   "user_Launch"},
        input_case{"StartWithoutParams", R"({"jsonrpc":"2.0","id":7,"method":"user_initialize"})",
                   -32602, 7, "params"},
        input_case{
            "HundredAndOneArguments",
            start_body(start_params_with("arguments", json(std::vector<std::string>(101, "a")))),
            -32602, 7, "params.arguments"},
        input_case{"ElevenCharacterMajorVersion",
                   start_body(start_params_with("major_version", "12345678901")), -32602, 7,
                   "params.major_version"},
        input_case{"ElevenCharacterBuildCode",
                   start_body(start_params_with("build_code", "B1234567890")), -32602, 7,
                   "params.build_code"},
        input_case{"ArgumentsNotAnArray", start_body(start_params_with("arguments", "a b")), -32602,
                   7, "params.arguments"},
        input_case{"ArgumentNotAString", start_body(start_params_with("arguments", {"a", 2})),
                   -32602, 7, "params.arguments"},
        input_case{"MajorVersionNotAString", start_body(start_params_with("major_version", 11)),
                   -32602, 7, "params.major_version"},
        input_case{
            "BuildCodeMissing",
            start_body(json::object({{"arguments", json::array()}, {"major_version", "11"}})),
            -32602, 7, "params.build_code"},
        input_case{"OversizedBody", std::string(wire::max_body_size + 1, ' '), -32600, nullptr,
                   "over the limit"}),
    [](const ::testing::TestParamInfo<input_case>& info) { return info.param.name; });

// Bytes that break the framing header itself, so the client has no message to answer.
struct header_case {
  const char* name;
  std::string bytes;
  std::string named;  // what the client's line on standard error names
};

void PrintTo(const header_case& c, std::ostream* out) {
  *out << c.name;
}

class BadHeader : public ::testing::TestWithParam<header_case> {};

// Nothing is answered here; the test waits for the client to end, then looks for the named problem
// in its standard error.
TEST_P(BadHeader, EndsTheClientWithExitCodeTwoAndALineNamingTheProblem) {
  captured_errors errors;
  e2e::raw_peer client(e2e::client_command(), errors.fd());
  client.send_bytes(GetParam().bytes);
  EXPECT_TRUE(client.finish().exited_with(2));
  EXPECT_NE(errors.text().find(GetParam().named), std::string::npos) << errors.text();
}

// A 2000-byte line is expected to exceed the client's header-line limit, and a header without
// Content-Length is refused even though a body follows.
INSTANTIATE_TEST_SUITE_P(
    Headers, BadHeader,
    ::testing::Values(
        header_case{"LengthNotANumber", "Content-Length: ten\r\n\r\n0123456789", "Content-Length"},
        header_case{"NoLength", "Content-Type: json\r\n\r\n{}", "Content-Length"},
        header_case{"LineTooLong", std::string(2000, 'X') + "\r\n\r\n", "header line longer"}),
    [](const ::testing::TestParamInfo<header_case>& info) { return info.param.name; });

}  // namespace
