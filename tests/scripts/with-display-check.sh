#!/usr/bin/env bash
# scripts/with-display.sh runs a command only on a display with a working window
# manager: with a twm that cannot start it must fail at once, with the reason, and
# never run the command; on a working machine it runs the command and passes its
# exit status on, also when several runs start at once.
set -uo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

check() { # description, condition status
    if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

mkdir -p "$work/bin"
printf '#!/bin/sh\necho "twm: unable to open fontset" >&2\nexit 1\n' >"$work/bin/twm"
chmod +x "$work/bin/twm"

PATH="$work/bin:$PATH" bash "$script" touch "$work/ran" 2>"$work/err"
status=$?
check "a twm that exits makes it fail (status $status)" "$([ "$status" -ne 0 ] && echo 0 || echo 1)"
check "the command did not run" "$([ ! -e "$work/ran" ] && echo 0 || echo 1)"
check "one line names the window manager: $(cat "$work/err")" \
    "$([ "$(wc -l <"$work/err")" -eq 1 ] && grep -q 'window manager (twm) exited' "$work/err" && echo 0 || echo 1)"

bash "$script" true
check "a working display runs the command and passes" "$?"
bash "$script" sh -c 'exit 3'
status=$?
check "the command's own status comes back (status $status)" "$([ "$status" -eq 3 ] && echo 0 || echo 1)"

# Runs started together (parallel test jobs, two checkouts on one machine) each get a
# display of their own instead of failing on one another's half-started servers.
for i in 1 2 3 4 5 6; do
    bash "$script" sh -c 'xdpyinfo >/dev/null && sleep 1' 2>"$work/together-$i.err" &
done
together=0
for job in $(jobs -p); do
    wait "$job" || together=$((together + 1))
done
check "six runs started together all run their command ($together failed: $(cat "$work"/together-*.err | head -n 1))" \
    "$together"

[ "$failures" -eq 0 ]
