#!/usr/bin/env bash
# Builds the fuzzers (preset fuzz: clang, libFuzzer, address and undefined-behaviour sanitizers)
# and runs each one from its seed corpus in fuzz/corpus/. Any crash, leak, sanitizer report,
# time-out (a hang) or memory blow-up ends the run with a failure and leaves the input that caused
# it in build/fuzz/findings/.
# Usage: scripts/fuzz.sh [--smoke]   (--smoke: a short bounded run, as CI does)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=2000000
seconds=600
if [ "${1:-}" = "--smoke" ]; then
  runs=100000
  seconds=60
fi

bash scripts/install-deps.sh build fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target framing_fuzzer message_fuzzer

findings=build/fuzz/findings
mkdir -p "$findings"
for target in framing message; do
  # New inputs go to a scratch folder, so the seeds in the repository stay as they are.
  scratch=build/fuzz/corpus/$target
  mkdir -p "$scratch"
  echo "== fuzzing $target: at most $runs runs or $seconds s"
  log=build/fuzz/$target.log
  if ! ASAN_OPTIONS=detect_leaks=1 build/fuzz/fuzz/${target}_fuzzer \
    -runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$findings/$target-" "$scratch" "fuzz/corpus/$target" \
    >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz: $target found a fault; the input is in $findings, the whole log in $log" >&2
    exit 1
  fi
  grep -E '^(Done|stat::)' "$log"
done
