// client_endurance --out FILE [--cycles N] [--chunk N] [--repetitions N]: runs many requests on
// one client and compares the last of them with the first, in time and in memory. Two runs each
// repetition, each on a client of its own:
//
// - start_stop_cycles: N start/stop cycles. After the first stop the client's calls to the host
//   end, so every later start is answered at once with the status -1, making no call;
// - starts: N starts, each with its eight calls to the host and the call of the add-in.
//
// The first chunk of cycles (N/10 by default) is compared with the last, three ways: the median of
// the cycles' times, each timed on its own (a moment of load on the machine moves the median less
// than the sum); the client's own processor time per cycle over the chunk, from
// /proc/PID/schedstat, which the load of a shared machine moves least; and the client's VmRSS,
// read after the first chunk and after each later one, whose highest value stands for the rest.
// The results go to FILE in Google Benchmark's JSON form, one entry per run, chunk and repetition
// (real_time: the median in us; mean_us, client_cpu_us, resident_kib), for scripts/bench_table.py;
// every chunk's figures are printed. Exits 1 when a client fails, 2 for a wrong command line.
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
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
  double client_cpu_ns = 0;  // the client's processor time per cycle
  std::size_t resident_kib = 0;
};

struct run_result {
  chunk_result first;
  chunk_result last;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double mean(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// One kind of run: its name, how a new client is readied for its cycles, one cycle, and the check
// that a client still answers as it should after its cycles.
struct run_kind {
  const char* name;
  std::function<void(bench::framed_child& client)> ready;
  std::function<void(bench::framed_child& client, std::string& frame)> cycle;
  std::function<void(bench::framed_child& client)> check;
};

// Makes options.cycles cycles of `kind` on one client, compares its first chunk of them with its
// last, and checks that it still answers as it should.
run_result run_cycles(const run_kind& kind, const endurance_options& options) {
  std::string frame;
  bench::framed_child client(bench::client_command());
  kind.ready(client);
  std::vector<double> chunk_ns(options.chunk);
  run_result result;
  std::cout << "  by chunk, median us per cycle (the client's processor us per cycle):";
  std::uint64_t chunk_began_cpu_ns = client.cpu_time_ns();
  for (std::size_t done = 0; done < options.cycles;) {
    const auto began = clock_type::now();
    kind.cycle(client, frame);
    chunk_ns[done % options.chunk] =
        std::chrono::duration<double, std::nano>(clock_type::now() - began).count();
    if (++done % options.chunk != 0) continue;
    const std::uint64_t cpu_ns = client.cpu_time_ns();
    const chunk_result chunk{
        median(chunk_ns), mean(chunk_ns),
        static_cast<double>(cpu_ns - chunk_began_cpu_ns) / static_cast<double>(options.chunk),
        client.memory_kib("VmRSS")};
    chunk_began_cpu_ns = cpu_ns;
    std::cout << ' ' << chunk.median_ns / 1000 << " (" << chunk.client_cpu_ns / 1000 << ')'
              << std::flush;
    if (done == options.chunk) {
      result.first = chunk;
    } else {
      result.last.resident_kib = std::max(result.last.resident_kib, chunk.resident_kib);
      if (done + options.chunk > options.cycles)  // the last whole chunk
        result.last = {chunk.median_ns, chunk.mean_ns, chunk.client_cpu_ns,
                       result.last.resident_kib};
    }
  }
  std::cout << "\n  client processor time per cycle: first chunk "
            << result.first.client_cpu_ns / 1000 << " us, last " << result.last.client_cpu_ns / 1000
            << " us; VmRSS after the first chunk " << result.first.resident_kib << " KiB, at most "
            << result.last.resident_kib << " KiB after the later ones\n";
  kind.check(client);
  client.finish();
  return result;
}

const std::array<run_kind, 2> run_kinds{{
    // start/stop cycles; after the first stop, every start fails at once
    {"start_stop_cycles",
     [](bench::framed_child& client) {
       static_cast<void>(bench::checked_start(client));
       static_cast<void>(bench::checked_stop(client));
     },
     [](bench::framed_child& client, std::string& /*frame*/) {
       bench::start_after_stop(client);
       bench::stop(client);
     },
     [](bench::framed_child& client) {
       bench::checked_start_after_stop(client);
       static_cast<void>(bench::checked_stop(client));
     }},
    // starts with every step
    {"starts", [](bench::framed_child& client) { static_cast<void>(bench::checked_start(client)); },
     [](bench::framed_child& client, std::string& frame) { bench::start(client, frame); },
     [](bench::framed_child& client) { static_cast<void>(bench::checked_start(client)); }},
}};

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
          {"client_cpu_us", chunk.client_cpu_ns / 1000},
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

}  // namespace

int main(int argc, char* argv[]) {
  endurance_options options;
  if (!read_options({argv + 1, argv + argc}, options)) return 2;
  std::cout << options.cycles << " cycles on one client, chunks of " << options.chunk << ", "
            << options.repetitions << " repetitions" << std::endl;
  try {
    wire::json entries = wire::json::array();
    for (std::size_t repetition = 0; repetition < options.repetitions; ++repetition) {
      for (const run_kind& kind : run_kinds) {
        std::cout << kind.name << '\n';
        const run_result result = run_cycles(kind, options);
        const std::string name = kind.name;
        entries.push_back(entry(name + "_first", repetition, options, result.first));
        entries.push_back(entry(name + "_last", repetition, options, result.last));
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
