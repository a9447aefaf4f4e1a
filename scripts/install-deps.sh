#!/usr/bin/env bash
# Installs the Debian packages that one build and its tests need, if any is missing.
# Usage: scripts/install-deps.sh [native|windows]   (default: native)
set -euo pipefail

case "${1:-native}" in
  native)
    packages=(cmake g++ make libgtest-dev libgmock-dev nlohmann-json3-dev libutfcpp-dev
      libbenchmark-dev)
    ;;
  windows)
    # The MinGW-w64 cross compiler, GoogleTest's sources to build with it, the header-only
    # libraries, Wine to run the tests.
    packages=(cmake make googletest g++-mingw-w64-x86-64-posix wine wine64 nlohmann-json3-dev
      libutfcpp-dev)
    ;;
  *)
    echo "usage: $0 [native|windows]" >&2
    exit 2
    ;;
esac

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
