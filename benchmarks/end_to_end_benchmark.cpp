#include <benchmark/benchmark.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "benchmarks/client_exchange.h"
#include "benchmarks/framed_child.h"
#include "benchmarks/host_frames.h"

// The client program as the host sees it, each figure side by side with its baseline, a program
// that does only the transport (frame_echo) over the same pipes, with frames of the same sizes.
// scripts/bench.sh compares each pair.

namespace {

// Runs `body`, which measures; an exception ends the benchmark with its message as the error.
void run_or_report(benchmark::State& state, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
  }
}

// One stop request and its answer, on a client that keeps running.
void stop_round_trip(benchmark::State& state) {
  run_or_report(state, [&] {
    bench::framed_child client(bench::client_command());
    static_cast<void>(bench::checked_stop(client));
    for ([[maybe_unused]] auto _ : state) bench::stop(client);
    client.finish();
  });
}
BENCHMARK(stop_round_trip)->Unit(benchmark::kMicrosecond);

// Its baseline: one frame of the stop request's size to frame_echo, one of the answer's back.
void stop_round_trip_raw_echo(benchmark::State& state) {
  run_or_report(state, [&] {
    bench::framed_child echo(bench::echo_replying_in({bench::measured_client_frame_sizes().stop}));
    const std::vector<std::string> frames = bench::stop_frames_for_echo();
    bench::round_trips(echo, frames);
    for ([[maybe_unused]] auto _ : state) bench::round_trips(echo, frames);
    echo.finish();
  });
}
BENCHMARK(stop_round_trip_raw_echo)->Unit(benchmark::kMicrosecond);

// One start request with its eight calls to the host, on a client that is never stopped (after a
// stop, a start makes no calls).
void start_round_trip(benchmark::State& state) {
  run_or_report(state, [&] {
    bench::framed_child client(bench::client_command());
    static_cast<void>(bench::checked_start(client));
    std::string frame;
    for ([[maybe_unused]] auto _ : state) bench::start(client, frame);
    client.finish();
  });
}
BENCHMARK(start_round_trip)->Unit(benchmark::kMicrosecond);

// Its baseline: the nine round trips of a start, in the same sizes.
void start_round_trip_raw_echo(benchmark::State& state) {
  run_or_report(state, [&] {
    bench::framed_child echo(bench::echo_replying_in(bench::measured_client_frame_sizes().start));
    const std::vector<std::string> frames = bench::start_frames_for_echo();
    bench::round_trips(echo, frames);
    for ([[maybe_unused]] auto _ : state) bench::round_trips(echo, frames);
    echo.finish();
  });
}
BENCHMARK(start_round_trip_raw_echo)->Unit(benchmark::kMicrosecond);

// Reports the children's peak resident memory, averaged over the iterations, as the counter
// "peak_memory_kib".
void report_peak_memory(benchmark::State& state, double total_kib) {
  state.counters["peak_memory_kib"] =
      benchmark::Counter(total_kib, benchmark::Counter::kAvgIterations);
}

// A client's whole life: started, one start request, one stop request, the exit request, reaped.
// Its peak memory is read after the stop's answer, while it waits for the next request.
void whole_cycle(benchmark::State& state) {
  run_or_report(state, [&] {
    const std::vector<std::string> command = bench::client_command();
    const bench::host_frames& frames = bench::encoded_host_frames();
    std::string frame;
    double peak_kib = 0;
    for ([[maybe_unused]] auto _ : state) {
      bench::framed_child client(command);
      bench::start(client, frame);
      bench::stop(client);
      state.PauseTiming();
      peak_kib += static_cast<double>(client.memory_kib("VmHWM"));
      state.ResumeTiming();
      client.send(frames.exit_notification);
      client.finish();
    }
    report_peak_memory(state, peak_kib);
  });
}
BENCHMARK(whole_cycle)->Unit(benchmark::kMicrosecond);

// Its baseline: frame_echo --once started, one frame of the start request sent and echoed, its
// input closed, reaped. Its peak memory is read after the echo, while it waits for its input to
// end.
void whole_cycle_bare(benchmark::State& state) {
  run_or_report(state, [&] {
    const std::vector<std::string> command = bench::echo_command({"--once"});
    const std::vector<std::string> frames{bench::encoded_host_frames().start_request};
    double peak_kib = 0;
    for ([[maybe_unused]] auto _ : state) {
      bench::framed_child bare(command);
      bench::round_trips(bare, frames);
      state.PauseTiming();
      peak_kib += static_cast<double>(bare.memory_kib("VmHWM"));
      state.ResumeTiming();
      bare.finish();
    }
    report_peak_memory(state, peak_kib);
  });
}
BENCHMARK(whole_cycle_bare)->Unit(benchmark::kMicrosecond);

}  // namespace
