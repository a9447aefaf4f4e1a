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

xobject::~xobject() {
  assert(count_ == 0 && "object destroyed while references remain");
}
