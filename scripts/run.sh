#!/usr/bin/env bash
# Installs what is missing, builds the default preset and runs the host stand-in against the
# client program: one start, one stop and an exit request, each answer checked. Any arguments go
# to host_standin (see: bash scripts/run.sh --help).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
echo "Building host_standin and the client programs (build/default)..." >&2
if ! build_output=$(cmake --build --preset default -j "$(nproc)" --target host_standin 2>&1); then
  echo "$build_output" >&2
  exit 1
fi
exec build/default/host/host_standin "$@"
