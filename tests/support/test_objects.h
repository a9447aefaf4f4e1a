#pragma once

#include <new>

#include "toolkit/object/pfc_session.h"
#include "toolkit/object/session_lifetime.h"
#include "toolkit/object/xobject.h"

// A session object that offers pfcSession only, not the extended interface.
class plain_session final : public pfcSession {
 public:
  [[nodiscard]] void* find_part(std::string_view type_name) noexcept override {
    return find_part_among<pfcSession, xobject>(this, type_name);
  }

  static pfcSession* create() { return new plain_session; }

 private:
  ~plain_session() override = default;
};

// A session factory whose creation runs out of memory.
inline pfcSession* create_session_out_of_memory() {
  throw std::bad_alloc();
}

// Starts and ends every test with no session object and the toolkit's own session factory, so
// that each test sees the first request of a freshly loaded library.
class fresh_session {
 public:
  fresh_session() noexcept { pfcGlobal::end_session(); }
  ~fresh_session() {
    pfcGlobal::end_session();
    if (original_factory_ != nullptr) pfcGlobal::replace_session_factory(original_factory_);
  }
  fresh_session(const fresh_session&) = delete;
  fresh_session& operator=(const fresh_session&) = delete;

  // Makes the next session object come from `factory`, until the test ends.
  void use_factory(pfcGlobal::session_factory factory) noexcept {
    pfcGlobal::session_factory replaced = pfcGlobal::replace_session_factory(factory);
    if (original_factory_ == nullptr) original_factory_ = replaced;
  }

 private:
  pfcGlobal::session_factory original_factory_ = nullptr;
};
