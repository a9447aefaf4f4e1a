#pragma once

#include <string>

#include "toolkit/client/entry_points.h"
#include "toolkit/client/start_request.h"

namespace client {

// What the start entry point returned: its status, and the reply text it left, in UTF-8.
struct start_result {
  int status;
  std::string reply_text;
};

// Calls `start` with the five arguments built from `request` and `version_text`: the argument
// count, the argument vector (exactly that many writable texts, no null entry behind the last),
// the version text, the build code and an empty 80-unit reply text. All five are owned here and
// live only during the call. Every error the entry point raises passes out unchanged.
[[nodiscard]] start_result call_start_entry(start_entry_point start, const start_request& request,
                                            const std::string& version_text);

}  // namespace client
