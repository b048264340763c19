#!/usr/bin/env bash
# Fails when a file generated from the parameter table is out of date, or when the
# factory presets differ from what the generator makes of the table; the fix is
# scripts/update-docs.sh (and scripts/make_factory_presets.py for the presets).
# Usage: check-parameter-files.sh <dovrel-parameter-table> <repository root>
set -euo pipefail
table_program="$1"
root="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$table_program" >"$work/parameters.json"
python3 "$root/scripts/generate-parameter-files.py" "$work/parameters.json" "$work/parameters.dict"

status=0
for pair in "parameters.json:resources/parameters.json" "parameters.dict:fuzz/dictionaries/parameters.dict"; do
    generated="$work/${pair%%:*}"
    committed="$root/${pair#*:}"
    if ! diff -u "$committed" "$generated"; then
        echo "${pair#*:} is out of date with the parameter table; run scripts/update-docs.sh" >&2
        status=1
    fi
done

# The generator reads the committed table; with it the presets on disk must come out unchanged.
python3 "$root/scripts/make_factory_presets.py" --check || status=1
exit "$status"
