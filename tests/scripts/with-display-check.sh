#!/usr/bin/env bash
# scripts/with-display.sh runs a command only on a display with a working window
# manager: with a twm that cannot start it must fail at once, with the reason, and
# never run the command; on a working machine it runs the command and passes its
# exit status on.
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

[ "$failures" -eq 0 ]
