// toolkit_test_client [--library PATH] [--session normal|plain|out-of-memory] [--trace-session]:
// toolkit_client on the testing library (by default the one beside this program), with the chosen
// session object and, on request, a line on standard error for each session event.
#include <array>
#include <stdexcept>
#include <string>

#include "toolkit/client/exit_codes.h"
#include "toolkit/program/command_line.h"
#include "toolkit/program/run_client.h"

int main(int argc, char* argv[]) {
  constexpr std::array known{client_program::option{"--library", true},
                             client_program::option{"--session", true},
                             client_program::option{"--trace-session", false}};
  const auto options = client_program::read_options(
      {argv + 1, argv + argc}, known,
      "toolkit_test_client [--library PATH] [--session normal|plain|out-of-memory] "
      "[--trace-session]");
  if (!options) return client::exit_code::cannot_start;

  const auto given = [&](const char* name) {
    const auto found = options->find(name);
    return found != options->end() ? found->second : std::string();
  };
  const std::string session = given("--session");
  const bool trace = options->contains("--trace-session");
  return client_program::run_client(
      given("--library"), TESTING_LIBRARY_FILE, [&](const platform::dynamic_library& library) {
        if (!session.empty() && library.find_function<int(const char* kind)>(
                                    "toolkit_testing_use_session")(session.c_str()) != 0)
          throw std::runtime_error("unknown session kind \"" + session + "\"");
        if (trace) library.find_function<void()>("toolkit_testing_trace_session")();
      });
}
