#!/usr/bin/env bash
# Installs the Debian packages of each set named, if any is missing.
# Usage: scripts/install-deps.sh [build|quality|bench|windows|fuzz ...]   (default: build)
set -euo pipefail

# What the build and the tests need.
build=(cmake g++ make libgtest-dev libgmock-dev nlohmann-json3-dev libutfcpp-dev
  libbenchmark-dev)
# The analysers and the memory checker of scripts/check-quality.sh; run-clang-tidy comes with
# clang-tidy; python3 reads CTest's list of the test programs.
quality=(clang-tidy cppcheck valgrind python3)
# What scripts/bench.sh needs beyond the build: python3 reads the results into the table.
bench=(python3)
# The MinGW-w64 cross compiler, GoogleTest's sources to build with it, the header-only libraries,
# Wine to run the tests.
windows=(cmake make googletest g++-mingw-w64-x86-64-posix wine wine64 nlohmann-json3-dev
  libutfcpp-dev)

# The fuzzers of scripts/fuzz.sh: clang and its libFuzzer and sanitizer runtimes.
fuzz=(clang libclang-rt-14-dev)

packages=()
for set in "${@:-build}"; do
  case "$set" in
    build) packages+=("${build[@]}") ;;
    quality) packages+=("${quality[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    fuzz) packages+=("${fuzz[@]}") ;;
    *)
      echo "install-deps.sh: unknown package set '$set' (known: build, quality, bench, windows, fuzz)" >&2
      exit 2
      ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
