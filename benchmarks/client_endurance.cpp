// client_endurance --out FILE [--cycles N] [--chunk N] [--repetitions N]: runs many requests on
// one client and compares the last of them with the first, in time and in memory. Two runs each
// repetition, each on a client of its own:
//
// - start_stop_cycles: N start/stop cycles. After the first stop the client's calls to the host
//   end, so every later start is answered at once with the status -1, making no call;
// - starts: N starts, each with its eight calls to the host and the call of the add-in.
//
// Each cycle is timed on its own; a chunk's time is the median of its cycles' times, which a
// moment of load on the machine moves less than the sum. The first chunk (N/10 by default) is
// compared with the last; the client's VmRSS is read after the first chunk, and after each later
// one, whose highest value stands for the rest. The results go to FILE in Google Benchmark's JSON
// form, one entry per run, chunk and repetition (real_time: the median in us, mean_us,
// resident_kib), for scripts/bench_table.py. Exits 1 when a client fails, 2 for a wrong command
// line.
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "benchmarks/client_exchange.h"
#include "benchmarks/framed_child.h"
#include "benchmarks/host_frames.h"
#include "wire/message.h"

namespace {

using clock_type = std::chrono::steady_clock;

struct endurance_options {
  std::string out;
  std::size_t cycles = 100'000;
  std::size_t chunk = 0;  // 0: a tenth of the cycles
  std::size_t repetitions = 3;
};

// What one run measured in one chunk of its cycles.
struct chunk_result {
  double median_ns = 0;
  double mean_ns = 0;
  std::size_t resident_kib = 0;
};

struct run_result {
  chunk_result first;
  chunk_result last;
};

chunk_result summarise(std::span<const double> cycle_ns, std::size_t resident_kib) {
  std::vector<double> sorted(cycle_ns.begin(), cycle_ns.end());
  std::sort(sorted.begin(), sorted.end());
  const std::size_t middle = sorted.size() / 2;
  const double median =
      sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  const double mean =
      std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
  return {median, mean, resident_kib};
}

// Runs `cycle` options.cycles times on `client` and compares the first chunk with the last.
run_result run_cycles(bench::framed_child& client, const std::function<void()>& cycle,
                      const endurance_options& options) {
  std::vector<double> cycle_ns(options.cycles);
  std::size_t first_resident_kib = 0;
  std::size_t highest_later_kib = 0;
  for (std::size_t i = 0; i < options.cycles; ++i) {
    const auto began = clock_type::now();
    cycle();
    cycle_ns[i] = std::chrono::duration<double, std::nano>(clock_type::now() - began).count();
    if ((i + 1) % options.chunk != 0) continue;
    const std::size_t resident_kib = client.memory_kib("VmRSS");
    if (i + 1 == options.chunk)
      first_resident_kib = resident_kib;
    else
      highest_later_kib = std::max(highest_later_kib, resident_kib);
  }
  const std::span<const double> all(cycle_ns);
  return {summarise(all.first(options.chunk), first_resident_kib),
          summarise(all.last(options.chunk), highest_later_kib)};
}

run_result start_stop_cycles(const endurance_options& options) {
  bench::framed_child client(bench::client_command());
  static_cast<void>(bench::checked_start(client));
  static_cast<void>(bench::checked_stop(client));
  const run_result result = run_cycles(
      client,
      [&] {
        bench::start_after_stop(client);
        bench::stop(client);
      },
      options);
  bench::checked_start_after_stop(client);  // still answering as it should
  client.finish();
  return result;
}

run_result starts(const endurance_options& options) {
  bench::framed_child client(bench::client_command());
  static_cast<void>(bench::checked_start(client));
  std::string frame;
  const run_result result = run_cycles(
      client, [&] { bench::start(client, frame); }, options);
  static_cast<void>(bench::checked_start(client));
  client.finish();
  return result;
}

wire::json entry(const std::string& name, std::size_t repetition, const endurance_options& options,
                 const chunk_result& chunk) {
  return {{"name", name},
          {"run_name", name},
          {"run_type", "iteration"},
          {"repetition_index", repetition},
          {"repetitions", options.repetitions},
          {"iterations", options.chunk},
          {"real_time", chunk.median_ns / 1000},
          {"time_unit", "us"},
          {"mean_us", chunk.mean_ns / 1000},
          {"resident_kib", chunk.resident_kib}};
}

bool read_count(std::string_view text, std::size_t& count) {
  const auto [end, error] = std::from_chars(text.begin(), text.end(), count);
  return !text.empty() && error == std::errc() && end == text.end() && count > 0;
}

// The options, or false after a line on standard error.
bool read_options(std::span<char*> arguments, endurance_options& options) {
  for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
    const std::string_view name = arguments[i];
    const std::string_view value = arguments[i + 1];
    if (name == "--out") {
      options.out = value;
      continue;
    }
    std::size_t* count = name == "--cycles"        ? &options.cycles
                         : name == "--chunk"       ? &options.chunk
                         : name == "--repetitions" ? &options.repetitions
                                                   : nullptr;
    if (count == nullptr || !read_count(value, *count)) {
      std::cerr << "client_endurance: not an option with a count above 0: " << name << ' ' << value
                << '\n';
      return false;
    }
  }
  if (options.chunk == 0) options.chunk = std::max<std::size_t>(options.cycles / 10, 1);
  if (arguments.size() % 2 != 0 || options.out.empty() || options.chunk * 2 > options.cycles) {
    std::cerr << "usage: client_endurance --out FILE [--cycles N] [--chunk N] [--repetitions N]"
                 " (two chunks at most fill the cycles)\n";
    return false;
  }
  return true;
}

void print(const std::string& name, const run_result& result) {
  std::cout << name << ": first chunk " << result.first.median_ns / 1000 << " us per cycle (mean "
            << result.first.mean_ns / 1000 << "), VmRSS " << result.first.resident_kib
            << " KiB; last chunk " << result.last.median_ns / 1000 << " us (mean "
            << result.last.mean_ns / 1000 << "), VmRSS at most " << result.last.resident_kib
            << " KiB\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  endurance_options options;
  if (!read_options({argv + 1, argv + argc}, options)) return 2;
  std::cout << options.cycles << " cycles on one client, chunks of " << options.chunk << ", "
            << options.repetitions << " repetitions" << std::endl;
  try {
    wire::json entries = wire::json::array();
    for (std::size_t repetition = 0; repetition < options.repetitions; ++repetition) {
      const std::array<std::pair<const char*, run_result>, 2> runs{
          {{"start_stop_cycles", start_stop_cycles(options)}, {"starts", starts(options)}}};
      for (const auto& [name, result] : runs) {
        print(name, result);
        entries.push_back(entry(std::string(name) + "_first", repetition, options, result.first));
        entries.push_back(entry(std::string(name) + "_last", repetition, options, result.last));
      }
    }
    std::ofstream out(options.out);
    out << wire::json{{"benchmarks", entries}}.dump(2) << '\n';
    if (!out) throw std::runtime_error("cannot write " + options.out);
  } catch (const std::exception& failure) {
    std::cerr << "client_endurance: " << failure.what() << '\n';
    return 1;
  }
  return 0;
}
