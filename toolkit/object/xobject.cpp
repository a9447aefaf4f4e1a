#include "toolkit/object/xobject.h"

#include <cassert>

#include "toolkit/object/reference_observer.h"

namespace {
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set_reference_observer's
reference_observer* installed_observer = nullptr;
}  // namespace

reference_observer* set_reference_observer(reference_observer* observer) noexcept {
  reference_observer* previous = installed_observer;
  installed_observer = observer;
  return previous;
}

void xobject::xattach() noexcept {
  ++count_;
  if (installed_observer != nullptr) installed_observer->attached(*this, count_);
}

void xobject::xrelease() noexcept {
  assert(count_ > 0 && "release of an object that holds no reference");
  --count_;
  if (installed_observer != nullptr) installed_observer->released(*this, count_);
  if (count_ == 0) delete this;
}

xobject::~xobject() {
  assert(count_ == 0 && "object destroyed while references remain");
}
