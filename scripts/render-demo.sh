#!/usr/bin/env bash
# Shows the engine at work without any audio of one's own: writes a short test
# groove into the build folder and renders it through dovrel-render, printing the
# summary. Builds nothing.
#
# Usage: scripts/render-demo.sh [build-folder]   (default: the repository's build/)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script-arguments.sh"
usage_on_help "$@"

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$repo_root/build}"
require_folder "$build_dir" "the build folder"

renderer=""
for candidate in "$build_dir/tools/dovrel-render" "$build_dir"/tools/*/dovrel-render; do
    if [[ -x "$candidate" ]]; then
        renderer="$candidate"
        break
    fi
done

if [[ -z "$renderer" ]]; then
    echo "render-demo: no dovrel-render in $build_dir/tools; build it first:" >&2
    echo "  cmake --build \"$build_dir\" --target dovrel-render" >&2
    exit 1
fi

demo_dir="$build_dir/render-demo"
mkdir -p "$demo_dir"

"$renderer" --make-test-signal "$demo_dir/test-signal.wav" 8
echo

# Louder into the dynamics and back down after, 2x oversampling, latency compensated so the result
# lines up with the test signal.
"$renderer" --param "in=+6 dB" --param "out=-3 dB" --param oversampleMode=2x --param mix=0.8 --compensate-latency \
    "$demo_dir/test-signal.wav" "$demo_dir/test-signal-rendered.wav"
echo
echo "Listen to $demo_dir/test-signal.wav and $demo_dir/test-signal-rendered.wav"
