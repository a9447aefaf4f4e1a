#!/usr/bin/env bash
# Builds the default preset, runs every benchmark program with the measured code and its baseline
# interleaved at random over several repetitions, and prints one row per figure: ours, the
# baseline, their ratio (median over the repetitions, with the min-max range), the goal and
# whether it is met. Exits 1 when a goal is missed.
#
# Usage: scripts/bench.sh [--smoke]
#   REPETITIONS=N  repetitions of each benchmark (default 10)
#   --smoke        one short repetition: checks that everything runs and reports, not the goals
set -euo pipefail
cd "$(dirname "$0")/.."

# The benchmark programs, under the build directory; each writes Google Benchmark's JSON.
programs=(benchmarks/addin_benchmarks)

# The table, one figure a line:
#   figure | benchmark | value | baseline benchmark or - | goal
# value: real_time, cpu_time or a counter's name; goal: 'ratio <= X' (ours over the baseline's)
# or 'value <= X' (ours alone). scripts/bench_table.py says more.
rows=(
  "user_initialize after the first call|user_initialize_after_first_call|real_time|hand_written_start_work|ratio <= 1.5"
  "heap allocations per user_initialize|user_initialize_after_first_call|allocations_per_call|-|value <= 0"
)

run_options=(--benchmark_repetitions="${REPETITIONS:-10}" --benchmark_display_aggregates_only=true)
table_options=()
if [ "${1:-}" = --smoke ]; then
  run_options=(--benchmark_repetitions=1 --benchmark_min_time=0.01)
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
  "$build_dir/$program" "${run_options[@]}" --benchmark_enable_random_interleaving=true \
    --benchmark_out="$results_dir/$(basename "$program").json" --benchmark_out_format=json
done

echo "== results"
printf '%s\n' "${rows[@]}" | python3 scripts/bench_table.py "${table_options[@]}" "$results_dir"/*.json
