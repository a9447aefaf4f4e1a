#pragma once

#include "toolkit/object/pfc_session.h"

// How the runtime (and its tests) steer the session object's life outside of current_session().
namespace pfcGlobal {

// Whether the session object exists.
[[nodiscard]] bool session_exists() noexcept;

// The exit-time clean-up: gives back the toolkit's own reference, which ends the session unless a
// handle still holds it. Runs by itself when the library is unloaded or the process ends; calling
// it earlier is harmless, and a later current_session() creates a new object.
void end_session() noexcept;

// Creates a new session object with no reference on it yet.
using session_factory = pfcSession* (*)();

// Replaces how the session object is created and returns the factory it replaces, so that a test
// can make the creation fail or hand out an object of its own. Only a session created after the
// call is affected.
session_factory replace_session_factory(session_factory factory) noexcept;

}  // namespace pfcGlobal
