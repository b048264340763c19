#!/usr/bin/env bash
# Every script of scripts/ answers --help with its usage and does nothing else, and
# those that take a path refuse a wrong one with a message that names it.
# Usage: script-arguments-check.sh <the scripts folder>
set -uo pipefail
scripts="$1"
[ -d "$scripts" ] || { echo "no scripts folder at '$scripts'" >&2; exit 2; }
failures=0
checked=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

for script in "$scripts"/*.sh "$scripts"/*.py; do
    name="$(basename "$script")"
    case "$name" in *.py) run=(python3 "$script") ;; *) run=(bash "$script") ;; esac
    # A script that took --help for something else might start a build: it gets little time.
    out="$(timeout 20 "${run[@]}" --help 2>&1)"
    status=$?
    checked=$((checked + 1))
    [ "$status" -eq 0 ] || { fail "$name --help exits $status"; continue; }
    [ -n "$out" ] || fail "$name --help prints no usage"
done
[ "$checked" -gt 0 ] || fail "no scripts found in $scripts"

wrong="/nonexistent/dovrel-$$"
# script, then its arguments with the wrong path
while read -r name arguments; do
    case "$name" in *.py) run=(python3 "$scripts/$name") ;; *) run=(bash "$scripts/$name") ;; esac
    # shellcheck disable=SC2086
    out="$(timeout 20 "${run[@]}" ${arguments//WRONG/$wrong} 2>&1)"
    status=$?
    if [ "$status" -eq 0 ]; then
        fail "$name $arguments: accepted a path that does not exist"
    elif ! grep -qF "$wrong" <<<"$out"; then
        fail "$name $arguments: the message does not name the wrong path: $(tail -n 2 <<<"$out")"
    fi
done <<'CASES'
render-demo.sh WRONG
uninstall.sh WRONG
update-docs.sh WRONG
bench-standalone-cpu.sh WRONG
standard-renders.sh WRONG
include-graph.py WRONG
CASES

[ "$failures" -eq 0 ] || exit 1
echo "$checked scripts answer --help; wrong paths are refused by name"
