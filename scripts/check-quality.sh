#!/usr/bin/env bash
# The quality gate: clang-tidy and cppcheck over the project's own code, then every test under
# valgrind's memcheck; any finding fails it. Installs what is missing and builds the default
# preset, whose compile_commands.json tells both analysers what to read. About five minutes on two
# cores once the build is there, most of it clang-tidy.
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
  # The build's commands, less GCC's -fno-gnu-unique (see CMakeLists.txt), which clang does not
  # know: it changes how the linker marks symbols, not what the code means.
  local commands="$build_dir/clang-tidy"
  mkdir -p "$commands"
  sed 's/ -fno-gnu-unique//g' "$build_dir/compile_commands.json" >"$commands/compile_commands.json"
  # The checks, and which headers count as the project's, are in .clang-tidy (tests/.clang-tidy for
  # the tests).
  run-clang-tidy -p "$commands" -j "$jobs" -quiet 2>&1 | sed '/warnings generated\.$/d'
}

run_cppcheck() {
  echo "== cppcheck"
  local suppressions=(
    # Every interface carries its own static `type` record, which hides its base's on purpose.
    --suppress=duplInheritedMember
    # A loop that pushes back reads as well as std::transform with a back inserter.
    --suppress=useStlAlgorithm
    # A parameterised test reads its case's members through GetParam(), which cppcheck does not
    # follow.
    "--suppress=unusedStructMember:tests/*"
  )
  cppcheck --project="$build_dir/compile_commands.json" --library=googletest \
    --enable=warning,style,performance,portability --error-exitcode=1 --inline-suppr \
    -j "$jobs" --quiet "${suppressions[@]}"
}

# The GoogleTest programs that CTest runs, one path a line.
test_programs() {
  ctest --test-dir "$build_dir" --show-only=json-v1 | python3 -c '
import json, sys
programs = {test["command"][0] for test in json.load(sys.stdin)["tests"]
            if any(word.startswith("--gtest_filter=") for word in test.get("command", []))}
print("\n".join(sorted(programs)))'
}

run_memcheck() {
  echo "== valgrind memcheck"
  # Each test program runs once with all of its tests, rather than once a test as `ctest -T
  # memcheck` does: valgrind takes seconds to start, and a few hundred starts took minutes.
  local options=(
    --quiet --error-exitcode=1 --leak-check=full --track-origins=yes
    --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible
    # Only the test programs: a client or a probe a test starts runs natively, is checked by what
    # its test asserts, and under valgrind would make the process tests slow enough to time out.
    --trace-children=no
  )
  # glibc's posix_spawn reports a program that cannot start through memory it shares with the
  # child, which valgrind does not share: under valgrind the start seems to succeed and the child
  # ends with 127. The test of that error runs in the plain suite only.
  local filter=--gtest_filter=-ChildProcess.AProgramThatCannotStartIsNamedInTheError
  local logs="$PWD/$build_dir/memcheck"
  mkdir -p "$logs"
  local programs failed=()
  mapfile -t programs < <(test_programs)
  [ ${#programs[@]} -gt 0 ] || { echo "no test program found" >&2; return 1; }
  for program in "${programs[@]}"; do
    local log
    log="$logs/$(basename "$program").log"
    echo "-- $program"
    # A death test's child runs the program again ("threadsafe" style), natively since valgrind
    # traces no child, so the crash it expects is no finding.
    if ! (cd "$(dirname "$program")" && GTEST_DEATH_TEST_STYLE=threadsafe \
      valgrind "${options[@]}" --log-file="$log" "$program" --gtest_brief=1 "$filter"); then
      cat "$log"
      failed+=("$(basename "$program")")
    fi
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "memcheck failed: ${failed[*]} (logs in $logs)" >&2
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
