#!/usr/bin/env bash
# Runs a command on a private virtual X display with the twm window manager.
set -euo pipefail

display_number=99
while [ -e "/tmp/.X${display_number}-lock" ] || [ -e "/tmp/.X11-unix/X${display_number}" ]; do
    display_number=$((display_number + 1))
done

Xvfb ":${display_number}" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
    [ -n "${twm_pid:-}" ] && kill "$twm_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

export DISPLAY=":${display_number}"
for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X${display_number}" ] && break
    sleep 0.1
done

twm >/dev/null 2>&1 &
twm_pid=$!
sleep 0.5

"$@"
