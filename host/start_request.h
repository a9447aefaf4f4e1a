#pragma once

#include <string>
#include <vector>

#include "wire/message.h"

namespace host {

// The host's start request ("user_initialize"): its argument vector and its two texts.
struct start_request {
  std::vector<std::string> arguments{"session_addin"};
  std::string major_version = "11";
  std::string build_code = "B1";

  // The request's params: {"arguments": [...], "major_version": ..., "build_code": ...}.
  [[nodiscard]] wire::json params() const {
    return {{"arguments", arguments}, {"major_version", major_version}, {"build_code", build_code}};
  }
};

}  // namespace host
