// The add-in library's export: the runtime serves the host with the add-in's entry points.
#include "toolkit/client/serve_requests.h"

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the export's signature is the protocol's
int toolkit_serve_requests(int input_fd, int output_fd) {
  return client::serve_descriptors(input_fd, output_fd, client::addin_entry_points);
}
