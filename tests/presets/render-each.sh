#!/usr/bin/env bash
# Renders a test groove through every factory preset with the real dovrel-render, as a
# user would, and fails on any preset the renderer refuses or warns about.
# Usage: render-each.sh <dovrel-render> <presets folder>
set -euo pipefail
render="$1"
presets="$2"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$render" --make-test-signal "$work/groove.wav" 2 >/dev/null

count=0
while IFS= read -r -d '' preset; do
    name="$(basename "$preset" .ovpreset)"
    # The previous preset's file must not stand in for a render that wrote nothing.
    rm -f "$work/out.wav"
    if ! output="$("$render" --preset "$preset" "$work/groove.wav" "$work/out.wav" 2>&1)"; then
        echo "FAILED: $preset" >&2
        echo "$output" >&2
        exit 1
    fi
    if grep -qi "warning" <<<"$output"; then
        echo "WARNED: $preset" >&2
        echo "$output" >&2
        exit 1
    fi
    [ -s "$work/out.wav" ] || { echo "no output for $preset" >&2; exit 1; }
    echo "rendered: $name"
    count=$((count + 1))
done < <(find "$presets" -name '*.ovpreset' -print0 | sort -z)

[ "$count" -ge 16 ] || { echo "only $count factory presets" >&2; exit 1; }
echo "$count factory presets rendered"
