#pragma once

#include "toolkit/object/errors.h"
#include "toolkit/object/xobject.h"

// Conversions from an object's xobject root to one of its interfaces. Neither takes a reference:
// the result stays valid only while someone else holds one.

// The `Interface` part of `root`, or null when the object (or `root` itself) has none.
template <class Interface>
[[nodiscard]] Interface* xtry_cast(xobject* root) noexcept {
  if (root == nullptr) return nullptr;
  return static_cast<Interface*>(root->find_part(Interface::type.name));
}

// The `Interface` part of `root`; throws cipXTypeMismatch (as `xthrowable*`) when it has none.
template <class Interface>
[[nodiscard]] Interface* xcast(xobject* root) {
  if (auto* part = xtry_cast<Interface>(root)) return part;
  throw_type_mismatch(Interface::type, root);
}
