/*
 * Tests wire::endpoint against a scripted peer: the input is a string of frames handed out 5 bytes
 * per read, and every byte the endpoint writes lands in a memory_sink. The sink's bytes are then
 * split back into frames and parsed, so each test checks whole messages. The usual order is
 * open(), then any add_handler calls, then serve() or call(), then sent(), serve_end, end_reason()
 * or the diagnostics text. The helpers build JSON-RPC 2.0 envelopes whose key sets match what the
 * endpoint sends, so whole messages can be compared with EXPECT_EQ.
 */
#include "wire/endpoint.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/memory_stream.h"

namespace {

using wire::call_outcome;
using wire::json;
using wire::serve_end;

// Frames each message in turn and joins them, so one input string carries several messages back to
// back.
std::string frames(const std::vector<json>& messages) {
  std::string bytes;
  for (const json& m : messages) bytes += wire::encode_frame(m.dump());
  return bytes;
}

// "params" is left out when null, so request(1, "ask") has no params key, while request(1, "ask",
// {{"q", 1}}) matches the request call() sends.
json request(json id, const char* method, json params = nullptr) {
  json m{{"jsonrpc", "2.0"}, {"id", std::move(id)}, {"method", method}};
  if (!params.is_null()) m["params"] = std::move(params);
  return m;
}

// Has no id, so the endpoint must not answer it; the first test sends two of these and expects no
// answer to either.
json notification(const char* method) {
  return {{"jsonrpc", "2.0"}, {"method", method}};
}
json result(json id, json value) {
  return {{"jsonrpc", "2.0"}, {"id", std::move(id)}, {"result", std::move(value)}};
}

// An endpoint fed with scripted input from its peer, recording what it sends.
class EndpointTest : public ::testing::Test {
 protected:
  // Five-byte reads split every frame header across several reads, so the endpoint is also tested
  // against short reads.
  void feed(std::string bytes) { source_ = std::make_unique<memory_source>(std::move(bytes), 5); }
  // The "echo" handler returns its params unchanged, so a request without params gets a null
  // result (as in the first test). Call this before add_handler, since it replaces the endpoint.
  wire::endpoint& open(std::string bytes) {
    feed(std::move(bytes));
    endpoint_ = std::make_unique<wire::endpoint>(*source_, sink_, diagnostics_);
    endpoint_->add_handler("echo", [](const json& params) { return params; });
    return *endpoint_;
  }

  // Every message the endpoint sent, parsed.
  std::vector<json> sent() {
    // Reads the sink's bytes back with the same frame reader the endpoint uses, stopping at the
    // first status other than body.
    memory_source written(sink_.written);
    wire::frame_reader reader(written);
    std::vector<json> messages;
    for (wire::frame f = reader.next(); f.status == wire::frame_status::body; f = reader.next())
      messages.push_back(json::parse(f.body));
    return messages;
  }

  std::unique_ptr<memory_source> source_;
  memory_sink sink_;
  std::ostringstream diagnostics_;
  // Declared last, so it is destroyed before the source, sink and stream that were passed to its
  // constructor.
  std::unique_ptr<wire::endpoint> endpoint_;
};

// Seven messages go in and five answers come out. The two notifications are not answered, even the
// one naming an unknown method. The "s" request echoes no params and so gets a null result. Text
// that is not JSON gets parse_error with a null id. Valid JSON with an id but no method gets
// invalid_request. When the input runs out, serve() returns end_of_input.
TEST_F(EndpointTest, ServesRequestsAndAnswersEachBadOneWithItsCode) {
  wire::endpoint& ep =
      open(frames({request(1, "echo", {{"a", 1}}), notification("echo"), request(2, "nothing"),
                   notification("nothing"), request("s", "echo")}) +
           wire::encode_frame("{not json") + wire::encode_frame(R"({"jsonrpc":"2.0","id":9})"));
  EXPECT_EQ(ep.serve(), serve_end::end_of_input);
  const std::vector<json> out = sent();
  ASSERT_EQ(out.size(), 5U);
  EXPECT_EQ(out[0], result(1, {{"a", 1}}));
  EXPECT_EQ(out[1]["id"], 2);
  EXPECT_EQ(out[1]["error"]["code"], wire::error_code::method_not_found);
  EXPECT_EQ(out[1]["error"]["message"], "no method named \"nothing\"");
  EXPECT_EQ(out[2], result("s", nullptr));
  EXPECT_EQ(out[3]["id"], nullptr);
  EXPECT_EQ(out[3]["error"]["code"], wire::error_code::parse_error);
  EXPECT_EQ(out[4]["error"]["code"], wire::error_code::invalid_request);
}

TEST_F(EndpointTest, HandlerFailuresBecomeErrorAnswers) {
  wire::endpoint& ep = open(frames({request(1, "refuse"), request(2, "crash"), request(3, "odd")}));
  // Handlers can be added after open() as long as serve() has not run yet.
  ep.add_handler("refuse", [](const json&) -> json {
    throw wire::rpc_failure({wire::error_code::invalid_params, "params.x: missing", nullptr});
  });
  ep.add_handler("crash", [](const json&) -> json { throw std::runtime_error("disk on fire"); });
  ep.add_handler("odd", [](const json&) -> json { throw 42; });

  ep.serve();
  const std::vector<json> out = sent();
  ASSERT_EQ(out.size(), 3U);
  // An rpc_failure keeps its own code and message, and a std::exception becomes internal_error
  // carrying what(). A thrown value that is neither also becomes internal_error.
  EXPECT_EQ(out[0]["error"]["code"], wire::error_code::invalid_params);
  EXPECT_EQ(out[0]["error"]["message"], "params.x: missing");
  EXPECT_EQ(out[1]["error"]["code"], wire::error_code::internal_error);
  EXPECT_EQ(out[1]["error"]["message"], "disk on fire");
  EXPECT_EQ(out[2]["error"]["code"], wire::error_code::internal_error);
}

TEST_F(EndpointTest, OversizedMessageIsAnsweredAndServingGoesOn) {
  // The first body is one byte over max_body_size. It is answered with invalid_request and reading
  // goes on, so the echo after it is still answered.
  wire::endpoint& ep = open(wire::encode_frame(std::string(wire::max_body_size + 1, ' ')) +
                            frames({request(1, "echo")}));
  ep.serve();
  const std::vector<json> out = sent();
  ASSERT_EQ(out.size(), 2U);
  EXPECT_EQ(out[0]["error"]["code"], wire::error_code::invalid_request);
  EXPECT_EQ(out[1], result(1, nullptr));
}

TEST_F(EndpointTest, HeaderOutOfStepEndsServingWithTheProblem) {
  // The first request is answered before the bad length header is reached, so exactly one message
  // is sent. The diagnostics then name the header that broke the stream.
  wire::endpoint& ep = open(frames({request(1, "echo")}) + "Content-Length: x\r\n\r\n");
  EXPECT_EQ(ep.serve(), serve_end::out_of_step);
  EXPECT_EQ(sent().size(), 1U);
  EXPECT_NE(diagnostics_.str().find("Content-Length"), std::string::npos);
}

// call() sends its own request first, with id 1. While it waits, it serves the peer's request "p",
// and it returns once the answer with id 1 arrives.
TEST_F(EndpointTest, CallServesThePeersRequestsUntilItsAnswerArrives) {
  wire::endpoint& ep = open(frames({request("p", "echo", {{"n", 1}}), result(1, {{"ok", true}})}));
  const call_outcome outcome = ep.call("ask", {{"q", 1}});
  EXPECT_EQ(outcome.what, call_outcome::kind::result);
  EXPECT_EQ(outcome.result, json({{"ok", true}}));
  const std::vector<json> out = sent();
  ASSERT_EQ(out.size(), 2U);
  EXPECT_EQ(out[0], request(1, "ask", {{"q", 1}}));
  EXPECT_EQ(out[1], result("p", {{"n", 1}}));
}

TEST_F(EndpointTest, CallTellsAnErrorABrokenAnswerAndAClosedConnectionApart) {
  // The three calls get ids 1, 2 and 3. Id 1 gets an error answer. For id 2, the answer to id 99
  // matches nothing pending and is only reported in the diagnostics; the answer after it has an
  // "error" that is not an object, which makes the outcome broken. The call with id 3 is sent,
  // then finds the input ended. The fourth call finds the endpoint closed and sends nothing, so
  // three requests go out in all.
  wire::endpoint& ep = open(frames({
      {{"jsonrpc", "2.0"}, {"id", 1}, {"error", {{"code", -4}, {"message", "no"}}}},
      result(99, nullptr),  // answers nothing pending: dropped
      {{"jsonrpc", "2.0"}, {"id", 2}, {"error", "oops"}},
  }));
  const call_outcome refused = ep.call("a", nullptr);
  EXPECT_EQ(refused.what, call_outcome::kind::error);
  EXPECT_EQ(refused.error.code, -4);

  const call_outcome broken = ep.call("b", nullptr);
  EXPECT_EQ(broken.what, call_outcome::kind::broken);
  EXPECT_NE(diagnostics_.str().find("id 99"), std::string::npos);

  EXPECT_EQ(ep.call("c", nullptr).what, call_outcome::kind::closed) << "the input ended";
  EXPECT_FALSE(ep.is_open());
  EXPECT_EQ(ep.call("d", nullptr).what, call_outcome::kind::closed);
  EXPECT_EQ(sent().size(), 3U) << "nothing is sent once the connection has ended";
}

TEST_F(EndpointTest, CloseFromAHandlerAnswersFirstThenStopsReading) {
  // The handler's answer to request 1 is still written after close(), but request 2 is never read.
  wire::endpoint& ep = open(frames({request(1, "exit"), request(2, "echo")}));
  ep.add_handler("exit", [&ep](const json&) {
    ep.close();
    return json();
  });
  EXPECT_EQ(ep.serve(), serve_end::closed);
  EXPECT_EQ(sent(), std::vector<json>{result(1, nullptr)});
}

TEST_F(EndpointTest, CloseDuringANestedRequestEndsThePendingCall) {
  // The handler closes the endpoint, so the pending call returns closed, even though its answer is
  // the next frame in the input.
  wire::endpoint& ep = open(frames({notification("exit"), result(1, nullptr)}));
  ep.add_handler("exit", [&ep](const json&) {
    ep.close();
    return json();
  });
  EXPECT_EQ(ep.call("ask", nullptr).what, call_outcome::kind::closed);
  EXPECT_EQ(ep.end_reason(), serve_end::closed);
}

// The request at index i arrives while i calls to "down" are pending, because each handler's
// call() serves the next request. So the request with index max_nesting is the only one refused.
// The other calls never get answers and end when the input runs out.
TEST_F(EndpointTest, NestingPastTheLimitIsRefused) {
  std::vector<json> deeper;
  for (std::size_t i = 0; i <= wire::max_nesting; ++i)
    deeper.push_back(request(static_cast<int>(i), "deeper"));
  wire::endpoint& ep = open(frames(deeper));
  ep.add_handler("deeper", [&ep](const json&) {
    static_cast<void>(ep.call("down", nullptr));
    return json();
  });
  ep.serve();

  std::vector<json> refusals;
  for (const json& m : sent())
    if (m.contains("error")) refusals.push_back(m);
  ASSERT_EQ(refusals.size(), 1U);
  EXPECT_EQ(refusals[0]["id"], static_cast<int>(wire::max_nesting));
  EXPECT_EQ(refusals[0]["error"]["code"], wire::error_code::nesting_too_deep);
}

class failing_sink final : public wire::byte_sink {
 public:
  // Throws on every write, so the very first answer fails.
  void write_all(std::string_view /*bytes*/) override { throw wire::io_error("writing failed"); }
};

TEST_F(EndpointTest, WriteFailureEndsServing) {
  // The endpoint is built here instead of by open(), because open() binds it to sink_; feed()
  // still supplies source_.
  feed(frames({request(1, "echo"), request(2, "echo")}));
  failing_sink sink;
  wire::endpoint ep(*source_, sink, diagnostics_);
  ep.add_handler("echo", [](const json& params) { return params; });
  // The write failure ends serving, and end_problem() holds the io_error's message.
  EXPECT_EQ(ep.serve(), serve_end::io_failure);
  EXPECT_EQ(ep.end_problem(), "writing failed");
}

}  // namespace
