/*
 * Calls the add-in's start and stop entry points in-process and checks what they do to the
 * toolkit's session. start_arguments keeps the start's arguments in buffers the test owns, and
 * afterwards it can tell whether any of them was written to. count_recorder lists the
 * reference-count changes made while it lives, and the fixture's fresh_session lets a test choose
 * the factory that makes the session. The cases cover a first and a later start, arguments of many
 * shapes, a session without the extended interface, a failing factory, and stops with and without
 * a start.
 */
#include "addin/user_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/count_recorder.h"
#include "tests/support/test_objects.h"
#include "toolkit/object/conversion.h"
#include "toolkit/object/errors.h"
#include "toolkit/object/pfc_global.h"
#include "toolkit/object/session_lifetime.h"
#include "toolkit/object/wfc_session.h"

namespace {

// The five arguments of a start request, owned by the test the way the runtime owns them.
class start_arguments {
 public:
  start_arguments(std::vector<std::string> arguments, std::string version_text,
                  std::string build_code)
      : arguments_(std::move(arguments)),
        version_text_(std::move(version_text)),
        build_code_(std::move(build_code)) {}

  // The char* vector is rebuilt from argument_texts_ on each call, so its pointers lead into the
  // strings the test compares later; the reply buffer is reset to an empty text with '#' filler
  // behind it, so that untouched() sees any write.
  int call() {
    argument_vector_.clear();
    std::ranges::transform(argument_texts_, std::back_inserter(argument_vector_),
                           [](std::string& text) { return text.data(); });
    reply_text_.fill(u'#');
    reply_text_[0] = u'\0';
    return user_initialize(static_cast<int>(argument_vector_.size()), argument_vector_.data(),
                           version_buffer_.data(), build_buffer_.data(), reply_text_.data());
  }

  // Whether the last call left every argument as it found it.
  [[nodiscard]] bool untouched() const {
    // Each buffer is compared with its original, which is kept apart; the reply must still begin
    // with its terminator and keep all 79 '#' characters behind it.
    return argument_texts_ == arguments_ && version_buffer_ == version_text_ &&
           build_buffer_ == build_code_ && reply_text_[0] == u'\0' &&
           std::all_of(reply_text_.begin() + 1, reply_text_.end(),
                       [](char16_t c) { return c == u'#'; });
  }

 private:
  // Declared before the buffers below, which are initialized from them; members are built in
  // declaration order, so moving these lower would copy strings not yet built.
  std::vector<std::string> arguments_;
  std::string version_text_;
  std::string build_code_;

  // What the call receives: copies, so that a write through any of them shows.
  std::vector<std::string> argument_texts_ = arguments_;
  std::vector<char*> argument_vector_;
  std::string version_buffer_ = version_text_;
  std::string build_buffer_ = build_code_;
  // The reply text arrives empty; the fill behind its terminator shows a write past it.
  std::array<char16_t, 80> reply_text_{};
};

class StartEntry : public ::testing::Test {
 protected:
  fresh_session fresh;
};

TEST_F(StartEntry, FirstStartCountsTwoThenThreeAndReturnsToTheToolkitsReference) {
  start_arguments start{{"addin"}, "Release 1", "B1"};
  const count_recorder recorder;
  ASSERT_EQ(start.call(), 0);

  ASSERT_FALSE(recorder.changes().empty());
  const xobject* session = recorder.changes().front().object;
  // toolkit's reference, Session, wSession, then wSession and Session given back
  EXPECT_EQ(recorder.counts_of(session), (std::vector<int>{1, 2, 3, 2, 1}));
  EXPECT_EQ(recorder.changes().size(), 5U) << "no other object was counted";
  // The current session must cast to wfcWSession, the interface the start requires, as the
  // type-mismatch case below shows.
  EXPECT_NE(xtry_cast<wfcWSession>(pfcGlobal::current_session().get()), nullptr);
}

TEST_F(StartEntry, LaterStartFindsTheSameSessionAndLeavesItsCount) {
  start_arguments start{{}, "", ""};
  ASSERT_EQ(start.call(), 0);
  const xobject* session = pfcGlobal::current_session().get();

  const count_recorder recorder;
  ASSERT_EQ(start.call(), 0);
  // One change fewer than in the first start: the session already exists with the toolkit's
  // reference, so the counting begins at its rise to 2.
  EXPECT_EQ(recorder.counts_of(session), (std::vector<int>{2, 3, 2, 1}));
  EXPECT_EQ(recorder.changes().size(), 4U);
}

struct argument_case {
  const char* name;
  std::vector<std::string> arguments;
  std::string version_text;
  std::string build_code;
};

// Lets gtest show a case by its name instead of dumping the struct's bytes.
void PrintTo(const argument_case& c, std::ostream* out) {
  *out << c.name;
}

class StartArguments : public StartEntry, public ::testing::WithParamInterface<argument_case> {};

TEST_P(StartArguments, ReturnZeroAndTouchNoArgument) {
  const argument_case& c = GetParam();
  start_arguments start{c.arguments, c.version_text, c.build_code};
  EXPECT_EQ(start.call(), 0);
  EXPECT_TRUE(start.untouched());
}

// The cases are no arguments with empty texts, one argument, a hundred arguments, and texts of
// non-ASCII UTF-8 bytes; each must return 0 and write to no argument.
INSTANTIATE_TEST_SUITE_P(
    AnyStartRequest, StartArguments,
    ::testing::Values(argument_case{"NoArgumentsEmptyTexts", {}, "", ""},
                      argument_case{"OneArgument", {"addin"}, "Release 11.0", "M030"},
                      argument_case{"HundredArguments", std::vector<std::string>(100, "argument"),
                                    "11", "0123456789"},
                      argument_case{"NonAsciiTexts", {"d\xc3\xa9j\xc3\xa0"}, "\xe2\x9c\x93", ""}),
    [](const ::testing::TestParamInfo<argument_case>& info) { return info.param.name; });

TEST_F(StartEntry, SessionWithoutTheExtendedInterfaceRaisesTypeMismatchAndGivesBackSession) {
  fresh.use_factory(plain_session::create);
  start_arguments start{{}, "", ""};
  const count_recorder recorder;
  try {
    start.call();
    FAIL() << "user_initialize returned a status";
  } catch (xthrowable* thrown) {
    // The entry point throws the error object by pointer; the test keeps it in an xrchandle for
    // the rest of the block.
    const xrchandle<xthrowable> error = adopt_thrown(thrown);
    const auto* mismatch = xtry_cast<cipXTypeMismatch>(error.get());
    ASSERT_NE(mismatch, nullptr);
    EXPECT_EQ(mismatch->wanted_type_name(), "wfcSession::WSession");
    const xobject* session = mismatch->object();
    // toolkit's reference, Session, the error's own; Session given back as the error passed
    EXPECT_EQ(recorder.counts_of(session), (std::vector<int>{1, 2, 3, 2}));
  }
  EXPECT_EQ(pfcGlobal::current_session()->reference_count(), 2) << "only the toolkit's is left";
  EXPECT_TRUE(start.untouched());
}

TEST_F(StartEntry, OutOfMemoryPassesOutBeforeAnyReferenceIsTaken) {
  // The factory throws before any session exists, so the bad_alloc passes out with nothing counted
  // and no session left behind.
  fresh.use_factory([]() -> pfcSession* { throw std::bad_alloc(); });
  start_arguments start{{}, "", ""};
  const count_recorder recorder;
  EXPECT_THROW(start.call(), std::bad_alloc);
  EXPECT_TRUE(recorder.changes().empty());
  EXPECT_FALSE(pfcGlobal::session_exists());

  fresh.use_factory([]() -> pfcSession* { return new wfcWSession_tk; });
  EXPECT_EQ(start.call(), 0) << "a later start creates the session";
  EXPECT_TRUE(pfcGlobal::session_exists());
}

class StopEntry : public StartEntry {};

TEST_F(StopEntry, WithoutAStartChangesNothing) {
  const count_recorder recorder;
  // Called twice, to show that a repeated stop changes nothing either.
  user_terminate();
  user_terminate();
  EXPECT_TRUE(recorder.changes().empty());
  EXPECT_FALSE(pfcGlobal::session_exists());
}

TEST_F(StopEntry, AfterAStartLeavesTheSessionAlive) {
  start_arguments start{{}, "", ""};
  ASSERT_EQ(start.call(), 0);
  const count_recorder recorder;
  user_terminate();
  user_terminate();
  EXPECT_TRUE(recorder.changes().empty());
  EXPECT_TRUE(pfcGlobal::session_exists());
}

TEST_F(StopEntry, AfterAFailedStartChangesNothing) {
  fresh.use_factory([]() -> pfcSession* { throw std::bad_alloc(); });
  start_arguments start{{}, "", ""};
  EXPECT_THROW(start.call(), std::bad_alloc);
  user_terminate();
  EXPECT_FALSE(pfcGlobal::session_exists());
}

}  // namespace
