/*
 * Loads the chosen library, finds its serving export, runs the caller's hook, then serves
 * descriptors 0 and 1; any std::exception on the way becomes one line on standard error and
 * cannot_start.
 */
#include "toolkit/program/run_client.h"

#include <iostream>

#include "toolkit/client/exit_codes.h"

namespace client_program {

int run_client(const std::string& library_path, const char* default_library_file,
               const prepare_library& prepare) {
  try {
    platform::dynamic_library library(library_path.empty()
                                          ? platform::executable_directory() / default_library_file
                                          : std::filesystem::path(library_path));
    const auto serve =
        library.find_function<int(int input_fd, int output_fd)>("toolkit_serve_requests");
    if (prepare) prepare(library);
    platform::prepare_standard_streams();
    const int code = serve(0, 1);
    // Unloading here, not in the destructor, lets a refused unload throw and turn the served code
    // into cannot_start.
    library.unload();
    return code;
  } catch (const std::exception& failure) {
    std::cerr << "toolkit client: " << failure.what() << '\n';
    return client::exit_code::cannot_start;
  }
}

}  // namespace client_program
