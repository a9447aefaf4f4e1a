/*
 * Holds the out-of-line part of reference counting: the single observer slot, the reports sent to
 * it, and the end of an object at its last release.
 */
#include "toolkit/object/xobject.h"

#include <cassert>

#include "toolkit/object/reference_observer.h"

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set_reference_observer's
reference_observer* xobject::observer_ = nullptr;

reference_observer* set_reference_observer(reference_observer* observer) noexcept {
  reference_observer* previous = xobject::observer_;
  xobject::observer_ = observer;
  return previous;
}

// Reached only from xattach() when an observer is set, so no null check is needed.
void xobject::report_attach() const noexcept {
  observer_->attached(*this, count_);
}

void xobject::report_release_and_end_at_zero() noexcept {
  if (observer_ != nullptr) observer_->released(*this, count_);
  // The observer is told first, while the object still exists with a count of 0.
  if (count_ == 0) delete this;
}

xobject::~xobject() {
  assert(count_ == 0 && "object destroyed while references remain");
}
