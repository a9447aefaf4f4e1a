/*
 * Tests host::read_start_result, which turns a JSON start result into a value, or into no value
 * with a problem text set. Each case gives a JSON document and the exact problem expected, where
 * an empty problem means the result is valid.
 */
#include "host/start_result.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using wire::json;

struct result_case {
  const char* name;
  json result;
  std::string problem;  // empty: a valid start result
};

void PrintTo(const result_case& c, std::ostream* out) {
  *out << c.name;
}

class ReadStartResult : public ::testing::TestWithParam<result_case> {};

// The test checks that a value comes back exactly when no problem is expected, and that the
// problem text matches exactly.
TEST_P(ReadStartResult, AcceptsTheDocumentedShapeOnly) {
  std::string problem;
  const auto result = host::read_start_result(GetParam().result, problem);
  EXPECT_EQ(result.has_value(), GetParam().problem.empty());
  EXPECT_EQ(problem, GetParam().problem);
}

// 40 characters outside the Basic Multilingual Plane: 80 UTF-16 code units, 160 bytes.
std::string clefs(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\xf0\x9d\x84\x9e";
  return text;
}

// From the cases: clefs(40) gives 80 UTF-16 units and is accepted, one more "x" makes 81 and is
// refused; status must be an integer, so 0.5 fails, and so does 1 << 40, which is reported the
// same way; a negative status such as -2 is accepted.
INSTANTIATE_TEST_SUITE_P(
    Results, ReadStartResult,
    ::testing::Values(result_case{"Started", {{"status", 0}, {"reply_text", ""}}, ""},
                      result_case{"EightyUnits", {{"status", -2}, {"reply_text", clefs(40)}}, ""},
                      result_case{"EightyOneUnits",
                                  {{"status", -2}, {"reply_text", clefs(40) + "x"}},
                                  "reply_text: 81 UTF-16 code units, over 80"},
                      result_case{"Null", nullptr, "a start result must be an object"},
                      result_case{"StatusNotInteger",
                                  {{"status", 0.5}, {"reply_text", ""}},
                                  "status: must be an integer"},
                      result_case{"StatusTooBig",
                                  {{"status", 1LL << 40}, {"reply_text", ""}},
                                  "status: must be an integer"},
                      result_case{"NoReplyText", {{"status", 0}}, "reply_text: must be a string"}),
    [](const ::testing::TestParamInfo<result_case>& info) { return info.param.name; });

}  // namespace
