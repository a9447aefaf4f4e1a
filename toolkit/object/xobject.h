#pragma once

#include <cassert>
#include <string_view>

#include "toolkit/object/type_record.h"

class reference_observer;

// The root of every toolkit object and the home of its one reference count.
//
// Every interface derives from xobject *virtually*, so an object that offers several interfaces has
// exactly one xobject part: a reference taken through any of its interfaces is counted on the same
// counter. An object is created with no reference; it ends at the release of its last one.
//
// Not synchronised: an object, and every handle on it, is used on one thread only.
class xobject {
 public:
  static constexpr type_record type{"xobject"};

  xobject(const xobject&) = delete;
  xobject& operator=(const xobject&) = delete;

  // Adds one reference. Defined here, like xrelease(), so that a handle's count changes compile
  // to a few instructions at the call site; the rare work is out of line.
  void xattach() noexcept {
    ++count_;
    if (observer_ != nullptr) [[unlikely]]
      report_attach();
  }
  // Gives one reference back; the release of the last one ends the object.
  void xrelease() noexcept {
    assert(count_ > 0 && "release of an object that holds no reference");
    --count_;
    if (count_ == 0 || observer_ != nullptr) [[unlikely]]
      report_release_and_end_at_zero();
  }

  [[nodiscard]] int reference_count() const noexcept { return count_; }

  // Where this object's part of the interface named `type_name` is, or null when the object has
  // no such part. Takes no reference.
  [[nodiscard]] virtual void* find_part(std::string_view type_name) noexcept = 0;

 protected:
  xobject() noexcept = default;
  // Objects end only through xrelease(); a debug build checks that no reference is left.
  virtual ~xobject();

 private:
  friend reference_observer* set_reference_observer(reference_observer* observer) noexcept;
  void report_attach() const noexcept;
  // Tells the observer, if any, of the release, then ends the object if no reference is left.
  void report_release_and_end_at_zero() noexcept;
  // The installed observer of every count change, or null.
  // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set_reference_observer's
  static reference_observer* observer_;

  int count_ = 0;
};
