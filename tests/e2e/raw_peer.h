#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "host/child_process.h"
#include "host/timed_pipe.h"
#include "tests/support/client_programs.h"
#include "wire/framing.h"
#include "wire/message.h"

namespace e2e {

// Talks to a client in frames of its own making, for input that a host session never sends:
// bodies that are not JSON or not requests, oversized bodies, broken headers. Every read has a
// deadline.
class raw_peer {
 public:
  raw_peer(const std::vector<std::string>& command, int error_output)
      : child_(host::child_process::spawn(command, error_output)),
        source_(child_.output(), timeout_, "the client"),
        sink_(child_.input(), timeout_, "the client"),
        reader_(source_) {}

  // Sends `bytes` as they are.
  void send_bytes(std::string_view bytes) { sink_.write_all(bytes); }
  // Sends `body` in one frame.
  void send(std::string_view body) { send_bytes(wire::encode_frame(body)); }

  // The next message from the client, parsed; null (and a test failure) when none arrives.
  wire::json receive() {
    const wire::frame next = reader_.next();
    if (next.status != wire::frame_status::body) {
      ADD_FAILURE() << "no message from the client: " << next.problem;
      return nullptr;
    }
    return wire::json::parse(next.body);
  }

  // Closes the client's input and waits for it to end.
  host::exit_status finish() {
    child_.close_input();
    if (const auto status = child_.wait_for_exit(timeout_)) return *status;
    ADD_FAILURE() << "the client did not end";
    return child_.kill_and_reap();
  }

 private:
  std::chrono::milliseconds timeout_ = client_programs::client_timeout();
  host::child_process child_;
  host::timed_source source_;
  host::timed_sink sink_;
  wire::frame_reader reader_;
};

}  // namespace e2e
