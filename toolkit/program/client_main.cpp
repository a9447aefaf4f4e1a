// toolkit_client [--library PATH]: serves the host's requests on standard input and output with
// the add-in library (by default the one beside this program).
#include <array>

#include "toolkit/client/exit_codes.h"
#include "toolkit/program/command_line.h"
#include "toolkit/program/run_client.h"

int main(int argc, char* argv[]) {
  constexpr std::array known{client_program::option{"--library", true}};
  const auto options = client_program::read_options({argv + 1, argv + argc}, known,
                                                    "toolkit_client [--library PATH]");
  if (!options) return client::exit_code::cannot_start;
  const auto library = options->find("--library");
  return client_program::run_client(library != options->end() ? library->second : "",
                                    ADDIN_LIBRARY_FILE, {});
}
