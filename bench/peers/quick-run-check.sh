#!/usr/bin/env bash
# A short run of the peer benchmark, as CTest runs it: it must finish, give every
# Dovrel VX row finite figures, and give each peer a row: its figures, or why it has
# none (not installed, say), so that the test passes with or without the peers.
set -euo pipefail
program="$1"
vst3="$2"

# The hosted plug-in may keep preferences under $HOME: a test's own, not the user's.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

fail() {
    echo "quick-run-check: $*" >&2
    exit 1
}

status=0
output="$(HOME="$home" "$program" --seconds 1 --rounds 1 --vst3 "$vst3" --markdown)" || status=$?
echo "$output"
[ "$status" -eq 0 ] || fail "the program exited with status $status"

measured='[0-9]+\.[0-9]× \| [0-9]+ µs'
ours="$(grep -E '^\| Dovrel VX' <<<"$output" || true)"
[ -n "$ours" ] || fail "no Dovrel VX rows"
unmeasured="$(grep -vE "\| this build, VST3 \| $measured \|\$" <<<"$ours" || true)"
[ -z "$unmeasured" ] || fail "Dovrel VX rows without finite figures: $unmeasured"

peers="$(grep -E '^\| [^|]+ \| [a-z0-9-]+, LV2 \|' <<<"$output" || true)"
[ "$(grep -c . <<<"$peers")" -eq 3 ] || fail "expected a row for each of the three peers"
odd="$(grep -vE "\| ($measured|[^|]+ \| –) \|\$" <<<"$peers" || true)"
[ -z "$odd" ] || fail "peer rows with neither figures nor a reason: $odd"
