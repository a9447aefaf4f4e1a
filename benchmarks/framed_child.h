#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/child_process.h"
#include "wire/fd_stream.h"
#include "wire/framing.h"

namespace bench {

// A program that a benchmark runs as a child process and talks to in frames over its standard
// input and output, the way the host talks to the client: host::child_process's pipes and spawning,
// whole pre-encoded frames written in one blocking write, replies read by the wire's frame reader.
// The benchmark's own side does no more than that, so that it costs as little as it can.
//
// Reads block without a deadline; instead, the first framed_child starts a watch over the whole
// program: when no child has sent a frame for a minute, the program ends with a message, and the
// children end at the end of their input. Single-threaded otherwise.
class framed_child {
 public:
  // Starts `command`; its standard error stays the benchmark's. Throws host::spawn_error.
  explicit framed_child(const std::vector<std::string>& command);

  // Writes the whole frame `frame_bytes`. Throws wire::io_error.
  void send(std::string_view frame_bytes) { sink_.write_all(frame_bytes); }

  // The next frame's body. Throws std::runtime_error, naming the program, when none comes.
  std::string receive();

  // send(), then receive().
  std::string round_trip(std::string_view frame_bytes) {
    send(frame_bytes);
    return receive();
  }

  // A memory figure of the running child from /proc/PID/status, in KiB: "VmHWM" (its peak
  // resident memory so far) or "VmRSS" (now). Throws std::runtime_error when it cannot be read,
  // e.g. once the child has ended (a process that has ended, even unreaped, has no memory left).
  [[nodiscard]] std::size_t memory_kib(std::string_view field) const;

  // The processor time the child's main thread has had so far, in ns, from /proc/PID/schedstat.
  // Throws std::runtime_error when it cannot be read.
  [[nodiscard]] std::uint64_t cpu_time_ns() const;

  // Closes the child's input and waits for it to end. Throws std::runtime_error unless it ends
  // within 10 seconds with the exit code 0.
  void finish();

 private:
  std::string program_;  // the command's program, for messages
  host::child_process child_;
  wire::fd_source source_;
  wire::fd_sink sink_;
  wire::frame_reader reader_;
};

}  // namespace bench
