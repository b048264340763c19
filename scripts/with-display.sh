#!/usr/bin/env bash
# Runs a command on a private virtual X display with the twm window manager.
# JUCE's windows need a window manager, so the command only runs once both Xvfb and
# twm are up and serving; when either is not, this fails at once with the reason.
set -euo pipefail

fail() {
    echo "with-display: $*" >&2
    exit 1
}

for program in Xvfb twm xdpyinfo xlsatoms; do
    command -v "$program" >/dev/null 2>&1 || fail "$program is not installed (scripts/install-deps.sh installs it)"
done

display_number=99
while [ -e "/tmp/.X${display_number}-lock" ] || [ -e "/tmp/.X11-unix/X${display_number}" ]; do
    display_number=$((display_number + 1))
done

logs="$(mktemp -d)"
xvfb_pid=""
twm_pid=""
cleanup() {
    [ -n "$twm_pid" ] && kill "$twm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    # Wait until both are gone, so that the display number is free again the moment
    # this script returns: a run right after must not meet a dying server.
    [ -n "$twm_pid" ] && wait "$twm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$logs"
}
trap cleanup EXIT

last_words() { # the last line a program wrote, for the one-line reason
    tail -n 1 "$1" 2>/dev/null | tr -d '\n'
}

Xvfb ":${display_number}" -screen 0 1920x1080x24 -nolisten tcp >"$logs/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":${display_number}"

serving=0
for _ in $(seq 1 100); do
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb exited at start: $(last_words "$logs/xvfb.log")"
    if xdpyinfo >/dev/null 2>&1; then
        serving=1
        break
    fi
    sleep 0.1
done
[ "$serving" -eq 1 ] || fail "Xvfb on $DISPLAY accepts no clients after 10 s"

twm >"$logs/twm.log" 2>&1 &
twm_pid=$!

# twm interns WM_PROTOCOLS once it manages the screen; on this fresh display nothing
# else can have done so. A twm that cannot start (missing fonts, say) exits instead.
managed=0
for _ in $(seq 1 100); do
    kill -0 "$twm_pid" 2>/dev/null || fail "the window manager (twm) exited at start: $(last_words "$logs/twm.log")"
    if xlsatoms -name WM_PROTOCOLS 2>/dev/null | grep -q WM_PROTOCOLS; then
        managed=1
        break
    fi
    sleep 0.1
done
[ "$managed" -eq 1 ] || fail "the window manager (twm) did not take the display within 10 s"

# Still alive a moment after: a manager that dies on its first events is no manager.
sleep 0.3
kill -0 "$twm_pid" 2>/dev/null || fail "the window manager (twm) exited at start: $(last_words "$logs/twm.log")"

"$@"
