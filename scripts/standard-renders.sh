#!/usr/bin/env bash
# Renders the 8 s test signal through dovrel-render in a set of standard settings and
# prints each output's MD5: run it with the renderer of two builds to show that a change
# leaves the sound alone, bit for bit (noise is random by design and stays off).
#
# Usage: scripts/standard-renders.sh <dovrel-render> [work-folder]
set -euo pipefail

if [[ $# -lt 1 || "$1" == "-h" || "$1" == "--help" ]]; then
    echo "Usage: $0 <dovrel-render> [work-folder]" >&2
    [[ $# -ge 1 ]] && exit 0 || exit 2
fi

renderer="$1"
if [[ ! -x "$renderer" ]]; then
    echo "standard-renders: no renderer at $renderer" >&2
    exit 2
fi

work="${2:-$(mktemp -d)}"
mkdir -p "$work"
"$renderer" -q --make-test-signal "$work/signal.wav" 8

settings=(
    '-p in=+6dB -p out=-3dB -p oversampleMode=2x -p mix=0.8 --compensate-latency'
    '-p linearPhase=1 -p oversampleMode=8x -p preDist=0.7 -p preDrive=0.5 --compensate-latency'
    '-p numBands=2 -p gainLow=0.3 -p gainMid=-0.4 -p preGain=0.2 -p postGain=-0.3 -p postDist=0.4'
    '-p expansionLow=1 -p expansionMid=1 -p softerMultibandSlope=1 -p speed=0.2 -p depth=0.4'
    '-p linearPhase=1 -p oversampleMode=2x -p numBands=3 -b 300'
    '-p soloMid=1 -p bypassHigh=1 -p oversampleMode=1x'
)

count=0
for setting in "${settings[@]}"; do
    count=$((count + 1))
    output="$work/render-$count.wav"
    rm -f "$output"
    # shellcheck disable=SC2086 # each setting is a list of options
    "$renderer" -q --bits 32 $setting "$work/signal.wav" "$output"
    echo "$(md5sum "$output" | cut -d' ' -f1)  $setting"
done

if [[ $count -ne ${#settings[@]} || $count -eq 0 ]]; then
    echo "standard-renders: rendered $count of ${#settings[@]}" >&2
    exit 1
fi
