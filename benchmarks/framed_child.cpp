#include "benchmarks/framed_child.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <thread>

namespace bench {
namespace {

using std::chrono::seconds;

// How many frames the children have sent, for the stall watch. Safe to use from any thread.
std::atomic<std::uint64_t>& frames_received() {
  static std::atomic<std::uint64_t> count{0};
  return count;
}

// Starts, once, a thread that ends the program when frames_received() stays the same for a
// minute: a child that hangs would otherwise stall the benchmark, and a CI job, for ever.
void watch_for_stalls() {
  static const bool started = [] {
    std::thread([] {
      constexpr seconds limit{60};
      constexpr seconds step{1};
      std::uint64_t seen = frames_received().load(std::memory_order_relaxed);
      for (seconds quiet{0};; quiet += step) {
        std::this_thread::sleep_for(step);
        const std::uint64_t now = frames_received().load(std::memory_order_relaxed);
        if (now != seen) {
          seen = now;
          quiet = seconds{0};
        } else if (quiet >= limit) {
          std::cerr << "benchmark: no child program has sent a frame for a minute; stopping\n";
          std::_Exit(1);
        }
      }
    }).detach();
    return true;
  }();
  static_cast<void>(started);
}

}  // namespace

framed_child::framed_child(const std::vector<std::string>& command)
    : program_(command.empty() ? "" : command.front()),
      child_(host::child_process::spawn(command)),
      source_(child_.output()),
      sink_(child_.input()),
      reader_(source_) {
  watch_for_stalls();
  frames_received().fetch_add(1, std::memory_order_relaxed);  // a start is progress too
}

std::string framed_child::receive() {
  wire::frame next = reader_.next();
  if (next.status != wire::frame_status::body)
    throw std::runtime_error(
        program_ + " sent no frame: " + (next.problem.empty() ? "its output ended" : next.problem));
  frames_received().fetch_add(1, std::memory_order_relaxed);
  return std::move(next.body);
}

std::size_t framed_child::memory_kib(std::string_view field) const {
  const std::string path = "/proc/" + std::to_string(child_.pid()) + "/status";
  std::ifstream status(path);
  for (std::string line; std::getline(status, line);) {
    // e.g. "VmHWM:\t    4212 kB"
    if (!line.starts_with(field) || line.size() <= field.size() || line[field.size()] != ':')
      continue;
    const std::string_view value = std::string_view(line).substr(field.size() + 1);
    const std::string_view digits =
        value.substr(std::min(value.find_first_not_of(" \t"), value.size()));
    std::size_t kib = 0;
    if (std::from_chars(digits.begin(), digits.end(), kib).ec == std::errc()) return kib;
    break;
  }
  throw std::runtime_error("no " + std::string(field) + " for " + program_ + " in " + path);
}

std::uint64_t framed_child::cpu_time_ns() const {
  // e.g. "5245787880 2386711596 2501": the time on a processor, the time waiting for one (in ns),
  // the time slices
  const std::string path = "/proc/" + std::to_string(child_.pid()) + "/schedstat";
  std::ifstream schedstat(path);
  std::uint64_t ns = 0;
  if (!(schedstat >> ns))
    throw std::runtime_error("no processor time for " + program_ + " in " + path);
  return ns;
}

void framed_child::finish() {
  child_.close_input();
  const std::optional<host::exit_status> status = child_.wait_for_exit(seconds{10});
  if (!status) {
    child_.kill_and_reap();
    throw std::runtime_error(program_ + " did not end within 10 s of the end of its input");
  }
  if (!status->exited_with(0))
    throw std::runtime_error(program_ + " ended with " + status->describe());
}

}  // namespace bench
