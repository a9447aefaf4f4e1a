#pragma once

#include "toolkit/platform/export.h"

// Hooks that only the testing build of the library (session_addin_testing) exports, so that tests
// in another process can steer and watch the session object. Call them before serving, on the
// serving thread. The library's toolkit_serve_requests hands the runtime the add-in's entry points,
// the stop entry point watched by toolkit_testing_trace_session.
extern "C" {

// Makes the session object, when it is next created, come from `kind`: "normal" (the toolkit's
// own), "plain" (an object without the extended session interface, so the start entry point
// raises a type mismatch) or "out-of-memory" (the creation fails with std::bad_alloc). Returns 0,
// or -1 for an unknown kind, which changes nothing.
TOOLKIT_EXPORT int toolkit_testing_use_session(const char* kind);

// From now on writes a line to standard error when a session object is created ("session
// created"), when it ends ("session ended") and when the runtime calls the stop entry point ("stop
// entry point called"), until the process ends.
TOOLKIT_EXPORT void toolkit_testing_trace_session();
}
