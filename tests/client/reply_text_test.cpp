/*
 * Checks both directions of reply-text conversion. reply_text_to_utf8 reads a fixed UTF-16 buffer
 * up to its first null, or all eighty units, into UTF-8. fit_reply_text cuts UTF-8 text to whole
 * characters that fit in eighty UTF-16 units. Each direction is a parameterized suite of named
 * cases, each pairing an input with its expected output. Unpaired surrogates and invalid bytes are
 * expected to come out as `replacement`.
 */
#include "toolkit/client/reply_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

using client::reply_text_buffer;

// Copies at most the buffer's size of units, so longer input is cut. A shorter input leaves the
// value-initialised rest as nulls, so the string never needs its own terminator.
reply_text_buffer buffer_of(const std::u16string& units) {
  reply_text_buffer buffer{};
  std::copy_n(units.begin(), std::min(units.size(), buffer.size()), buffer.begin());
  return buffer;
}

constexpr char16_t high = 0xD83D;  // the halves of U+1F600
constexpr char16_t low = 0xDE00;
// `replacement` is what each unpaired surrogate or invalid byte is expected to become; `face` is
// what the units high, low convert to.
const std::string replacement = "\xef\xbf\xbd";
const std::string face = "\xf0\x9f\x98\x80";

struct conversion_case {
  const char* name;
  std::u16string units;  // the buffer's start; the rest is null
  std::string utf8;
};

void PrintTo(const conversion_case& c, std::ostream* out) {
  *out << c.name;
}

class ReplyTextToUtf8 : public ::testing::TestWithParam<conversion_case> {};

TEST_P(ReplyTextToUtf8, ReadsUpToTheFirstNullOrAllEightyUnits) {
  EXPECT_EQ(client::reply_text_to_utf8(buffer_of(GetParam().units)), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, ReplyTextToUtf8,
    ::testing::Values(
        conversion_case{"Empty", u"", ""},
        conversion_case{"StopsAtTheFirstNull", std::u16string(u"ab\0cd", 5), "ab"},
        conversion_case{"TwoAndThreeByteCharacters", u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
        conversion_case{"SurrogatePair", {u'a', high, low}, "a" + face},
        conversion_case{"FullBufferWithoutNull", std::u16string(80, u'x'), std::string(80, 'x')},
        conversion_case{"LoneLowSurrogate", {low, u'a'}, replacement + "a"},
        conversion_case{"HighSurrogateBeforeAnotherCharacter", {high, u'a'}, replacement + "a"},
        conversion_case{"HighSurrogateBeforeTheNull", {u'a', high}, "a" + replacement},
        conversion_case{"PairCutByTheBufferEnd", std::u16string(79, u'x') + high,
                        std::string(79, 'x') + replacement}),
    [](const ::testing::TestParamInfo<conversion_case>& info) { return info.param.name; });

std::string repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

struct fit_case {
  const char* name;
  std::string text;
  std::string fitted;
};

void PrintTo(const fit_case& c, std::ostream* out) {
  *out << c.name;
}

class FitReplyText : public ::testing::TestWithParam<fit_case> {};

TEST_P(FitReplyText, KeepsWholeCharactersWithinEightyUnits) {
  EXPECT_EQ(client::fit_reply_text(GetParam().text), GetParam().fitted);
}

// A two-byte UTF-8 character takes one unit, so 90 of them keep 80. A surrogate pair takes two
// units: after 79 x's it would end at unit 81 and is dropped, while after 78 it ends exactly at 80
// and is kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, FitReplyText,
    ::testing::Values(
        fit_case{"Short", "step: failed", "step: failed"},
        fit_case{"Long", std::string(200, 'x'), std::string(80, 'x')},
        fit_case{"TwoByteCharactersCountOnce", repeated("\xc3\xa9", 90), repeated("\xc3\xa9", 80)},
        fit_case{"PairThatWouldEndPastTheLimit", std::string(79, 'x') + face, std::string(79, 'x')},
        fit_case{"PairEndingAtTheLimit", std::string(78, 'x') + face, std::string(78, 'x') + face},
        fit_case{"InvalidBytesReplaced",
                 "a\xff"
                 "b",
                 "a" + replacement + "b"}),
    [](const ::testing::TestParamInfo<fit_case>& info) { return info.param.name; });

}  // namespace
