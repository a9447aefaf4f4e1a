/*
 * Checks that answer_breaker, a sink wrapped around another sink, passes every frame through
 * unchanged except the one answer written after break_next_answer, which it turns into a broken
 * message that still carries the answer's id.
 */
#include "host/answer_breaker.h"

#include <gtest/gtest.h>

#include "tests/support/memory_stream.h"
#include "wire/framing.h"
#include "wire/message.h"

namespace {

using wire::json;

TEST(AnswerBreaker, BreaksOnlyTheNextAnswerAndKeepsItsId) {
  memory_sink out;
  host::answer_breaker breaker(out);
  const std::string request = wire::encode_frame(wire::encode_request(4, "agree_versions", {}));
  const std::string answer = wire::encode_frame(wire::encode_result(7, {{"encoding", "UTF-8"}}));

  breaker.write_all(answer);
  EXPECT_EQ(out.written, answer) << "not armed: passes unchanged";

  out.written.clear();
  breaker.break_next_answer();
  breaker.write_all(request);
  EXPECT_EQ(out.written, request) << "a request passes unchanged while armed";

  out.written.clear();
  breaker.write_all(answer);
  // The body starts after the blank line that ends the frame header, so the search skips the four
  // bytes of "\r\n\r\n".
  const std::string body = out.written.substr(out.written.find("\r\n\r\n") + 4);
  const wire::message broken = wire::parse_message(body);
  const auto* bad = std::get_if<wire::bad_message>(&broken);
  ASSERT_NE(bad, nullptr) << body;
  // Not answerable and still carrying id 7: the client can tie the broken answer to its own call
  // instead of treating it as a bad request to reply to.
  EXPECT_FALSE(bad->answerable) << "a broken answer, not a bad request";
  EXPECT_EQ(bad->id, 7);

  out.written.clear();
  breaker.write_all(answer);
  EXPECT_EQ(out.written, answer) << "only one answer is broken";
}

}  // namespace
