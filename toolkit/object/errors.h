#pragma once

#include <string_view>

#include "toolkit/object/xobject.h"
#include "toolkit/object/xrchandle.h"

// Errors of the object layer. They are toolkit objects, counted like any other, and are thrown as
// a pointer to their xthrowable part, so a handler for `xthrowable*` or for `xobject*` catches
// them. The thrown pointer carries one reference, which belongs to whoever catches it: the handler
// takes it over with adopt_thrown(), and the error ends with that handle.
class xthrowable : public virtual xobject {
 public:
  static constexpr type_record type{"xthrowable"};

  // What went wrong, in a few words; lives as long as the error does.
  [[nodiscard]] virtual std::string_view description() const noexcept = 0;
};

class cipXException : public xthrowable {
 public:
  static constexpr type_record type{"cipXException"};
};

// A conversion was asked for an interface that the object does not offer.
class cipXTypeMismatch final : public cipXException {
 public:
  static constexpr type_record type{"cipXTypeMismatch"};
  static constexpr std::string_view description_text = "Object type mismatch";

  // Holds a reference to `object` for as long as the error lives.
  cipXTypeMismatch(const type_record& wanted, xobject* object) noexcept
      : wanted_(wanted), object_(object) {}

  [[nodiscard]] std::string_view description() const noexcept override { return description_text; }
  // The name of the interface the conversion wanted.
  [[nodiscard]] std::string_view wanted_type_name() const noexcept { return wanted_.name; }
  // The object that did not convert.
  [[nodiscard]] xobject* object() const noexcept { return object_.get(); }

  [[nodiscard]] void* find_part(std::string_view type_name) noexcept override {
    return find_part_among<cipXTypeMismatch, cipXException, xthrowable, xobject>(this, type_name);
  }

 private:
  ~cipXTypeMismatch() override = default;

  const type_record& wanted_;
  xrchandle<xobject> object_;
};

// Throws a new cipXTypeMismatch for `object` as `xthrowable*`, carrying one reference for the
// handler. Throws std::bad_alloc instead when the error itself cannot be allocated.
[[noreturn]] void throw_type_mismatch(const type_record& wanted, xobject* object);
