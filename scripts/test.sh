#!/usr/bin/env bash
# For developers and CI: installs what is missing, builds everything and runs the
# whole test suite. Tests that open windows run on a virtual X display with a
# small window manager, which JUCE's windows need.
#
# Usage: scripts/test.sh [CMake options...]   (given to scripts/configure.sh)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script-arguments.sh"
usage_on_help "$@"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

"$root/scripts/install-deps.sh" --tests
build="$("$root/scripts/configure.sh" "$@" | tail -n 1)"

cmake --build "$build" -j "$jobs"

cd "$build"
exec "$root/scripts/with-display.sh" ctest --output-on-failure -j "$jobs"
