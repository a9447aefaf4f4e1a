#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "host/host_behaviour.h"
#include "host/start_request.h"

namespace host {

enum class host_request { start, stop, exit };

// One run of the host stand-in: which client, which requests in which order, and how the host
// answers the client's calls.
struct scenario {
  std::vector<std::string> client_command;
  std::vector<host_request> requests{host_request::start, host_request::stop, host_request::exit};
  start_request start;
  host_behaviour behaviour;
  std::chrono::milliseconds timeout{5000};
};

// Starts the client, sends the requests, and checks each answer and the calls served for it
// against what the protocol says for this scenario: a start answers status 0 with an empty reply
// after all eight steps; a step answered badly ends the start with its status when the step is
// tested (-1 for a broken answer); a start after a stop fails at once with -1 and makes no call;
// a stop answers null; the client ends with exit code 0 after the exit request or the end of its
// input. Writes every request, answer and call to `out`, a line starting with "!!" for each thing
// not as expected, and a summary line last.
//
// Returns whether everything went as expected. Throws spawn_error when the client cannot be
// started.
[[nodiscard]] bool run_scenario(const scenario& run, std::ostream& out);

}  // namespace host
