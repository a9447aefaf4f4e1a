/*
 * Tests xrchandle, a handle the size of one pointer that keeps the count stored in an xobject.
 * Taking a pointer attaches, copying attaches again, moving transfers without counting, and reset
 * or destruction releases. The last release ends the object. probe reports its end through a bool,
 * and count_recorder checks that some operations change no counts at all.
 */
#include "toolkit/object/xrchandle.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "tests/support/count_recorder.h"

namespace {

// An object that tells when it ends.
class probe final : public virtual xobject {
 public:
  // find_part_among lets probe answer for itself and for its xobject root.
  static constexpr type_record type{"test::probe"};
  explicit probe(bool& ended) : ended_(ended) {}
  probe(const probe&) = delete;
  probe& operator=(const probe&) = delete;
  [[nodiscard]] void* find_part(std::string_view type_name) noexcept override {
    return find_part_among<probe, xobject>(this, type_name);
  }

 private:
  // The destructor is private, so a probe cannot be deleted directly; it sets the flag when its
  // last release ends it.
  ~probe() override { ended_ = true; }
  bool& ended_;
};

// It exists only as a second type for the static_asserts.
class unrelated : public virtual xobject {};

// Misuse that must not compile.
static_assert(!std::is_convertible_v<probe*, xrchandle<probe>>,
              "a raw pointer becomes a handle only explicitly");
static_assert(!std::is_constructible_v<xrchandle<probe>, xobject*>,
              "a handle does not take an object of a less derived type");
static_assert(!std::is_constructible_v<xrchandle<probe>, xrchandle<unrelated>>,
              "a handle does not take another type's handle");
// NOLINTNEXTLINE(bugprone-sizeof-expression): comparing with a raw pointer's size is the point
static_assert(sizeof(xrchandle<probe>) == sizeof(probe*), "a handle is a single pointer");

// A handle taken from a raw pointer attaches the first reference, and leaving its scope releases
// it and ends the probe.
TEST(CountedHandle, TakingAnObjectAttachesAndTheLastReleaseEndsIt) {
  bool ended = false;
  auto* object = new probe(ended);
  {
    const xrchandle<probe> handle(object);
    EXPECT_EQ(object->reference_count(), 1);
    EXPECT_EQ(handle.get(), object);
  }
  EXPECT_TRUE(ended);
}

// Default, reset, null, copied and moved-into empty handles record no count change at all.
TEST(CountedHandle, EmptyHandleReleasesNothing) {
  const count_recorder recorder;
  {
    xrchandle<probe> handle;
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.get(), nullptr);
    handle.reset();
    xrchandle<probe> from_null(nullptr);
    xrchandle<probe> copy = from_null;
    handle = std::move(copy);
  }
  EXPECT_TRUE(recorder.changes().empty());
}

// Reset releases once and leaves the handle empty, so a second reset has nothing to give back.
TEST(CountedHandle, ResetGivesTheReferenceBackAndEmptiesTheHandle) {
  bool ended = false;
  auto* object = new probe(ended);
  xrchandle<probe> keeper(object);
  xrchandle<probe> handle(object);
  ASSERT_EQ(object->reference_count(), 2);

  handle.reset();
  EXPECT_FALSE(handle);
  EXPECT_EQ(object->reference_count(), 1);
  handle.reset();  // a second reset releases nothing more
  EXPECT_EQ(object->reference_count(), 1);

  keeper.reset();
  EXPECT_TRUE(ended);
}

// The copy attaches to make 2; the move empties its source and records no change, so the count
// stays 2.
TEST(CountedHandle, CopyAttachesAndMoveTransfersWithoutCounting) {
  bool ended = false;
  auto* object = new probe(ended);
  xrchandle<probe> first(object);

  xrchandle<probe> copy = first;
  EXPECT_EQ(object->reference_count(), 2);

  const count_recorder recorder;
  xrchandle<probe> moved = std::move(copy);
  EXPECT_FALSE(copy);  // NOLINT(bugprone-use-after-move): the moved-from state is the point
  EXPECT_EQ(moved.get(), object);
  EXPECT_TRUE(recorder.changes().empty());
  EXPECT_EQ(object->reference_count(), 2);
}

// Assigning releases the only reference to the first probe, which ends it; moving a handle into
// itself leaves the count at 2 and the second probe alive.
TEST(CountedHandle, AssignmentGivesBackTheOldObject) {
  bool first_ended = false;
  bool second_ended = false;
  xrchandle<probe> handle(new probe(first_ended));
  const xrchandle<probe> other(new probe(second_ended));

  handle = other;
  EXPECT_TRUE(first_ended);
  EXPECT_EQ(other->reference_count(), 2);

  handle = std::move(handle);  // self-assignment keeps the reference
  EXPECT_EQ(other->reference_count(), 2);
  EXPECT_FALSE(second_ended);
}

// Both handles count on the one virtual xobject base, so each reports 2.
TEST(CountedHandle, ReferencesThroughDifferentInterfacesShareOneCount) {
  bool ended = false;
  auto* object = new probe(ended);
  const xrchandle<probe> as_probe(object);
  const xrchandle<xobject> as_root(object);
  EXPECT_EQ(as_root->reference_count(), 2);
  EXPECT_EQ(as_probe->reference_count(), 2);
}

#ifndef NDEBUG
// Releasing an object with count 0 aborts with this message in debug builds; the test is compiled
// only when NDEBUG is not defined.
TEST(CountedHandleDeathTest, ReleaseWithoutAReferenceIsCaughtInDebugBuilds) {
  bool ended = false;
  EXPECT_DEATH(
      {
        auto* object = new probe(ended);
        object->xrelease();
      },
      "release of an object that holds no reference");
}
#endif

}  // namespace
