#pragma once

#include "toolkit/object/pfc_session.h"
#include "toolkit/object/xrchandle.h"

namespace pfcGlobal {

// The library's one session object, in a new handle with a reference of its own; never empty, and
// the same object on every call. The first call creates the object, and the toolkit keeps a
// reference of its own to it until end_session(). Sends nothing to the host.
//
// Throws std::bad_alloc when the object cannot be created; nothing is held then, and the next
// call tries again.
[[nodiscard]] inline xrchandle<pfcSession> current_session();

namespace detail {
// The toolkit's own reference to the session: empty before the first request and after
// end_session(). Only the object layer's own functions change it.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the one session's owner
extern xrchandle<pfcSession> toolkit_reference;
// The first request's work: creates the session object, keeps the toolkit's reference to it and
// returns a handle of its own. Throws std::bad_alloc as current_session() says.
[[nodiscard]] xrchandle<pfcSession> create_session();
}  // namespace detail

// Every request after the first only copies the toolkit's handle; defined here so that this costs
// the caller no call.
inline xrchandle<pfcSession> current_session() {
  if (detail::toolkit_reference) [[likely]]
    return detail::toolkit_reference;
  return detail::create_session();
}

}  // namespace pfcGlobal
