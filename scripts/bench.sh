#!/usr/bin/env bash
# Builds the default preset, runs every benchmark program with the measured code and its baseline
# interleaved at random over several repetitions, runs the long run of many requests on one client,
# and prints one row per figure: ours, the baseline, their ratio (median over the repetitions, with
# the min-max range), the goal and whether it is met. Exits 1 when a goal is missed.
#
# Usage: scripts/bench.sh [--smoke]
#   REPETITIONS=N            repetitions of each benchmark (default 10)
#   ENDURANCE_REPETITIONS=N  repetitions of the long run, 100,000 requests each (default 3)
#   --smoke                  one short repetition of everything: checks that everything runs and
#                            reports, not the goals
set -euo pipefail
cd "$(dirname "$0")/.."

# The benchmark programs, under the build directory; each writes Google Benchmark's JSON.
programs=(benchmarks/addin_benchmarks benchmarks/end_to_end_benchmarks)
repetitions=${REPETITIONS:-10}
# A program's options beyond the common ones (the later wins). The end-to-end benchmarks run three
# times as many repetitions, of a tenth of a second each: a shared machine's load changes over
# seconds, and many short repetitions in random order let it fall alike on a figure and its
# baseline.
declare -A program_options=(
  [benchmarks/end_to_end_benchmarks]="--benchmark_repetitions=$((3 * repetitions)) --benchmark_min_time=0.1"
)

# The table, one figure a line:
#   figure | benchmark | value | baseline benchmark or - | goal
# value: real_time, cpu_time or a counter's name; goal: 'ratio <= X' (ours over the baseline's)
# or 'value <= X' (ours alone). scripts/bench_table.py says more. The end-to-end baselines are
# frame_echo, which only moves frames of the client's sizes over the same pipes; the long run's
# "first" and "last" are its first and last 10,000 requests (a tenth of the run).
rows=(
  "user_initialize after the first call|user_initialize_after_first_call|real_time|hand_written_start_work|ratio <= 1.5"
  "heap allocations per user_initialize|user_initialize_after_first_call|allocations_per_call|-|value <= 0"
  "stop request round trip, against a raw echo|stop_round_trip|real_time|stop_round_trip_raw_echo|ratio <= 1.2"
  "start request round trip (8 calls to the host), against 9 raw echoes|start_round_trip|real_time|start_round_trip_raw_echo|ratio <= 1.2"
  "whole cycle (spawn, start, stop, exit, reap), against a bare echo program|whole_cycle|real_time|whole_cycle_bare|ratio <= 1.3"
  "peak memory (VmHWM, KiB), against the bare echo program|whole_cycle|peak_memory_kib|whole_cycle_bare|ratio <= 1.3"
  "start/stop cycle, last 10,000 of 100,000 on one client against the first: median time|start_stop_cycles_last|real_time|start_stop_cycles_first|ratio <= 1.05"
  "start/stop cycle, last 10,000 of 100,000 against the first: the client's processor time|start_stop_cycles_last|client_cpu_us|start_stop_cycles_first|ratio <= 1.05"
  "VmRSS (KiB) over 100,000 start/stop cycles, highest after the first 10,000 against then|start_stop_cycles_last|resident_kib|start_stop_cycles_first|ratio <= 1"
  "start (8 calls, the add-in), last 10,000 of 100,000 on one client against the first: median time|starts_last|real_time|starts_first|ratio <= 1.05"
  "start, last 10,000 of 100,000 against the first: the client's processor time|starts_last|client_cpu_us|starts_first|ratio <= 1.05"
  "VmRSS (KiB) over 100,000 starts, highest after the first 10,000 against then|starts_last|resident_kib|starts_first|ratio <= 1"
)

run_options=(--benchmark_repetitions="$repetitions" --benchmark_display_aggregates_only=true)
endurance_options=(--repetitions "${ENDURANCE_REPETITIONS:-3}")
table_options=()
if [ "${1:-}" = --smoke ]; then
  run_options=(--benchmark_repetitions=1 --benchmark_min_time=0.01)
  program_options=()
  endurance_options=(--repetitions 1 --cycles 2000)
  table_options=(--report-only)
elif [ $# -gt 0 ]; then
  echo "bench.sh: unknown argument '$1' (known: --smoke)" >&2
  exit 2
fi

bash scripts/install-deps.sh build bench
build_dir=build/default
cmake --preset default -DADDIN_BENCHMARKS=ON >/dev/null
cmake --build --preset default -j "$(nproc)"

results_dir="$build_dir/benchmark-results"
rm -rf "$results_dir"
mkdir -p "$results_dir"
for program in "${programs[@]}"; do
  echo "== $program"
  read -r -a extra_options <<<"${program_options[$program]:-}"
  "$build_dir/$program" "${run_options[@]}" "${extra_options[@]}" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_out="$results_dir/$(basename "$program").json" --benchmark_out_format=json
done

echo "== benchmarks/client_endurance"
"$build_dir/benchmarks/client_endurance" "${endurance_options[@]}" \
  --out "$results_dir/client_endurance.json"

echo "== results"
printf '%s\n' "${rows[@]}" | python3 scripts/bench_table.py "${table_options[@]}" "$results_dir"/*.json
