#!/usr/bin/env bash
# The quality gate: clang-tidy and cppcheck over the project's own code, then every test under
# valgrind's memcheck; any finding fails it. Installs what is missing and builds the default
# preset, whose compile_commands.json tells both analysers what to read.
# Usage: scripts/check-quality.sh [tidy|cppcheck|memcheck ...]   (default: all three)
set -euo pipefail
cd "$(dirname "$0")/.."

checks=("$@")
[ ${#checks[@]} -gt 0 ] || checks=(tidy cppcheck memcheck)

bash scripts/install-deps.sh build quality
jobs=$(nproc)
build_dir=build/default

echo "== default build"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"

run_tidy() {
  echo "== clang-tidy"
  # The checks, and which headers count as the project's, are in .clang-tidy.
  run-clang-tidy -p "$build_dir" -j "$jobs" -quiet 2>&1 | sed '/warnings generated\.$/d'
}

run_cppcheck() {
  echo "== cppcheck"
  local suppressions=(
    # Every interface carries its own static `type` record, which hides its base's on purpose.
    --suppress=duplInheritedMember
  )
  cppcheck --project="$build_dir/compile_commands.json" --library=googletest \
    --enable=warning,style,performance,portability --error-exitcode=1 --inline-suppr \
    -j "$jobs" --quiet "${suppressions[@]}"
}

run_memcheck() {
  echo "== valgrind memcheck"
  local options=(
    --error-exitcode=1 --leak-check=full --track-origins=yes
    --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible
    # A program a test starts is checked by its own test, not here.
    --trace-children=no
  )
  # A death test's child runs the test program again ("threadsafe" style), natively since valgrind
  # traces no child, so the crash it expects is no finding.
  if ! GTEST_DEATH_TEST_STYLE=threadsafe ctest --test-dir "$build_dir" -T memcheck -j "$jobs" \
    --output-on-failure --overwrite MemoryCheckCommand="$(command -v valgrind)" \
    --overwrite MemoryCheckCommandOptions="${options[*]}"; then
    # valgrind's own report of each failed test is in its log.
    grep -l -E 'ERROR SUMMARY: [1-9]' "$build_dir"/Testing/Temporary/MemoryChecker.*.log |
      xargs -r cat
    return 1
  fi
}

for check in "${checks[@]}"; do
  case "$check" in
    tidy) run_tidy ;;
    cppcheck) run_cppcheck ;;
    memcheck) run_memcheck ;;
    *)
      echo "check-quality.sh: unknown check '$check' (known: tidy, cppcheck, memcheck)" >&2
      exit 2
      ;;
  esac
done
echo "== quality checks passed: ${checks[*]}"
