// library_lifetime_probe LIBRARY unload|keep: loads the testing library, traces its session,
// serves the host on standard input and output, then either unloads the library or ends the process
// with it still loaded, so that the process end runs its exit-time clean-up. Writes a line to
// standard error after serving and after unloading, so that a test sees when the session ended.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "toolkit/platform/platform.h"

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fputs("usage: library_lifetime_probe LIBRARY unload|keep\n", stderr);
    return 4;
  }
  try {
    platform::dynamic_library library(argv[1]);
    reinterpret_cast<void (*)()>(library.find_symbol("toolkit_testing_trace_session"))();
    const auto serve =
        reinterpret_cast<int (*)(int, int)>(library.find_symbol("toolkit_serve_requests"));
    platform::prepare_standard_streams();
    std::fprintf(stderr, "serving ended (%d)\n", serve(0, 1));
    if (std::string_view(argv[2]) == "keep") {
      std::fputs("ending with the library loaded\n", stderr);
      std::fflush(stderr);
      std::exit(0);  // skips the library's destructor: the process end runs the clean-up
    }
    library.unload();
    std::fputs("library unloaded\n", stderr);
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "library_lifetime_probe: %s\n", failure.what());
    return 4;
  }
}
