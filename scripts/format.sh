#!/usr/bin/env bash
# The layout of every C++ file of the project is the one .clang-format gives it.
#   scripts/format.sh          reformats the files that differ
#   scripts/format.sh --check  changes nothing; lists the files that differ and fails
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

formatter="$(command -v clang-format || command -v clang-format-14 || true)"
if [ -z "$formatter" ]; then
    echo "format: clang-format is missing; scripts/install-deps.sh installs it" >&2
    exit 1
fi

mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.mm')

if [ "${1:-}" = "--check" ]; then
    drifted=()
    for file in "${files[@]}"; do
        if ! "$formatter" --dry-run --Werror "$file" >/dev/null 2>&1; then
            drifted+=("$file")
        fi
    done
    if [ ${#drifted[@]} -gt 0 ]; then
        echo "These files differ from .clang-format's layout (fix: scripts/format.sh):" >&2
        printf '  %s\n' "${drifted[@]}" >&2
        exit 1
    fi
    echo "all ${#files[@]} C++ files match .clang-format"
    exit 0
fi

"$formatter" -i "${files[@]}"
