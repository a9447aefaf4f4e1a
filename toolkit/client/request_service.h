#pragma once

#include "toolkit/client/entry_points.h"
#include "wire/endpoint.h"

namespace client {

// The runtime's service of the host's requests on one connection. Registers on `connection` the
// handlers of the start request ("user_initialize"), the stop request ("user_CallTerminate") and
// the exit request ("exit"), and makes the runtime's own calls to the host through it.
//
// Single-threaded, like the endpoint: both entry points run on the thread that serves
// `connection`, in its main loop or nested in one of the runtime's calls to the host. The service
// must outlive the serving of `connection`, whose handlers refer to it.
class request_service {
 public:
  explicit request_service(wire::endpoint& connection, entry_points entries = addin_entry_points);
  request_service(const request_service&) = delete;
  request_service& operator=(const request_service&) = delete;
  ~request_service() = default;

 private:
  // Runs the start steps and, when they pass, the start entry point. An error the entry point
  // raises is answered with entry_point_error (-32000), released, and serving goes on.
  wire::json serve_start(const wire::json& params);
  // Calls the stop entry point; from then on every call to the host fails at once.
  wire::json serve_stop();
  // Ends serving once the answer (for a request with an id) is sent; calls no entry point.
  wire::json serve_exit();
  // A call to the host, or kind::closed at once, sending nothing, after a stop request.
  wire::call_outcome call_host(std::string_view method, const wire::json& params);

  wire::endpoint& connection_;
  entry_points entries_;
  bool host_calls_ended_ = false;
};

}  // namespace client
