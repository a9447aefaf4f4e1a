/*
 * Defines the session object behind new_tiny_session, whose find_part answers it, seen as the
 * extended interface, only for "wfcSession::WSession".
 */
#include "benchmarks/tiny_session.h"

namespace {

class tiny_session_object final : public tiny_extended_session {
 public:
  [[nodiscard]] void* find_part(std::string_view type_name) noexcept override {
    return type_name == "wfcSession::WSession" ? static_cast<tiny_extended_session*>(this)
                                               : nullptr;
  }
};

}  // namespace

tiny_session* new_tiny_session() {
  return new tiny_session_object;
}
