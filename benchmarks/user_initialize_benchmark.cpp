#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "addin/user_entry.h"
#include "benchmarks/heap_allocation_counter.h"
#include "benchmarks/tiny_session.h"

// One start request's work in the add-in, after the first request has created the session, side
// by side with the same work written out by hand. scripts/bench.sh compares the two.

namespace {

// Reports how many heap allocations one iteration made, on average, as the counter
// "allocations_per_call".
void report_allocations(benchmark::State& state, std::uint64_t allocations) {
  state.counters["allocations_per_call"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// The five arguments of a start request, owned here the way the runtime owns them.
class start_request {
 public:
  start_request() = default;
  start_request(const start_request&) = delete;
  start_request& operator=(const start_request&) = delete;
  ~start_request() = default;

  int call() {
    return user_initialize(static_cast<int>(argument_vector_.size()), argument_vector_.data(),
                           version_text_.data(), build_code_.data(), reply_text_.data());
  }

 private:
  std::array<char, 6> program_name_{"addin"};
  std::array<char*, 1> argument_vector_{program_name_.data()};
  std::array<char, 10> version_text_{"Release 1"};
  std::array<char, 3> build_code_{"B1"};
  std::array<char16_t, 80> reply_text_{};
};

void user_initialize_after_first_call(benchmark::State& state) {
  start_request request;
  if (request.call() != 0) {
    state.SkipWithError("the first start request failed");
    return;
  }
  const std::uint64_t allocations_before = heap_allocations();
  for ([[maybe_unused]] auto _ : state) benchmark::DoNotOptimize(request.call());
  report_allocations(state, heap_allocations() - allocations_before);
}
BENCHMARK(user_initialize_after_first_call);

// Two attach/release pairs and one type-name comparison per iteration: the session's reference
// is taken, the extended interface is found and referenced, and both references are given back.
void hand_written_start_work(benchmark::State& state) {
  tiny_session* session = new_tiny_session();
  session->attach();  // the owner's own reference, as the toolkit keeps one
  const std::uint64_t allocations_before = heap_allocations();
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(session);  // the session comes from elsewhere
    tiny_root* session_root = session;
    session_root->attach();
    auto* extended =
        static_cast<tiny_extended_session*>(session_root->find_part("wfcSession::WSession"));
    if (extended == nullptr) {  // where the add-in's conversion would throw
      state.SkipWithError("the session lacks the extended interface");
      break;
    }
    tiny_root* extended_root = extended;
    extended_root->attach();
    extended_root->release();
    session_root->release();
  }
  report_allocations(state, heap_allocations() - allocations_before);
  session->release();
}
BENCHMARK(hand_written_start_work);

}  // namespace
