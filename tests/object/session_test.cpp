/*
 * Tests pfcGlobal::current_session, which creates a single session on first use and gives out
 * handles to it while it keeps its own reference. pfcGlobal::end_session drops that reference, and
 * a later request creates a new session. The fixture's fresh member decides how the session is
 * made through use_factory, and each test begins with no session.
 */
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "tests/support/count_recorder.h"
#include "tests/support/test_objects.h"
#include "toolkit/object/conversion.h"
#include "toolkit/object/pfc_global.h"
#include "toolkit/object/session_lifetime.h"
#include "toolkit/object/wfc_session.h"

namespace {

// The first test asserts that no session exists when a test starts; use_factory on this member
// replaces how a session is created.
class SessionAccessor : public ::testing::Test {
 protected:
  fresh_session fresh;
};

// Stands in for a failed allocation: the factory throws std::bad_alloc before any object exists.
pfcSession* fail_allocation() {
  throw std::bad_alloc();
}

// The counts 1 then 2 show the toolkit's own reference attached first, then the returned handle's.
TEST_F(SessionAccessor, FirstRequestCreatesTheSessionWithTheToolkitsReference) {
  ASSERT_FALSE(pfcGlobal::session_exists());
  const count_recorder recorder;
  const xrchandle<pfcSession> session = pfcGlobal::current_session();
  ASSERT_TRUE(session);
  EXPECT_TRUE(pfcGlobal::session_exists());
  EXPECT_EQ(recorder.counts_of(session.get()), (std::vector<int>{1, 2}));
}

// Count 3 is the toolkit's reference plus the two handles.
TEST_F(SessionAccessor, EveryRequestFindsTheSameObject) {
  const xrchandle<pfcSession> first = pfcGlobal::current_session();
  const xrchandle<pfcSession> second = pfcGlobal::current_session();
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(first->reference_count(), 3);
}

TEST_F(SessionAccessor, SessionObjectOffersTheExtendedInterface) {
  const xrchandle<pfcSession> session = pfcGlobal::current_session();
  EXPECT_NE(xtry_cast<wfcWSession>(session.get()), nullptr);
}

// Once the handle is gone, the toolkit's reference keeps the session alive; end_session releases
// that last reference, which the recorder sees as 0.
TEST_F(SessionAccessor, SessionLivesUntilTheExitTimeCleanUp) {
  const xobject* object = nullptr;
  {
    const xrchandle<pfcSession> session = pfcGlobal::current_session();
    object = session.get();
  }
  EXPECT_TRUE(pfcGlobal::session_exists());

  const count_recorder recorder;
  pfcGlobal::end_session();
  EXPECT_FALSE(pfcGlobal::session_exists());
  EXPECT_EQ(recorder.counts_of(object), (std::vector<int>{0}));
}

// end_session releases only the toolkit's reference, so the handle keeps the old object at 1, and
// the next request builds a different one.
TEST_F(SessionAccessor, CleanUpLeavesASessionAHandleStillHolds) {
  const xrchandle<pfcSession> session = pfcGlobal::current_session();
  pfcGlobal::end_session();
  EXPECT_EQ(session->reference_count(), 1);

  const xrchandle<pfcSession> next = pfcGlobal::current_session();
  EXPECT_NE(next.get(), session.get()) << "a request after the clean-up creates a new session";
}

// When the factory throws, the exception passes through, no session is recorded and no count
// changes; switching to a working factory lets the next request succeed.
TEST_F(SessionAccessor, FailedAllocationLeavesNoSessionAndTheNextRequestCreatesIt) {
  fresh.use_factory(fail_allocation);
  const count_recorder recorder;
  EXPECT_THROW(static_cast<void>(pfcGlobal::current_session()), std::bad_alloc);
  EXPECT_FALSE(pfcGlobal::session_exists());
  EXPECT_TRUE(recorder.changes().empty());

  fresh.use_factory([]() -> pfcSession* { return new wfcWSession_tk; });
  const xrchandle<pfcSession> session = pfcGlobal::current_session();
  EXPECT_TRUE(session);
  EXPECT_TRUE(pfcGlobal::session_exists());
}

}  // namespace
