#!/usr/bin/env bash
# The layout of every C++ file of the project is the one .clang-format gives it.
#   scripts/format.sh          reformats the files that differ
#   scripts/format.sh --check  changes nothing; lists the files that differ and fails
# The files are those git tracks, so it runs in a git checkout only, and fails when it
# finds no C++ file there rather than passing on nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

usage() { sed -n '2,6s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }
case "${1:-}" in
    "" | --check) ;;
    -h | --help)
        usage
        exit 0
        ;;
    *)
        usage >&2
        exit 2
        ;;
esac

formatter="$(command -v clang-format || command -v clang-format-14 || true)"
if [ -z "$formatter" ]; then
    echo "format: clang-format is missing; scripts/install-deps.sh installs it" >&2
    exit 1
fi

if ! listed="$(git -C "$root" ls-files -- '*.cpp' '*.h' '*.mm' 2>&1)"; then
    echo "format: $root is no git checkout, so there is no list of the project's files:" >&2
    echo "$listed" | sed 's/^/    /' >&2
    exit 1
fi
mapfile -t files < <(printf '%s' "$listed" | sed '/^$/d')
if [ ${#files[@]} -eq 0 ]; then
    echo "format: git tracks no C++ file under $root" >&2
    exit 1
fi

if [ "${1:-}" = "--check" ]; then
    # One formatter per core, a few dozen files each; a file that differs is named.
    mapfile -t drifted < <(printf '%s\0' "${files[@]}" |
        xargs -0 -n 24 -P "$(nproc 2>/dev/null || echo 2)" sh -c '
            for file; do "$0" --dry-run --Werror "$file" >/dev/null 2>&1 || echo "$file"; done' "$formatter" |
        sort)
    if [ ${#drifted[@]} -gt 0 ]; then
        echo "These files differ from .clang-format's layout (fix: scripts/format.sh):" >&2
        printf '  %s\n' "${drifted[@]}" >&2
        exit 1
    fi
    echo "all ${#files[@]} C++ files match .clang-format"
    exit 0
fi

"$formatter" -i "${files[@]}"
