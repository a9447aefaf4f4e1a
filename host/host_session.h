#pragma once

#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/answer_breaker.h"
#include "host/child_process.h"
#include "host/host_behaviour.h"
#include "host/start_request.h"
#include "host/start_steps.h"
#include "host/timed_pipe.h"
#include "wire/endpoint.h"

namespace host {

// One call from the client to the host, and how the host answered it.
struct client_call {
  std::string method;
  wire::json params;
  std::string answer;   // the host's answer, as the log shows it
  std::string problem;  // what was wrong with the call; empty when nothing was
};

// What became of one request of the host.
struct exchange {
  wire::call_outcome outcome;
  std::vector<client_call> calls;  // the client's calls served while the host waited, in order
};

struct session_settings {
  std::vector<std::string> client_command;  // the client program and its arguments
  host_behaviour behaviour;
  // How long the host waits for the client each time: for each read and write on the pipes, and
  // for the client to end once its input is closed.
  std::chrono::milliseconds timeout{5000};
  int client_error_output = STDERR_FILENO;  // where the client's standard error goes
};

// The host's side of a connection to one client program: starts the client, sends it the host's
// requests, answers its calls during a start as `behaviour` says, and checks the params of each
// call against what the protocol says the client sends. Writes one line to `log` per request,
// answer and call as they happen; the calls' lines are indented under the request they serve.
//
// Never hangs on the client: every wait has the timeout; a client that stops talking, closes its
// output or dies ends the connection, and the pending request answers kind::closed.
//
// Single-threaded. `log` must outlive the session. The client still running when the session
// ends is killed.
class host_session {
 public:
  // Starts the client. Throws spawn_error when it cannot be started.
  host_session(session_settings settings, std::ostream& log);
  host_session(const host_session&) = delete;
  host_session& operator=(const host_session&) = delete;
  ~host_session() = default;

  // The start request "user_initialize" with `start`'s params.
  exchange start(const start_request& start);
  // The stop request "user_CallTerminate".
  exchange stop();
  // Any request, e.g. one whose params the client must refuse.
  exchange request(std::string_view method, const wire::json& params);
  // Sends the exit request as a notification; the client ends without an answer.
  void send_exit();

  // Runs `action` once, the next time the client calls `step`, before the host answers it: a way
  // to send a request of the host's while the client waits for an answer.
  void before_answering(start_step step, std::function<void()> action);

  // Closes the client's input, waits up to the timeout for the client to end, kills it past
  // that, and reports how it ended. Later calls answer the same at once.
  exit_status finish();

  [[nodiscard]] bool connected() const noexcept { return endpoint_.is_open(); }

 private:
  wire::json answer_call(start_step step, const wire::json& params);
  wire::json choose_answer(start_step step, client_call& call);
  void pass_on_notes();
  [[nodiscard]] std::string indent() const {
    // NOLINTNEXTLINE(modernize-return-braced-init-list): braces would make a two-character text
    return std::string(3 * depth_, ' ');
  }

  session_settings settings_;
  std::ostream& log_;
  child_process child_;
  timed_source source_;
  timed_sink pipe_;
  answer_breaker sink_;
  std::ostringstream notes_;  // the endpoint's diagnostics, passed on to the log
  wire::endpoint endpoint_;

  std::vector<client_call> calls_;     // every call of the client so far
  std::vector<start_request> starts_;  // the start requests awaiting an answer, innermost last
  std::optional<std::pair<start_step, std::function<void()>>> pending_action_;
  std::size_t depth_ = 0;  // the host's requests awaiting an answer
  std::optional<exit_status> ended_;
};

}  // namespace host
