#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "wire/byte_stream.h"
#include "wire/framing.h"
#include "wire/message.h"

// One side of a JSON-RPC connection: dispatches the peer's requests to handlers by method name,
// and sends its own requests, serving the peer's requests that arrive while it waits for the
// answer. Both sides of the connection (the host and the client runtime) are built on it.
//
// Single-threaded: every handler runs on the thread that called serve() or call().
namespace wire {

inline constexpr std::size_t max_nesting = 16;

// Thrown by a handler to answer its request with a JSON-RPC error.
class rpc_failure : public std::exception {
 public:
  explicit rpc_failure(rpc_error error) : error_(std::move(error)) {}
  [[nodiscard]] const rpc_error& error() const noexcept { return error_; }
  [[nodiscard]] const char* what() const noexcept override { return error_.message.c_str(); }

 private:
  rpc_error error_;
};

// How a serve() ended.
enum class serve_end {
  closed,        // a handler closed the connection (an exit request)
  end_of_input,  // the peer's input ended
  out_of_step,   // a frame header could not be read
  io_failure,    // reading or writing failed
};

// What became of a call().
struct call_outcome {
  enum class kind {
    result,  // the peer answered with a result
    error,   // the peer answered with an error
    broken,  // the peer's answer was not a valid answer; `error` says why
    closed,  // the connection closed or failed before an answer came
  };
  kind what = kind::closed;
  json result;      // with kind::result
  rpc_error error;  // with kind::error and kind::broken
};

class endpoint {
 public:
  // Takes a request's params (null when it has none) and returns its result; throws rpc_failure
  // to answer with an error. Another exception is answered with internal_error.
  using handler = std::function<json(const json& params)>;

  // `diagnostics` receives one line per problem that no answer can carry.
  endpoint(byte_source& source, byte_sink& sink, std::ostream& diagnostics) noexcept
      : reader_(source), sink_(sink), diagnostics_(diagnostics) {}

  void add_handler(std::string method, handler serve);

  // Serves the peer's requests until the connection closes, the input ends or fails.
  serve_end serve();

  // Sends a request and serves the peer's requests until its answer arrives. Answers kind::closed
  // at once when the connection is closed, and when it closes or fails before the answer.
  call_outcome call(std::string_view method, const json& params);

  // Ends the connection: nothing more is read or sent, serve() returns serve_end::closed and
  // pending calls answer kind::closed. Called from a handler (an exit request), it takes effect
  // once that handler's answer is sent.
  void close() noexcept;

  [[nodiscard]] bool is_open() const noexcept { return !end_; }
  // Why the connection ended, with the problem for a failure; meaningful once !is_open().
  [[nodiscard]] serve_end end_reason() const noexcept { return end_reason_; }
  [[nodiscard]] const std::string& end_problem() const noexcept { return end_problem_; }

 private:
  // Reads and handles one message; returns the outcome when it answers the call `awaited`.
  std::optional<call_outcome> receive(const json* awaited);
  void dispatch(const request& incoming);
  void send(const std::string& body);
  void end(serve_end reason, std::string problem);

  frame_reader reader_;
  byte_sink& sink_;
  std::ostream& diagnostics_;
  std::map<std::string, handler, std::less<>> handlers_;
  std::size_t depth_ = 0;
  long long next_call_id_ = 1;
  bool end_ = false;
  bool closing_ = false;
  serve_end end_reason_ = serve_end::closed;
  std::string end_problem_;
};

}  // namespace wire
