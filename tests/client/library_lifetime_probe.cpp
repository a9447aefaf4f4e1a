// library_lifetime_probe LIBRARY unload|keep: loads the testing library, traces its session,
// serves the host on standard input and output, then either unloads the library or ends the process
// with it still loaded, so that the process end runs its exit-time clean-up. Writes a line to
// standard error after serving and after unloading, so that a test sees when the session ended.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <span>
#include <string_view>

#include "toolkit/platform/platform.h"

int main(int argc, char* argv[]) {
  const std::span<char*> arguments(argv, static_cast<std::size_t>(argc));
  if (arguments.size() != 3) {
    std::cerr << "usage: library_lifetime_probe LIBRARY unload|keep\n";
    return 4;
  }
  try {
    platform::dynamic_library library(arguments[1]);
    library.find_function<void()>("toolkit_testing_trace_session")();
    const auto serve = library.find_function<int(int, int)>("toolkit_serve_requests");
    platform::prepare_standard_streams();
    const int code = serve(0, 1);
    std::cerr << "serving ended (" << code << ")\n";
    if (std::string_view(arguments[2]) == "keep") {
      std::cerr << "ending with the library loaded\n";
      std::exit(0);  // skips the library's destructor: the process end runs the clean-up
    }
    library.unload();
    std::cerr << "library unloaded\n";
    return 0;
  } catch (const std::exception& failure) {
    std::cerr << "library_lifetime_probe: " << failure.what() << '\n';
    return 4;
  }
}
