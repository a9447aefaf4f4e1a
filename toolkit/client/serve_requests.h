#pragma once

#include <ostream>

#include "toolkit/client/entry_points.h"
#include "toolkit/platform/export.h"
#include "wire/byte_stream.h"

namespace client {

// Serves the host's requests arriving on `source`, answering on `sink`, with `entries` as the
// entry points, until an exit request, the end of input or a failure; returns the exit code for
// how it ended. Problems no answer can carry go to `diagnostics`, one line each. Runs everything
// on the calling thread; does not throw.
[[nodiscard]] int serve_connection(wire::byte_source& source, wire::byte_sink& sink,
                                   std::ostream& diagnostics,
                                   entry_points entries = addin_entry_points) noexcept;

// serve_connection() on the open descriptors `input_fd` (host to client) and `output_fd` (client to
// host), which stay the caller's, with diagnostics on standard error.
[[nodiscard]] int serve_descriptors(int input_fd, int output_fd, entry_points entries) noexcept;

}  // namespace client

// A shared library's one export: connects the runtime to the host over `input_fd` (host to client)
// and `output_fd` (client to host), which stay open and owned by the caller, serves the host's
// requests on the calling thread until the end, and returns the exit code (client::exit_code).
// Diagnostics go to standard error. Each library defines it with the entry points it hands the
// runtime: the add-in's, or the testing library's watched ones.
extern "C" TOOLKIT_EXPORT int toolkit_serve_requests(int input_fd, int output_fd);
