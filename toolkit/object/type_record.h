#pragma once

#include <string_view>

// The identity of one interface of the object layer. Each interface carries exactly one record, as
// its static member `type`; an object is asked for a part by the record's name, and both the
// checked and the trying conversion are built on that one question.
struct type_record {
  std::string_view name;
};

class xobject;

// Answers an object's question "where is your part named `name`?" for an object of class `Object`
// that offers `Interfaces`: the part's address, or null when none of them carries that name.
// List every interface the object offers, `xobject` included.
template <class... Interfaces, class Object>
[[nodiscard]] void* find_part_among(Object* self, std::string_view name) noexcept {
  void* found = nullptr;
  static_cast<void>(
      ((name == Interfaces::type.name ? (found = static_cast<Interfaces*>(self), true) : false) ||
       ...));
  return found;
}
