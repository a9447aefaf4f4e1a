#!/bin/sh
# Runs one Windows program under 64-bit Wine in the given prefix, quietly: no Wine diagnostics,
# no window, no offer to install Wine's .NET or HTML engines. A prefix that does not exist yet is
# created first (that takes a few seconds). The program's exit status is this script's.
# Usage: scripts/wine.sh PREFIX PROGRAM [ARGUMENT...]
set -eu
[ $# -ge 2 ] || {
  echo "usage: $0 PREFIX PROGRAM [ARGUMENT...]" >&2
  exit 2
}
WINEPREFIX=$1
shift
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# Debian keeps the 64-bit loader out of PATH; elsewhere it is wine64 or wine.
for wine in /usr/lib/wine/wine64 wine64 wine; do
  command -v "$wine" >/dev/null && exec "$wine" "$@"
done
echo "$0: Wine is not installed (bash scripts/install-deps.sh windows installs it)" >&2
exit 127
