#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "benchmarks/framed_child.h"

// The host's side of the requests the end-to-end benchmarks measure, with the frames of
// host_frames.h: each in a checked form, which parses every frame the client sends and says what
// is wrong, and a measured form, which only counts frames and finds the ids it must answer.
namespace bench {

// The programs: the client built with the benchmarks (on its own library), and the baseline
// frame_echo with `arguments`.
[[nodiscard]] std::vector<std::string> client_command();
[[nodiscard]] std::vector<std::string> echo_command(const std::vector<std::string>& arguments);

// Serves a start request with every frame checked: each call of the client is the next start step
// and each is answered well, and the answer is a start result with the status 0. Returns the sizes
// of the bodies the client sent: one per call, then the answer. Throws std::runtime_error saying
// what was wrong.
std::vector<std::size_t> checked_start(framed_child& client);
// Sends a stop request and checks that its answer is null; returns the answer's size.
std::size_t checked_stop(framed_child& client);
// Sends a start request to a client that has been stopped, and checks that it is answered at once,
// making no call, with the status -1.
void checked_start_after_stop(framed_child& client);

// The measured forms: send a start request and answer the client's calls, or send a stop request,
// and return once the request's answer has arrived. `frame` holds the answers as they are
// encoded, kept by the caller so that its memory is reused.
void start(framed_child& client, std::string& frame);
void stop(framed_child& client);
// A start request to a client that has been stopped: it makes no call.
void start_after_stop(framed_child& client);

// What the baseline sends in place of a request: the frames the host sends during a start (the
// request, then the answers with the ids that a new client's calls have), or the stop request. The
// host reads one frame after each.
[[nodiscard]] std::vector<std::string> start_frames_for_echo();
[[nodiscard]] std::vector<std::string> stop_frames_for_echo();
// Sends each of `frames` and reads a frame after each.
void round_trips(framed_child& echo, const std::vector<std::string>& frames);

// The frame sizes of a client's start and stop, measured once, on the first call, with a client
// started for the purpose: frame_echo sends its replies in these sizes.
struct client_frame_sizes {
  std::vector<std::size_t> start;  // as checked_start() returns them
  std::size_t stop = 0;
};
[[nodiscard]] const client_frame_sizes& measured_client_frame_sizes();

// frame_echo's command line that replies in `sizes`.
[[nodiscard]] std::vector<std::string> echo_replying_in(const std::vector<std::size_t>& sizes);

}  // namespace bench
