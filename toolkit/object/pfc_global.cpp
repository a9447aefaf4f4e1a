#include "toolkit/object/pfc_global.h"

#include "toolkit/object/session_lifetime.h"
#include "toolkit/object/wfc_session.h"

namespace pfcGlobal {
namespace {

pfcSession* create_toolkit_session() {
  return new wfcWSession_tk;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): tests replace it
session_factory active_factory = create_toolkit_session;

}  // namespace

// A static, so that its destructor is the exit-time clean-up: it runs when the library is unloaded
// or the process ends.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the one session's owner
xrchandle<pfcSession> detail::toolkit_reference;

using detail::toolkit_reference;

void detail::create_session() {
  toolkit_reference = xrchandle<pfcSession>(active_factory());
}

bool session_exists() noexcept {
  return static_cast<bool>(toolkit_reference);
}

void end_session() noexcept {
  toolkit_reference.reset();
}

session_factory replace_session_factory(session_factory factory) noexcept {
  session_factory previous = active_factory;
  active_factory = factory;
  return previous;
}

}  // namespace pfcGlobal
