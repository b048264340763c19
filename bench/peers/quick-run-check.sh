#!/usr/bin/env bash
# A short run of the peer benchmark, as CTest runs it: it must finish, give every
# Dovrel VX row finite figures, and give each peer a row whether or not it is installed.
set -euo pipefail
program="$1"
vst3="$2"

# The hosted plug-in may keep preferences under $HOME: a test's own, not the user's.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
output="$(HOME="$home" "$program" --seconds 1 --rounds 1 --vst3 "$vst3" --markdown)"
echo "$output"

fail() {
    echo "quick-run-check: $*" >&2
    exit 1
}

measured='[0-9]+\.[0-9]× \| [0-9]+ µs'
ours="$(grep -E '^\| Dovrel VX' <<<"$output" || true)"
[ -n "$ours" ] || fail "no Dovrel VX rows"
unmeasured="$(grep -vE "\| this build, VST3 \| $measured \|\$" <<<"$ours" || true)"
[ -z "$unmeasured" ] || fail "Dovrel VX rows without finite figures: $unmeasured"

peers="$(grep -E '^\| [^|]+ \| [a-z0-9-]+, LV2 \|' <<<"$output" || true)"
[ "$(grep -c . <<<"$peers")" -eq 3 ] || fail "expected a row for each of the three peers"
odd="$(grep -vE "\| ($measured|not installed \| –) \|\$" <<<"$peers" || true)"
[ -z "$odd" ] || fail "peer rows neither measured nor skipped as not installed: $odd"
