#!/usr/bin/env bash
# Runs a command on a private virtual X display with the twm window manager.
# JUCE's windows need a window manager, so the command only runs once both Xvfb and
# twm are up and serving; when either is not, this fails at once with the reason.
#
# Usage: scripts/with-display.sh <command> [arguments...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script-arguments.sh"
usage_on_help "$@"
[ $# -gt 0 ] || { echo "with-display.sh: no command to run (--help for usage)" >&2; exit 2; }

fail() {
    echo "with-display: $*" >&2
    exit 1
}

for program in Xvfb twm xdpyinfo xlsatoms; do
    command -v "$program" >/dev/null 2>&1 || fail "$program is not installed (scripts/install-deps.sh installs it)"
done

logs="$(mktemp -d)"
xvfb_pid=""
twm_pid=""
stop_display() {
    [ -n "$twm_pid" ] && kill "$twm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    # Wait until both are gone, so that the display number is free again the moment
    # this script returns: a run right after must not meet a dying server.
    [ -n "$twm_pid" ] && wait "$twm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
    twm_pid=""
    xvfb_pid=""
}
cleanup() {
    stop_display
    rm -rf "$logs"
}
trap cleanup EXIT

last_words() { # the last line a program wrote, for the one-line reason
    tail -n 1 "$1" 2>/dev/null | tr -d '\n'
}

free_display_from() { # the first display number from $1 on with neither lock nor socket
    local number="$1"
    while [ -e "/tmp/.X${number}-lock" ] || [ -e "/tmp/.X11-unix/X${number}" ]; do
        number=$((number + 1))
    done
    echo "$number"
}

reason=""
start_display() { # display number; sets reason and returns 1 when Xvfb or twm do not come up
    Xvfb ":$1" -screen 0 1920x1080x24 -nolisten tcp >"$logs/xvfb.log" 2>&1 {start_lock}>&- &
    xvfb_pid=$!
    export DISPLAY=":$1"

    local serving=0
    for _ in $(seq 1 100); do
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then
            reason="Xvfb exited at start: $(last_words "$logs/xvfb.log")"
            return 1
        fi
        if xdpyinfo >/dev/null 2>&1; then
            serving=1
            break
        fi
        sleep 0.1
    done
    [ "$serving" -eq 1 ] || { reason="Xvfb on $DISPLAY accepts no clients after 10 s"; return 1; }

    twm >"$logs/twm.log" 2>&1 {start_lock}>&- &
    twm_pid=$!

    # twm interns WM_PROTOCOLS once it manages the screen; on this fresh display nothing
    # else can have done so. A twm that cannot start (missing fonts, say) exits instead.
    local managed=0
    for _ in $(seq 1 100); do
        if ! kill -0 "$twm_pid" 2>/dev/null; then
            reason="the window manager (twm) exited at start: $(last_words "$logs/twm.log")"
            return 1
        fi
        if xlsatoms -name WM_PROTOCOLS 2>/dev/null | grep -q WM_PROTOCOLS; then
            managed=1
            break
        fi
        sleep 0.1
    done
    [ "$managed" -eq 1 ] || { reason="the window manager (twm) did not take the display within 10 s"; return 1; }

    # Still alive a moment after: a manager that dies on its first events is no manager.
    sleep 0.3
    if ! kill -0 "$twm_pid" 2>/dev/null; then
        reason="the window manager (twm) exited at start: $(last_words "$logs/twm.log")"
        return 1
    fi
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        reason="Xvfb exited at start: $(last_words "$logs/xvfb.log")"
        return 1
    fi
}

# Runs started at the same moment would take the same free number, and the server
# that loses the race takes the winner's socket down with it as it exits: so a run
# picks its number and brings its display up while it holds this user's start lock.
# A server going away just then can still fool the checks above: a failed start
# tries again on a later number, and only the last reason is told.
exec {start_lock}>"${TMPDIR:-/tmp}/dovrel-with-display-$(id -u).lock"
flock "$start_lock"
display_number=$(free_display_from 99)
started=0
for attempt in 1 2 3 4 5; do
    if start_display "$display_number"; then
        started=1
        break
    fi
    stop_display
    display_number=$(free_display_from $((display_number + 1 + RANDOM % 20)))
done
flock -u "$start_lock"
exec {start_lock}>&-
[ "$started" -eq 1 ] || fail "$reason"

"$@"
