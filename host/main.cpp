// host_standin: stands in for the host application against a client program. See --help.
#include <iostream>
#include <string_view>
#include <vector>

#include "host/child_process.h"
#include "host/command_line.h"
#include "host/scenario.h"
#include "host/standin_options.h"

// Exits with 2 when the command line or either environment variable is refused, 0 for --help, 0 or
// 1 by the scenario's outcome, and 1 for any exception while running it, such as a client that
// cannot be spawned.
int main(int argc, char* argv[]) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  host::standin_options options;
  try {
    options = host::parse_standin_options(
        arguments,
        host::command_from_environment(host::client_command_variable,
                                       {HOST_STANDIN_DEFAULT_CLIENT}),
        host::timeout_from_environment(host::client_timeout_variable, host::scenario{}.timeout));
  } catch (const std::invalid_argument& wrong) {  // a usage_error or command_line_error
    std::cerr << "host_standin: " << wrong.what() << " (see host_standin --help)\n";
    return 2;
  }
  // --help takes effect only once the whole command line has parsed.
  if (options.help) {
    std::cout << host::usage_text();
    return 0;
  }
  try {
    return host::run_scenario(options.run, std::cout) ? 0 : 1;
  } catch (const std::exception& failure) {
    std::cerr << "host_standin: " << failure.what() << '\n';
    return 1;
  }
}
