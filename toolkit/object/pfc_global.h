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
[[nodiscard]] xrchandle<pfcSession> current_session();

}  // namespace pfcGlobal
