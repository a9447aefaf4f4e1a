#pragma once

#include <optional>
#include <string>

#include "host/start_steps.h"

namespace host {

// How the host answers a start step badly.
enum class answer_fault {
  error,        // with a JSON-RPC error
  wrong_value,  // with a well-formed answer holding a value the client must refuse
  broken,       // with an answer that is not a valid JSON-RPC answer
};

// How the host answers the client's calls during a start.
struct host_behaviour {
  struct bad_answer {
    start_step step;
    answer_fault fault;
  };
  // The one step answered badly, on every start; none: every step is answered well.
  std::optional<bad_answer> bad_step;
  // The host's version text; none: get_version_text is answered with null.
  std::optional<std::string> version_text = "11.0 build B1";
};

}  // namespace host
