#pragma once

#include "addin/user_entry.h"

// The two entry points the runtime calls. The service takes them as values so that its tests can
// stand in entry points of their own; the library serves the add-in's.
namespace client {

// The parameters are the entry point's own, whose declaration the host's toolkit fixes.
// NOLINTBEGIN(modernize-avoid-c-arrays)
using start_entry_point = int (*)(int argument_count, char* argument_vector[], char* version_text,
                                  char* build_code, char16_t reply_text[80]);
// NOLINTEND(modernize-avoid-c-arrays)
using stop_entry_point = void (*)();

struct entry_points {
  start_entry_point start;
  stop_entry_point stop;
};

inline constexpr entry_points addin_entry_points{user_initialize, user_terminate};

}  // namespace client
