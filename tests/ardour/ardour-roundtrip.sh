#!/usr/bin/env bash
# Both plug-in formats in Ardour, headless: ardour7-lua (Debian's ardour package) on a
# JACK server of the test's own (jackd's dummy driver). For each format: a session with
# one track, fed a steady tone by Ardour's own generator, and the plug-in; its
# parameters are read (each must read its default), each is set alone and the track's
# output measured against the output at the defaults (it must change as the parameter
# says: louder, quieter or later), then all are set, the session saved, closed, opened
# again, read (each must read the value set) and saved again. The LV2's parameters are
# control ports; for them the plug-in's own saved state must also hold each value after
# the set and again after the reload, for a parameter of each kind: continuous, in dB,
# a switch, a choice and a whole number. Every start of Ardour costs seconds, so each
# step serves every parameter of its format at once.
#
# Usage: ardour-roundtrip.sh <LV2 bundle> <VST3 bundle>
# Exits 77 (skipped) where Ardour or jackd is not installed; fails instead in CI.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/jack-dummy.sh"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lv2="$1"
vst3="$2"

require_tools "scripts/install-deps.sh --tests installs ardour and jackd2" ardour7-lua jackd jack_wait
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[ -x "$scanner" ] || missing_tool "Ardour's VST3 scanner ($scanner) is missing"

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
jack_alive() { kill -0 "$jackd_pid" 2>/dev/null; }

# Where Ardour says "JACK server has been closed" the server may be gone, and a server
# that is gone fails every later step too: a new one takes its place (the old one ended
# if it still runs), its predecessor's log kept beside it.
restart_jack_if_gone() {
    if ! grep -q 'JACK server has been closed' <<<"$1" && jack_alive; then
        return 0
    fi
    echo "    (the JACK server may be gone: a new one)" >&2
    stop_jack_dummy
    mv "$work/jackd.log" "$work/jackd-$(date +%s%N).log" 2>/dev/null || true
    start_jack_dummy "$work"
}

# Runs one step of roundtrip.lua and prints its result lines; fails when Ardour did not
# run it to its end.
step() {
    local out attempt status
    # On a loaded machine Ardour may lose its JACK connection ("Cannot callback the
    # server in notification thread", "JACK server has been closed") and end early, or
    # the server itself may die: such a run is tried again, four times at most. Ardour
    # 7.3 loses it in about one session load of four here: as it loads a session, a
    # second thread of its own sends the server a port's metadata on the same socket
    # as the first's requests, and the server reads the two mixed up. A lost run ends
    # within seconds (the engine stops).
    for attempt in 1 2 3 4 5; do
        # A create starts from nothing, also when it is tried again.
        [ "$1" = create ] && rm -rf "$DOVREL_SESSION"
        status=0
        out="$(DOVREL_STEP="$1" timeout 120 ardour7-lua "$here/roundtrip.lua" </dev/null 2>&1)" || status=$?
        printf '%s\n' "$out" >"$work/$DOVREL_FORMAT-$1.log"
        if ! grep -qE 'Cannot callback the server|JACK server has been closed|^error the engine stopped' <<<"$out" &&
            jack_alive; then
            break
        fi
        echo "    (Ardour lost its JACK connection; again)" >&2
        restart_jack_if_gone "$out" || return 1
    done
    grep -E '^(initial|set|output|read|automated|error) ' <<<"$out" | sed 's/^/    /' >&2
    # A step counts only when Ardour ran it to its end: a crash or a timeout after the
    # reads still fails it.
    if [ "$status" -ne 0 ] || grep -q '^error ' <<<"$out" || ! grep -qE '^(read|set|automated) ' <<<"$out"; then
        [ "$status" -eq 0 ] || echo "    ardour7-lua ended with status $status" >&2
        echo "$out" | tail -n 20 | sed 's/^/    | /' >&2
        return 1
    fi
}
# run_step <step> <variable>: runs the step in this shell, not in a subshell, so that a
# JACK server it starts anew is the one this script ends; its report goes into the
# variable, and it fails as the step does.
run_step() {
    local status=0
    step "$1" >"$work/step-report" 2>&1 || status=$?
    printf -v "$2" '%s' "$(cat "$work/step-report")"
    return "$status"
}
# value_of <kind> <ID>: the value on the step's "<kind> <ID> <value>" line; nothing (and
# no failure, so that the check names the parameter) where the step printed no such line.
value_of() { awk -v kind="$1" -v id="$2" '$1 == kind && $2 == id { print $3 }'; }
near() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a - b < 1e-4 && b - a < 1e-4) }'; }

# output_changes <effect> <peak dB at the default> <peak dB at the value set> <latency
# at the default> <latency at the value set>: whether the track's output changed as the
# effect says. louder and quieter: the peak by 0.5 dB at least (the values set move it
# by 1.4 dB and more); later: a longer latency. The tone must reach the output at all.
output_changes() {
    awk -v effect="$1" -v before="$2" -v after="$3" -v delay_before="$4" -v delay_after="$5" 'BEGIN {
        if (before == "" || after == "" || before < -40) exit 1
        if (effect == "louder") exit !(after - before >= 0.5)
        if (effect == "quieter") exit !(before - after >= 0.5)
        if (effect == "later") exit !(delay_after > delay_before)
        exit 1
    }'
}

# A parameter's value in the LV2's state that the session saved after the marker file
# was made, read by the plug-in's own rules: the state folder the session file names
# (Ardour names an earlier folder when the plug-in's state equals the one kept there).
# A session file no newer than the marker means the step saved nothing: no value.
lv2_saved() {
    local session_file folder state
    session_file="$(find "$1" -maxdepth 1 -name '*.ardour' -newer "$3" | head -n 1)"
    [ -n "$session_file" ] || { echo "no session saved by this step"; return 0; }
    folder="$(sed -n 's/.*<lv2 [^>]*state-dir="\([^"]*\)".*/\1/p' "$session_file" | head -n 1)"
    [ -n "$folder" ] || { echo "no LV2 state named in $(basename "$session_file")"; return 0; }
    state="$(find "$1/plugins" -path "*/$folder/state.ttl" | head -n 1)"
    [ -n "$state" ] || { echo "no state in $folder"; return 0; }
    python3 "$here/lv2-state-value.py" "$state" "$2" 2>&1 || true
}

# One case: a session of the format with one instance of the plug-in, in which every
# parameter of the case is read (its default) and then set, the session saved, reopened,
# every parameter read again (the value set) and saved again. One start of Ardour for
# the set and one for the reload serve every parameter of the case.
# Usage: check_case <format> <plug-in> <session>, with the parameters on standard input,
# one a line: ID, name (blanks as _), its default as Ardour shows it (VST3: normalised;
# LV2: the port's value, in the parameter's own units), the value to set, for the LV2
# the same value as the plug-in stores it (else -), and how the value set changes the
# output of the tone (1 kHz, -18 dBFS) against the defaults: louder, quieter or later.
check_case() {
    local format="$1" plugin="$2" session="$3"
    local ids=() names=() defaults=() values=() stored=() effects=() id name default value store effect
    while read -r id name default value store effect; do
        ids+=("$id") names+=("$name") defaults+=("$default") values+=("$value") stored+=("$store") effects+=("$effect")
    done
    echo "== $format: ${ids[*]}"
    export DOVREL_FORMAT="$format" DOVREL_PLUGIN="$plugin" DOVREL_PARAMS="${ids[*]}" DOVREL_NAMES="${names[*]}" \
        DOVREL_VALUES="${values[*]}" DOVREL_SESSION="$session" DOVREL_SETTLE_MS=300 DOVREL_MEASURE_MS=200
    local before_create="$work/before-create" marker="$work/before-reload" created reloaded
    touch "$before_create"
    sleep 1.1 # files written in the same second as a marker would not count as newer
    if ! run_step create created; then
        echo "$created"
        echo "FAILED: $format: the session with ${ids[*]} could not be made"
        failures=$((failures + 1))
        return
    fi
    echo "$created"
    # The plug-in's state as the create saved it, read before the reload saves anew.
    local saved_first=() i
    if [ "$format" = LV2 ]; then
        for i in "${!ids[@]}"; do
            saved_first[i]="$(lv2_saved "$session" "${ids[i]}" "$before_create")"
        done
    fi
    touch "$marker"
    sleep 1.1
    if ! run_step reload reloaded; then
        echo "$reloaded"
        echo "FAILED: $format: the session with ${ids[*]} could not be reopened"
        failures=$((failures + 1))
        return
    fi
    echo "$reloaded"

    local case_failures=$failures initial read_back saved_again output
    for i in "${!ids[@]}"; do
        id="${ids[i]}"
        initial="$(sed 's/^ *//' <<<"$created" | value_of initial "$id")"
        read_back="$(sed 's/^ *//' <<<"$reloaded" | value_of read "$id")"
        near "${initial:-nan}" "${defaults[i]}" ||
            { echo "FAILED: $format: $id reads ${initial:-nothing} before any change, its default is ${defaults[i]}"; failures=$((failures + 1)); }
        # "output <id> <dB default> <dB set> <latency default> <latency set>"
        output="$(sed 's/^ *//' <<<"$created" | awk -v id="$id" '$1 == "output" && $2 == id { print $3, $4, $5, $6 }')"
        # shellcheck disable=SC2086 # the four numbers are the arguments
        output_changes "${effects[i]}" $output ||
            { echo "FAILED: $format: the output with $id = ${values[i]} is not ${effects[i]} than at its default (peak dB and latency, at the default then set: ${output:-none measured})"; failures=$((failures + 1)); }
        near "${read_back:-nan}" "${values[i]}" ||
            { echo "FAILED: $format: $id reads ${read_back:-nothing} after the reload, ${values[i]} was set"; failures=$((failures + 1)); }

        if [ "$format" = LV2 ]; then
            saved_again="$(lv2_saved "$session" "$id" "$marker")"
            echo "    plug-in's saved state: $id = ${saved_first[i]} after the set, $saved_again after the reload"
            near "${saved_first[i]}" "${stored[i]}" 2>/dev/null ||
                { echo "FAILED: LV2: the plug-in's saved state holds $id = ${saved_first[i]}, ${stored[i]} was set"; failures=$((failures + 1)); }
            near "$saved_again" "${stored[i]}" 2>/dev/null ||
                { echo "FAILED: LV2: after the reload the plug-in holds $id = $saved_again, ${stored[i]} was set"; failures=$((failures + 1)); }
        fi
    done
    if [ "$failures" -ne "$case_failures" ]; then
        local log
        for log in "$work/$format"-*.log; do
            echo "    -- $(basename "$log"), last lines:"
            tail -n 15 "$log" | sed 's/^/    | /'
        done
    fi
}

# The LV2: a parameter of each kind (continuous, in dB, a switch, a choice and a whole
# number), all in one instance. Less depth and a higher upper threshold hold the tone
# down less; two bands give it other settings; linear phase and 8× oversampling delay
# it.
check_case LV2 https://orvane.audio/plugins/dovrel-vx "$work/session-LV2" <<'CASES'
depth Depth 100 25 0.25 louder
thresholdTopMid Threshold_Top_Mid -30.2 -20 0.75 louder
linearPhase Linear_Phase 0 1 1 later
oversampleMode Oversample_Mode 0 2 2 later
numBands Num_Bands 3 2 2 quieter
CASES
check_case VST3 "Dovrel VX" "$work/session-VST3" <<'CASES'
depth Depth 1 0.25 - louder
CASES

# An automation lane played back moves the LV2's value: the LV2 session again, with
# a lane of depth that holds 60 %.
echo "== LV2: an automation lane of depth"
export DOVREL_FORMAT=LV2 DOVREL_PLUGIN=https://orvane.audio/plugins/dovrel-vx DOVREL_PARAMS=depth DOVREL_NAMES=Depth \
    DOVREL_VALUES=60 DOVREL_SESSION="$work/session-LV2"
marker="$work/before-automation"
touch "$marker"
sleep 1.1
if run_step automate automated; then
    echo "$automated"
    played="$(lv2_saved "$DOVREL_SESSION" depth "$marker")"
    echo "    plug-in's saved state while the lane plays: depth = $played"
    near "$played" 0.6 2>/dev/null ||
        { echo "FAILED: LV2: the automation lane holds 60 % but the plug-in runs depth = $played"; failures=$((failures + 1)); }
else
    echo "$automated"
    echo "FAILED: LV2: the automation lane could not be played"
    failures=$((failures + 1))
fi

# A session saved with the LV2 whose parameters were patch properties holds the
# values in the plug-in's state alone, no port values: reopened with the control
# ports, the plug-in runs the values of that state (saved again, the state holds them).
echo "== LV2: a session saved when the parameters were patch properties"
legacy="$work/session-patch-parameters"
cp -r "$here/patch-parameter-session" "$legacy"
export DOVREL_SESSION="$legacy" DOVREL_SESSION_NAME=legacy DOVREL_PARAMS="depth thresholdTopMid linearPhase oversampleMode numBands" \
    DOVREL_NAMES="Depth Threshold_Top_Mid Linear_Phase Oversample_Mode Num_Bands" DOVREL_VALUES=""
marker="$work/before-legacy"
touch "$marker"
sleep 1.1
if run_step legacy opened; then
    echo "$opened"
    while read -r id stored; do
        held="$(lv2_saved "$legacy" "$id" "$marker")"
        echo "    plug-in's saved state after the reopen: $id = $held"
        near "$held" "$stored" 2>/dev/null ||
            { echo "FAILED: LV2: the session held $id = $stored, the plug-in runs $held"; failures=$((failures + 1)); }
    done <<'HELD'
depth 0.25
thresholdTopMid 0.75
linearPhase 1
oversampleMode 2
numBands 2
HELD
else
    echo "$opened"
    echo "FAILED: LV2: the session saved with patch properties could not be opened"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "both formats keep their parameters through save and reload in Ardour, and the LV2 follows automation"
