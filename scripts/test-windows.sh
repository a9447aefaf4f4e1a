#!/usr/bin/env bash
# Installs what is missing, cross-compiles the Windows build with MinGW-w64 and runs its tests
# under Wine: first the Windows build's own test programs, then the build machine's tests that
# start client programs (label client-programs: the client process tests, the end-to-end tests,
# host_standin's runs) against the Windows build's clients, run through Wine.
# Usage: scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh build windows
jobs=$(nproc)
echo "== windows build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
# The host side of the end-to-end tests is the build machine's own.
echo "== default build: the tests that start clients, and host_standin"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target client_process_tests e2e_tests host_standin

# The build's own Wine prefix, where the toolchain file's emulator runs every test program.
export WINEPREFIX=$PWD/build/windows/wine-prefix
wine_log=build/windows/wine.log
mkdir -p "$WINEPREFIX"
: >"$wine_log"

# One Wine server, kept alive for the whole run, so that each Windows program starts in a fraction
# of a second instead of bringing Wine up afresh (about 3 s each). The server and the background
# services that wineboot starts hold on to the output they were started with until the server
# ends: that output goes to a log, never to a pipe whose reader waits for its end. Starting both
# here, before any test, also keeps them from inheriting a client's standard output, the pipe
# that a host reads. A server that already runs for this prefix is used and left running.
if wineserver -p >>"$wine_log" 2>&1; then
  trap 'wineserver -k || true' EXIT
fi
if ! scripts/wine.sh "$WINEPREFIX" wineboot -i >>"$wine_log" 2>&1; then
  echo "Could not prepare the Wine prefix $WINEPREFIX:" >&2
  cat "$wine_log" >&2
  exit 1
fi

echo "== windows tests"
ctest --preset windows -j "$jobs"

echo "== the build machine's client tests against the windows clients"
# The Windows build names its client programs, run through Wine, and the time to allow them.
set -a
# shellcheck source=/dev/null
. build/windows/client_programs.env
set +a
ctest --preset default -L client-programs -j "$jobs"
