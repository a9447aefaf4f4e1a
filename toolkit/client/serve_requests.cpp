/*
 * Builds an endpoint on the given byte source and sink, registers the request service on it,
 * serves until the connection stops, and turns the way serving ended into an exit code.
 * serve_descriptors wraps two descriptors in streams and hands them to serve_connection, with
 * diagnostics on standard error.
 */
#include "toolkit/client/serve_requests.h"

#include <exception>
#include <iostream>

#include "toolkit/client/exit_codes.h"
#include "toolkit/client/request_service.h"
#include "wire/endpoint.h"
#include "wire/fd_stream.h"

namespace client {

int serve_connection(wire::byte_source& source, wire::byte_sink& sink, std::ostream& diagnostics,
                     entry_points entries) noexcept {
  try {
    wire::endpoint connection(source, sink, diagnostics);
    // Declared after `connection`, so it is destroyed first and lives through all of serve(),
    // whose handlers call into it.
    const request_service service(connection, entries);
    switch (connection.serve()) {
      // An exit request and the end of input are both a normal end of serving.
      case wire::serve_end::closed:
      case wire::serve_end::end_of_input:
        return exit_code::ended;
      case wire::serve_end::out_of_step:
        return exit_code::out_of_step;
      case wire::serve_end::io_failure:
        return exit_code::io_failure;
    }
    // Reached only by a value outside the listed enumerators, which is reported as an I/O failure.
    return exit_code::io_failure;
  } catch (const std::exception& failure) {  // setting up ran out of memory
    diagnostics << "the client runtime cannot serve: " << failure.what() << '\n';
    return exit_code::cannot_start;
  }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the export's, in its order
int serve_descriptors(int input_fd, int output_fd, entry_points entries) noexcept {
  wire::fd_source source(input_fd);
  wire::fd_sink sink(output_fd);
  return serve_connection(source, sink, std::cerr, entries);
}

}  // namespace client
