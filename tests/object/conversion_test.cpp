/*
 * Tests xcast and xtry_cast, which convert between the interfaces of objects rooted in a virtual
 * xobject. xtry_cast answers null when a part is missing, and xcast throws a counted
 * cipXTypeMismatch as a raw pointer. A test takes charge of that pointer through adopt_thrown.
 * Conversions themselves change no counts, but the error holds a reference to the object it names.
 */
#include "toolkit/object/conversion.h"

#include <gtest/gtest.h>

#include "tests/support/test_objects.h"
#include "toolkit/object/errors.h"
#include "toolkit/object/wfc_session.h"
#include "toolkit/object/xrchandle.h"

namespace {

// Gives a session that offers the extended wfcWSession interface, unlike plain_session below; the
// handle takes the new object's first reference.
xrchandle<pfcSession> new_toolkit_session() {
  return xrchandle<pfcSession>(new wfcWSession_tk);
}
xrchandle<pfcSession> new_plain_session() {
  return xrchandle<pfcSession>(new plain_session);
}

// Every interface pointer resolves to the same root object, and xcast returns the same pointer as
// xtry_cast whenever the conversion succeeds.
TEST(Conversion, SessionObjectOffersEveryInterfaceOnOneRoot) {
  const xrchandle<pfcSession> session = new_toolkit_session();
  xobject* root = session.get();

  auto* extended = xtry_cast<wfcWSession>(root);
  ASSERT_NE(extended, nullptr);
  EXPECT_EQ(static_cast<xobject*>(extended), root);
  EXPECT_EQ(static_cast<pfcSession*>(extended), session.get());
  EXPECT_EQ(xtry_cast<pfcSession>(root), session.get());
  EXPECT_EQ(xtry_cast<xobject>(root), root);
  EXPECT_EQ(xcast<wfcWSession>(root), extended);
}

// The conversions return raw pointers without attaching, so the handle's single reference remains
// the only one.
TEST(Conversion, TakesNoReference) {
  const xrchandle<pfcSession> session = new_toolkit_session();
  static_cast<void>(xcast<wfcWSession>(session.get()));
  static_cast<void>(xtry_cast<wfcWSession>(session.get()));
  EXPECT_EQ(session->reference_count(), 1);
}

// A missing part, whether an interface or an unrelated error type, and a null input both give null
// without throwing.
TEST(Conversion, TryingConversionAnswersNullForAMissingPart) {
  const xrchandle<pfcSession> session = new_plain_session();
  EXPECT_EQ(xtry_cast<wfcWSession>(session.get()), nullptr);
  EXPECT_EQ(xtry_cast<cipXTypeMismatch>(session.get()), nullptr);
  EXPECT_EQ(xtry_cast<wfcWSession>(nullptr), nullptr);
}

// The thrown pointer carries one reference, which adopt_thrown hands to the handle, so the count
// is 1 and the handle releases it at the end of scope.
TEST(Conversion, FailedConversionThrowsTypeMismatchWithItsThreeFields) {
  const xrchandle<pfcSession> session = new_plain_session();
  try {
    static_cast<void>(xcast<wfcWSession>(session.get()));
    FAIL() << "the conversion did not throw";
  } catch (xthrowable* thrown) {
    const xrchandle<xthrowable> error = adopt_thrown(thrown);
    EXPECT_EQ(error->reference_count(), 1);
    EXPECT_EQ(error->description(), "Object type mismatch");
    const auto* mismatch = xtry_cast<cipXTypeMismatch>(error.get());
    ASSERT_NE(mismatch, nullptr);
    EXPECT_EQ(mismatch->wanted_type_name(), "wfcSession::WSession");
    EXPECT_EQ(mismatch->object(), static_cast<xobject*>(session.get()));
    // The mismatch also offers cipXException.
    EXPECT_NE(xtry_cast<cipXException>(error.get()), nullptr);
  }
}

// The same thrown object can be caught through its xobject root pointer.
TEST(Conversion, TypeMismatchIsCaughtAsItsRoot) {
  const xrchandle<pfcSession> session = new_plain_session();
  try {
    static_cast<void>(xcast<wfcWSession>(session.get()));
    FAIL() << "the conversion did not throw";
  } catch (xobject* thrown) {
    const xrchandle<xobject> error = adopt_thrown(thrown);
    const auto* mismatch = xtry_cast<cipXTypeMismatch>(error.get());
    ASSERT_NE(mismatch, nullptr);
    EXPECT_EQ(mismatch->description(), "Object type mismatch");
  }
}

// While the error lives it keeps the object at count 2, the session handle's and its own; dropping
// the error brings it back to 1.
TEST(Conversion, ErrorHoldsTheObjectUntilTheErrorEnds) {
  const xrchandle<pfcSession> session = new_plain_session();
  xrchandle<xthrowable> error;
  try {
    static_cast<void>(xcast<wfcWSession>(session.get()));
  } catch (xthrowable* thrown) {
    error = adopt_thrown(thrown);
  }
  ASSERT_TRUE(error);
  EXPECT_EQ(session->reference_count(), 2);
  error.reset();
  EXPECT_EQ(session->reference_count(), 1);
}

// Converting null also throws a type mismatch, whose object() is null.
TEST(Conversion, ConvertingNothingThrowsTypeMismatchWithNoObject) {
  try {
    static_cast<void>(xcast<wfcWSession>(nullptr));
    FAIL() << "the conversion did not throw";
  } catch (xthrowable* thrown) {
    const xrchandle<xthrowable> error = adopt_thrown(thrown);
    const auto* mismatch = xtry_cast<cipXTypeMismatch>(error.get());
    ASSERT_NE(mismatch, nullptr);
    EXPECT_EQ(mismatch->object(), nullptr);
  }
}

}  // namespace
