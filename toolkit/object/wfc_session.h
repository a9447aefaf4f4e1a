#pragma once

#include "toolkit/object/pfc_session.h"

// The toolkit's extended session interface; every session object the toolkit creates offers it.
class wfcWSession : public pfcSession {
 public:
  static constexpr type_record type{"wfcSession::WSession"};
};

// The toolkit's session class: one xobject root, reachable as pfcSession and as wfcWSession.
class wfcWSession_tk final : public wfcWSession {
 public:
  [[nodiscard]] void* find_part(std::string_view type_name) noexcept override {
    return find_part_among<wfcWSession, pfcSession, xobject>(this, type_name);
  }

 private:
  ~wfcWSession_tk() override = default;
};
