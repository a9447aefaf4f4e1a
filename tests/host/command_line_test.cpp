/*
 * Checks split_command_line, which splits a line into words by shell-like quoting rules without
 * expanding anything: a table of lines with their expected words, plus the errors it throws on
 * unfinished quoting.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One table row; the name becomes the test's name and is all that PrintTo shows.
struct split_case {
  const char* name;
  std::string line;
  std::vector<std::string> words;
};

void PrintTo(const split_case& c, std::ostream* out) {
  *out << c.name;
}

class SplitCommandLine : public ::testing::TestWithParam<split_case> {};

TEST_P(SplitCommandLine, GivesTheWordsAShellWouldWithoutInterpretingAnything) {
  EXPECT_EQ(host::split_command_line(GetParam().line), GetParam().words);
}

// Blanks alone give no words, but a quoted empty string gives one empty word, as in
// "QuotesJoinAWord"; quoted and unquoted pieces with no blank between them join into a single
// word.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitCommandLine,
    ::testing::Values(
        split_case{"Empty", "", {}}, split_case{"BlanksOnly", " \t ", {}},
        split_case{"ProgramAlone", "/build/toolkit_client", {"/build/toolkit_client"}},
        split_case{"RunsOfBlanks", "  wine\t toolkit_client.exe  ", {"wine", "toolkit_client.exe"}},
        split_case{"SingleQuotesKeepEverything",
                   R"('C:\client dir\a.exe' '$HOME "x"')",
                   {R"(C:\client dir\a.exe)", R"($HOME "x")"}},
        split_case{
            "DoubleQuotesUnescapeQuoteAndBackslashOnly", R"("a \"b\" \\ \n")", {R"(a "b" \ \n)"}},
        split_case{"BackslashKeepsTheNextCharacter", R"(a\ b c\'d)", {"a b", "c'd"}},
        split_case{"QuotesJoinAWord", R"(--library='x y'.so "")", {"--library=x y.so", ""}},
        split_case{"ShellSyntaxStaysText", "a;b | c $(d) *", {"a;b", "|", "c", "$(d)", "*"}}),
    [](const ::testing::TestParamInfo<split_case>& info) { return info.param.name; });

// The message gives the unclosed quote's position counted from 1: in wine "toolkit, the quote
// follows w, i, n, e and a blank, so it is character 6. An unclosed single quote and a trailing
// backslash throw too.
TEST(SplitCommandLineErrors, SayWhatIsWrong) {
  try {
    static_cast<void>(host::split_command_line(R"(wine "toolkit)"));
    FAIL() << "an unclosed quote was accepted";
  } catch (const host::command_line_error& error) {
    EXPECT_NE(std::string(error.what()).find("quote at character 6"), std::string::npos)
        << error.what();
  }
  EXPECT_THROW(static_cast<void>(host::split_command_line("a 'b")), host::command_line_error);
  EXPECT_THROW(static_cast<void>(host::split_command_line("a\\")), host::command_line_error);
}

}  // namespace
