#!/usr/bin/env bash
# How much processor time the standalone app takes with its window open on a virtual
# display: idle (no audio device), or with a tone from a JACK dummy server running
# through it. Prints the share of one core over the measured seconds.
#
# Usage: scripts/bench-standalone-cpu.sh [--tone] [--seconds N] [app]
#   app defaults to the build's standalone app; run it on a display, for example
#   scripts/with-display.sh scripts/bench-standalone-cpu.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script-arguments.sh"
usage_on_help "$@"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

tone=0
seconds=20
app="$root/build/DovrelVX_artefacts/Release/Standalone/Dovrel VX"
while [ $# -gt 0 ]; do
    case "$1" in
        --tone) tone=1 ;;
        --seconds) seconds="$2"; shift ;;
        *) app="$1" ;;
    esac
    shift
done
require_program "$app" "the standalone app"

[ -n "${DISPLAY:-}" ] || { echo "no X display: run under scripts/with-display.sh" >&2; exit 1; }
[ -x "$app" ] || { echo "no app at $app" >&2; exit 1; }

work="$(mktemp -d)"
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

if [ "$tone" -eq 1 ]; then
    command -v jackd >/dev/null || { echo "jackd is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
    export JACK_DEFAULT_SERVER="dovrel-bench-$$"
    jackd --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
    pids+=($!)
    timeout 10 jack_wait -w >/dev/null
    # The app opens JACK by itself on a first start; unmuted, it takes the tests' tone.
    mkdir -p "$work/.config"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES><VALUE name="shouldMuteInput" val="0"/></PROPERTIES>\n' \
        >"$work/.config/Dovrel VX.settings"
fi

HOME="$work" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

if [ "$tone" -eq 1 ]; then
    for _ in $(seq 1 100); do
        jack_lsp 2>/dev/null | grep -qx "Dovrel VX:in_2" && break
        sleep 0.2
    done
    # A 1 kHz tone at -12 dBFS from the tests' own JACK client.
    "$root/build/tests/jack/dovrel_jack_tone" --serve "Dovrel VX" >"$work/tone.log" 2>&1 &
    pids+=($!)
fi

# Let the window open and settle before counting.
sleep 4
kill -0 "$app_pid" 2>/dev/null || { echo "the app exited:" >&2; cat "$work/app.log" >&2; exit 1; }

ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
before="$(ticks)"
sleep "$seconds"
after="$(ticks)"
hz="$(getconf CLK_TCK)"

awk -v d="$((after - before))" -v hz="$hz" -v s="$seconds" -v t="$tone" \
    'BEGIN { printf "standalone %s: %.1f %% of a core over %d s\n", (t ? "with a tone" : "idle"), 100 * d / hz / s, s }'
