#!/usr/bin/env bash
# Configures the build folder (default: build, or DOVREL_BUILD_DIR) once; later runs
# reuse it. Prints the folder's path as its last line.
#
# Usage: scripts/configure.sh [CMake options...], e.g. -DDOVREL_BUILD_BENCHMARKS=OFF
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script-arguments.sh"
usage_on_help "$@"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DOVREL_BUILD_DIR:-$root/build}"

if [ ! -f "$build/CMakeCache.txt" ]; then
    # Ninja keeps both cores busy across targets (make waits at each target's end).
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release "$@"
elif [ $# -gt 0 ]; then
    cmake -S "$root" -B "$build" "$@"
fi
echo "$build"
