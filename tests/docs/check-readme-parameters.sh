#!/usr/bin/env bash
# Fails when the README's parameter reference differs from what the plug-in's
# parameter layout gives; scripts/update-docs.sh rewrites it.
# Usage: check-readme-parameters.sh <dovrel-render> <README.md>
set -euo pipefail
render="$1"
readme="$2"

expected="$("$render" --list-params-markdown)"
actual="$(sed -n '/<!-- parameters:begin -->/,/<!-- parameters:end -->/p' "$readme" | sed '1d;$d')"

if [ "$expected" != "$actual" ]; then
    echo "The README's parameter table is out of date; run scripts/update-docs.sh. Difference:" >&2
    diff <(echo "$actual") <(echo "$expected") >&2 || true
    exit 1
fi
echo "README parameter table matches the parameter layout"
