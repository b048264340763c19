#!/usr/bin/env bash
# Both plug-in formats in Ardour, headless: ardour7-lua (Debian's ardour package) on a
# JACK server of the test's own (jackd's dummy driver). For each format: a session
# with one track and the plug-in; a parameter is set; the session is saved, closed,
# opened again and saved again. The VST3's parameter reads its default before the set
# and the value set after the reload, through Ardour. The LV2's patch parameters
# Ardour shows but does not read back (see the README), so for the LV2 the plug-in's
# own saved state must hold the value after the set and again after the reload.
#
# Usage: ardour-roundtrip.sh <LV2 bundle> <VST3 bundle>
# Exits 77 (skipped) where Ardour or jackd is not installed.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/jack-dummy.sh"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lv2="$1"
vst3="$2"

for program in ardour7-lua jackd jack_wait; do
    if ! command -v "$program" >/dev/null 2>&1; then
        echo "SKIPPED: $program is not installed (scripts/install-deps.sh --tests installs ardour and jackd2)"
        exit 77
    fi
done
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[ -x "$scanner" ] || { echo "SKIPPED: Ardour's VST3 scanner ($scanner) is missing"; exit 77; }

work="$(mktemp -d)"
cleanup() {
    stop_jack_dummy
    rm -rf "$work"
}
trap cleanup EXIT

# A home of its own where Ardour finds exactly these bundles: LV2 through LV2_PATH,
# the VST3 in ~/.vst3 through the cache its scanner writes (as Ardour's plug-in scan
# does before a plug-in can be used).
export HOME="$work/home"
mkdir -p "$HOME/.lv2" "$HOME/.vst3"
ln -s "$lv2" "$HOME/.lv2/"
ln -s "$vst3" "$HOME/.vst3/"
export LV2_PATH="$HOME/.lv2"
LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f -q "$HOME/.vst3/$(basename "$vst3")"

start_jack_dummy "$work"

failures=0
# Runs one step of roundtrip.lua; prints its result lines, returns the named one's value.
step() {
    local out attempt
    # On a loaded machine Ardour may lose its JACK connection ("Cannot callback the
    # server in notification thread") and end early: such a run is tried again, twice at most.
    for attempt in 1 2 3; do
        # A create starts from nothing, also when it is tried again.
        [ "$1" = create ] && rm -rf "$DOVREL_SESSION"
        out="$(DOVREL_STEP="$1" timeout 120 ardour7-lua "$here/roundtrip.lua" 2>&1)" || true
        printf '%s\n' "$out" >"$work/$DOVREL_FORMAT-$1.log"
        grep -qE 'Cannot callback the server|JACK server has been closed' <<<"$out" || break
        echo "    (Ardour lost its JACK connection; again)" >&2
    done
    grep -E '^(initial|set|read|error) ' <<<"$out" | sed 's/^/    /' >&2
    if grep -q '^error ' <<<"$out" || ! grep -qE '^(read|set) ' <<<"$out"; then
        echo "$out" | tail -n 20 | sed 's/^/    | /' >&2
        return 1
    fi
}
value_of() { grep -E "^$1 " | awk '{ print $2 }'; }
near() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a - b < 1e-4 && b - a < 1e-4) }'; }

# The newest saved state of the LV2 in the session, read by the plug-in's own rules.
lv2_saved() {
    local state
    state="$(find "$1/plugins" -name state.ttl -printf '%T@ %p\n' | sort -n | tail -n 1 | cut -d' ' -f2-)"
    python3 "$here/lv2-state-value.py" "$state" "$2" 2>&1 || true
}

# format, plug-in (blanks as _), parameter ID, name, its default as Ardour shows it
# (VST3: normalised), the value to set
while read -r format plugin id name default value; do
    plugin="${plugin//_/ }"
    session="$work/session-$format"
    echo "== $format: $id"
    export DOVREL_FORMAT="$format" DOVREL_PLUGIN="$plugin" DOVREL_PARAM="$id" DOVREL_NAME="$name" \
        DOVREL_VALUE="$value" DOVREL_SESSION="$session" DOVREL_SETTLE_MS=300
    if ! created="$(step create 2>&1)"; then
        echo "$created"
        echo "FAILED: $format: the session could not be made"
        failures=$((failures + 1))
        continue
    fi
    echo "$created"
    saved_first=""
    [ "$format" = LV2 ] && saved_first="$(lv2_saved "$session" "$id")"
    reloaded="$(step reload 2>&1)" || true
    echo "$reloaded"

    initial="$(sed 's/^ *//' <<<"$created" | value_of initial)"
    read_back="$(sed 's/^ *//' <<<"$reloaded" | value_of read)"

    if [ "$format" = VST3 ]; then
        near "${initial:-nan}" "$default" ||
            { echo "FAILED: VST3: $id reads ${initial:-nothing} before any change, its default is $default"; failures=$((failures + 1)); }
        near "${read_back:-nan}" "$value" ||
            { echo "FAILED: VST3: $id reads ${read_back:-nothing} after the reload, $value was set"; failures=$((failures + 1)); }
    else
        # Ardour 7 keeps no value of its own for LV2 patch parameters (its property
        # controls start at 0 and are saved without one) and takes none from the
        # plug-in: what counts is what the plug-in holds, saved and restored.
        saved_again="$(lv2_saved "$session" "$id")"
        echo "    Ardour's property reads ${initial:-nothing} at first and ${read_back:-nothing} after the reload"
        echo "    plug-in's saved state: $id = $saved_first after the set, $saved_again after the reload"
        lv2_failures=$failures
        near "$saved_first" "$value" 2>/dev/null ||
            { echo "FAILED: LV2: the plug-in's saved state holds $id = $saved_first, $value was set"; failures=$((failures + 1)); }
        near "$saved_again" "$value" 2>/dev/null ||
            { echo "FAILED: LV2: after the reload the plug-in holds $id = $saved_again, $value was set"; failures=$((failures + 1)); }
        if [ "$failures" -ne "$lv2_failures" ]; then
            for log in "$work"/LV2-*.log; do
                echo "    -- $(basename "$log"), last lines:"
                tail -n 15 "$log" | sed 's/^/    | /'
            done
        fi
    fi
done <<'CASES'
LV2 https://orvane.audio/plugins/dovrel-vx depth Depth 1 0.25
VST3 Dovrel_VX depth Depth 1 0.25
CASES

[ "$failures" -eq 0 ] || exit 1
echo "both formats keep a parameter through save and reload in Ardour"
