#pragma once

#include <cassert>
#include <concepts>
#include <utility>

#include "toolkit/object/xobject.h"

// A counted handle: holds at most one toolkit object and owns exactly one reference to it.
//
//   xrchandle<pfcSession> a(session);    // takes a reference: count + 1
//   xrchandle<pfcSession> b = a;         // copy takes another: count + 1
//   xrchandle<pfcSession> c = std::move(a);  // moves the reference; `a` is left empty
//   b.reset();                            // gives b's reference back: count - 1; b is empty
//   }                                     // c goes out of scope: count - 1
//
// An empty handle holds nothing and releases nothing. A raw pointer becomes a handle only by
// taking a new reference; taking over a reference someone already owns happens in one place,
// adopt_thrown(), for the errors the object layer throws.
//
// Not synchronised, like the counts it changes.
template <class T>
requires std::derived_from<T, xobject>
// NOLINTNEXTLINE(cppcoreguidelines-special-member-functions): one operator= serves copy and move
class xrchandle {
 public:
  constexpr xrchandle() noexcept = default;
  explicit xrchandle(T* held) noexcept : object(held) {
    if (object != nullptr) object->xattach();
  }
  xrchandle(const xrchandle& other) noexcept : xrchandle(other.object) {}
  xrchandle(xrchandle&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
  // Copy and move assignment in one: the old reference is given back after the new one is held,
  // so assigning a handle to itself is harmless.
  xrchandle& operator=(xrchandle other) noexcept {
    std::swap(object, other.object);
    return *this;
  }
  ~xrchandle() { reset(); }

  // Gives the reference back and leaves the handle empty; does nothing on an empty handle.
  void reset() noexcept {
    if (T* held = std::exchange(object, nullptr)) held->xrelease();
  }

  // The held object, or null; takes no reference.
  [[nodiscard]] T* get() const noexcept { return object; }
  T* operator->() const noexcept {
    assert(object != nullptr && "use of an empty handle");
    return object;
  }
  explicit operator bool() const noexcept { return object != nullptr; }

 private:
  struct adopt_reference {};
  xrchandle(T* owned, adopt_reference /*unused*/) noexcept : object(owned) {}

  template <class U>
  requires std::derived_from<U, xobject>
  friend xrchandle<U> adopt_thrown(U* thrown) noexcept;

  T* object = nullptr;
};

// Takes over the one reference that an error thrown by the object layer carries, so that the error
// ends when the returned handle does. Call it once, in the handler that catches the pointer.
template <class U>
requires std::derived_from<U, xobject>
[[nodiscard]] xrchandle<U> adopt_thrown(U* thrown) noexcept {
  return xrchandle<U>(thrown, typename xrchandle<U>::adopt_reference{});
}
