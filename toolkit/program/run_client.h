#pragma once

#include <functional>
#include <string>

#include "toolkit/platform/platform.h"

// What both client programs do: load the library, serve the host over standard input and output
// through the library's toolkit_serve_requests, unload the library.
namespace client_program {

// Runs before serving with the loaded library, e.g. to set the testing library's hooks; throws
// platform::library_error when a hook is missing, std::runtime_error when it refuses.
using prepare_library = std::function<void(const platform::dynamic_library&)>;

// Loads the library at `library_path` (when empty: the file `default_library_file` in the
// program's own folder), runs `prepare`, serves the host on standard input and output until the
// end, then unloads the library, which runs its exit-time clean-up. Returns the exit code:
// toolkit_serve_requests's, or client::exit_code::cannot_start after a line on standard error
// when the library cannot be found, loaded or prepared.
[[nodiscard]] int run_client(const std::string& library_path, const char* default_library_file,
                             const prepare_library& prepare);

}  // namespace client_program
