/*
 * Tests wire::parse_message and the encode_* functions. parse_message turns a frame body into a
 * wire::message variant holding a request, an answer or a bad_message. A request without an id is
 * a notification, and an answer's outcome is either a json result or an rpc_error. A table of bad
 * bodies checks, for each, the error code, a fragment of the message, whether it may be answered,
 * and the id recovered from it. A second table checks that each encoder writes exactly the compact
 * dump of a hand-written envelope. The remaining tests cover the nesting limit, round trips
 * through the parser, and invalid UTF-8.
 */
#include "wire/message.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using wire::json;

// std::get throws when the parse gives another kind of message, so a wrong kind fails the test.
TEST(MessageParsing, RequestNotificationAndAnswers) {
  const auto req = std::get<wire::request>(
      wire::parse_message(R"({"jsonrpc":"2.0","id":7,"method":"m","params":{"a":[1]}})"));
  EXPECT_EQ(req.id, 7);
  EXPECT_EQ(req.method, "m");
  EXPECT_EQ(req.params, json::parse(R"({"a":[1]})"));
  EXPECT_FALSE(req.is_notification());

  const auto note =
      std::get<wire::request>(wire::parse_message(R"({"jsonrpc":"2.0","method":"exit"})"));
  EXPECT_TRUE(note.is_notification());
  // A message without "params" reads as null params, not as an empty object or array.
  EXPECT_TRUE(note.params.is_null());

  const auto result =
      std::get<wire::answer>(wire::parse_message(R"({"jsonrpc":"2.0","id":"x","result":null})"));
  EXPECT_EQ(result.id, "x");
  EXPECT_TRUE(std::get<json>(result.outcome).is_null());

  const auto error = std::get<wire::answer>(wire::parse_message(
      R"({"jsonrpc":"2.0","id":3,"error":{"code":-5,"message":"no","data":{"d":1}}})"));
  // An error answer keeps its code, message and optional data.
  const auto& failure = std::get<wire::rpc_error>(error.outcome);
  EXPECT_EQ(failure.code, -5);
  EXPECT_EQ(failure.message, "no");
  EXPECT_EQ(failure.data, json::parse(R"({"d":1})"));
}

struct bad_case {
  const char* name;
  std::string body;
  int code;
  const char* message_part;  // the answer names what is wrong
  // False for broken answers: an answer is never answered back, even when it is invalid.
  bool answerable;
  // The id recovered from the bad message, or null when there is none or it is not usable (an
  // object or a fraction).
  json id;
};

void PrintTo(const bad_case& c, std::ostream* out) {
  *out << c.name;
}

class BadMessage : public ::testing::TestWithParam<bad_case> {};

TEST_P(BadMessage, IsRefusedWithACodeThatSaysWhy) {
  const bad_case& c = GetParam();
  const wire::message parsed = wire::parse_message(c.body);
  // get_if returns nullptr when the body was parsed as a request or an answer, and the ASSERT then
  // stops the case.
  const auto* bad = std::get_if<wire::bad_message>(&parsed);
  ASSERT_NE(bad, nullptr) << c.body;
  EXPECT_EQ(bad->error.code, c.code);
  EXPECT_NE(bad->error.message.find(c.message_part), std::string::npos) << bad->error.message;
  EXPECT_EQ(bad->answerable, c.answerable);
  EXPECT_EQ(bad->id, c.id);
}

constexpr int parse_error = wire::error_code::parse_error;
constexpr int invalid = wire::error_code::invalid_request;

// A valid id is kept even when another field is wrong, as in WrongVersion and ParamsAString, so
// the refusal can go to the right request. A number beyond double range such as 1e400 is a
// parse_error, not invalid_request. NestedTooDeep puts 65 nested arrays inside the id, one more
// array level than NestingUpToTheLimitIsRead allows in params.
INSTANTIATE_TEST_SUITE_P(
    Envelope, BadMessage,
    ::testing::Values(
        bad_case{"NotJson", "{\"jsonrpc\":", parse_error, "not valid JSON", true, nullptr},
        bad_case{"Empty", "", parse_error, "not valid JSON", true, nullptr},
        bad_case{"NotAnObject", "[1,2]", invalid, "JSON object", true, nullptr},
        bad_case{"NeitherRequestNorAnswer", R"({"jsonrpc":"2.0","id":1})", invalid, "method", true,
                 nullptr},
        bad_case{"WrongVersion", R"({"jsonrpc":"1.0","id":1,"method":"m"})", invalid, "jsonrpc",
                 true, 1},
        bad_case{"MethodNotAString", R"({"jsonrpc":"2.0","id":1,"method":5})", invalid, "method",
                 true, 1},
        bad_case{"IdAnObject", R"({"jsonrpc":"2.0","id":{},"method":"m"})", invalid, "id", true,
                 nullptr},
        bad_case{"IdAFraction", R"({"jsonrpc":"2.0","id":1.5,"method":"m"})", invalid, "id", true,
                 nullptr},
        bad_case{"ParamsAString", R"({"jsonrpc":"2.0","id":"a","method":"m","params":"p"})",
                 invalid, "params", true, "a"},
        bad_case{"NumberOutOfRange", R"({"jsonrpc":"2.0","id":1,"method":"m","params":[1e400]})",
                 parse_error, "out of range", true, nullptr},
        bad_case{"AnswerErrorCodeBeyondAnInt",
                 R"({"jsonrpc":"2.0","id":2,"error":{"code":4294967296,"message":"m"}})", invalid,
                 "integer code", false, 2},
        bad_case{"NestedTooDeep",
                 R"({"jsonrpc":"2.0","id":[)" + std::string(64, '[') + std::string(65, ']') + "}",
                 invalid, "deeper than 64", true, nullptr},
        bad_case{"AnswerWithBoth", R"({"jsonrpc":"2.0","id":2,"result":1,"error":{}})", invalid,
                 "exactly one", false, 2},
        bad_case{"AnswerErrorWithoutCode", R"({"jsonrpc":"2.0","id":2,"error":{"message":"m"}})",
                 invalid, "integer code", false, 2}),
    [](const ::testing::TestParamInfo<bad_case>& info) { return info.param.name; });

TEST(MessageParsing, NestingUpToTheLimitIsRead) {
  // With the enclosing object counted, these max_nesting_depth - 1 arrays reach max_nesting_depth
  // levels, the deepest that is read.
  const std::string deep =
      std::string(wire::max_nesting_depth - 1, '[') + std::string(wire::max_nesting_depth - 1, ']');
  const auto req = std::get<wire::request>(
      wire::parse_message(R"({"jsonrpc":"2.0","id":1,"method":"m","params":)" + deep + "}"));
  EXPECT_TRUE(req.params.is_array());
}

TEST(MessageEncoding, RoundTripsThroughTheParser) {
  // Whatever the encoders write must parse back to the same id, method and params, with multi-byte
  // UTF-8 intact.
  const auto req = std::get<wire::request>(
      wire::parse_message(wire::encode_request(4, "agree", json{{"x", "\xc3\xa9"}})));
  EXPECT_EQ(req.id, 4);
  EXPECT_EQ(req.params["x"], "\xc3\xa9");

  const auto note =
      std::get<wire::request>(wire::parse_message(wire::encode_notification("exit", nullptr)));
  EXPECT_TRUE(note.is_notification());
  EXPECT_TRUE(note.params.is_null());

  const auto failed = std::get<wire::answer>(wire::parse_message(
      wire::encode_error("i", {wire::error_code::invalid_params, "params.x: missing", nullptr})));
  EXPECT_EQ(std::get<wire::rpc_error>(failed.outcome).message, "params.x: missing");
}

// The envelopes are written by hand: each must be the compact JSON the library itself would dump.
struct encoding_case {
  const char* name;
  std::string encoded;
  json envelope;
};

void PrintTo(const encoding_case& c, std::ostream* out) {
  *out << c.name;
}

class EnvelopeBytes : public ::testing::TestWithParam<encoding_case> {};

TEST_P(EnvelopeBytes, AreTheCompactDumpOfTheEnvelope) {
  // The strings are compared byte for byte, so spacing, key order and escaping must all match
  // dump().
  EXPECT_EQ(GetParam().encoded, GetParam().envelope.dump());
}

// The cases cover these points. Quotes and backslashes in ids and method names are escaped. A tab
// is escaped, and an invalid byte becomes U+FFFD (written \xef\xbf\xbd). Ids up to UINT64_MAX and
// negative ids stay exact. Results may be zero, null or objects with empty strings.
INSTANTIATE_TEST_SUITE_P(
    Encoding, EnvelopeBytes,
    ::testing::Values(
        encoding_case{"RequestWithParams",
                      wire::encode_request(4, "agree", json{{"x", "\xc3\xa9"}, {"a", {1, 2}}}),
                      {{"jsonrpc", "2.0"},
                       {"id", 4},
                       {"method", "agree"},
                       {"params", {{"x", "\xc3\xa9"}, {"a", {1, 2}}}}}},
        encoding_case{"RequestWithoutParams",
                      wire::encode_request("s\"1", "m\\n", nullptr),
                      {{"jsonrpc", "2.0"}, {"id", "s\"1"}, {"method", "m\\n"}}},
        encoding_case{"Notification",
                      wire::encode_notification("exit", json::array({true})),
                      {{"jsonrpc", "2.0"}, {"method", "exit"}, {"params", {true}}}},
        encoding_case{"MethodToEscape",
                      wire::encode_notification("tab\there\x7f\xc3\xa9\xff", nullptr),
                      {{"jsonrpc", "2.0"}, {"method", "tab\there\x7f\xc3\xa9\xef\xbf\xbd"}}},
        encoding_case{"LargestId",
                      wire::encode_request(UINT64_MAX, "m", nullptr),
                      {{"jsonrpc", "2.0"}, {"id", UINT64_MAX}, {"method", "m"}}},
        encoding_case{"NegativeId",
                      wire::encode_result(-5, 0),
                      {{"jsonrpc", "2.0"}, {"id", -5}, {"result", 0}}},
        encoding_case{
            "Result",
            wire::encode_result(7, {{"status", 0}, {"reply_text", ""}}),
            {{"jsonrpc", "2.0"}, {"id", 7}, {"result", {{"status", 0}, {"reply_text", ""}}}}},
        encoding_case{"NullResult",
                      wire::encode_result(1, nullptr),
                      {{"jsonrpc", "2.0"}, {"id", 1}, {"result", nullptr}}}),
    [](const ::testing::TestParamInfo<encoding_case>& info) { return info.param.name; });

TEST(MessageEncoding, InvalidUtf8InAStringIsReplacedNotThrown) {
  // The invalid byte is replaced inside encode_result, so encoding never throws on bad text.
  const std::string body = wire::encode_result(1, json("bad \xff byte"));
  const auto reply = std::get<wire::answer>(wire::parse_message(body));
  EXPECT_EQ(std::get<json>(reply.outcome), "bad \xef\xbf\xbd byte");
}

}  // namespace
