#pragma once

#include "toolkit/object/pfc_session.h"
#include "toolkit/object/xrchandle.h"

namespace pfcGlobal {

namespace detail {
// The toolkit's own reference to the session: empty before the first request and after
// end_session(). Only the object layer's own functions change it.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the one session's owner
extern xrchandle<pfcSession> toolkit_reference;
// The first request's work: creates the session object and gives the toolkit its reference to
// it. Throws std::bad_alloc as current_session() says, leaving toolkit_reference empty.
void create_session();
}  // namespace detail

// The library's one session object, in a new handle with a reference of its own; never empty, and
// the same object on every call. The first call creates the object, and the toolkit keeps a
// reference of its own to it until end_session(). Sends nothing to the host.
//
// Throws std::bad_alloc when the object cannot be created; nothing is held then, and the next
// call tries again.
//
// Defined here so that every request after the first, a copy of the toolkit's handle, costs the
// caller no call. The handle is built here in both cases, never by the out-of-line creation, so
// that the caller's handle can stay in a register.
[[nodiscard]] inline xrchandle<pfcSession> current_session() {
  if (!detail::toolkit_reference) [[unlikely]]
    detail::create_session();
  return detail::toolkit_reference;
}

}  // namespace pfcGlobal
