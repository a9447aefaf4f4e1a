#!/usr/bin/env bash
# Installs what is missing, cross-compiles the Windows build with MinGW-w64 and runs every test
# under Wine. Usage: scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh windows
jobs=$(nproc)
echo "== windows build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

# The build's own Wine prefix, where the toolchain file's emulator runs every test program.
export WINEPREFIX=$PWD/build/windows/wine-prefix
wine_log=build/windows/wine.log
mkdir -p "$WINEPREFIX"
: >"$wine_log"

# One Wine server, kept alive for the whole run, so that each test program starts in a fraction of
# a second instead of bringing Wine up afresh (about 3 s each). The server and the background
# services that wineboot starts hold on to the output they were started with until the server
# ends: that output goes to a log, never to a pipe whose reader waits for its end. A server that
# already runs for this prefix is used and left running.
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
