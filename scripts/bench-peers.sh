#!/usr/bin/env bash
# Times Dovrel VX beside the multiband compressors of other Debian packages and puts
# the table into README.md's Speed section. Builds what it needs (Release) first.
# Peers that are not installed are skipped; this script never installs them.
# Extra arguments go to the program, for example: scripts/bench-peers.sh --rounds 5
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script-arguments.sh"
usage_on_help "$@"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readme="$root/README.md"
begin='<!-- peer-table:begin -->'
end='<!-- peer-table:end -->'

grep -qF "$begin" "$readme" && grep -qF "$end" "$readme" || {
    echo "bench-peers: README.md has no $begin ... $end markers" >&2
    exit 1
}

build="$("$root/scripts/configure.sh" -DDOVREL_BUILD_BENCHMARKS=ON | tail -n 1)"
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
if [ "$build_type" != "Release" ]; then
    echo "bench-peers: $build is a '$build_type' build; timings need Release (set DOVREL_BUILD_DIR to another folder)" >&2
    exit 1
fi

# The program depends on the VST3, so this builds both when either is out of date.
cmake --build "$build" --target dovrel_peer_bench -j "${DOVREL_BUILD_JOBS:-2}"

table="$(mktemp)"
trap 'rm -f "$table" "$table.readme"' EXIT
"$build/bench/peers/dovrel_peer_bench" --markdown "$@" >"$table"
cat "$table"

awk -v table="$table" -v begin="$begin" -v end="$end" '
    $0 == begin { print; while ((getline line < table) > 0) print line; skipping = 1; next }
    $0 == end { skipping = 0 }
    !skipping { print }
' "$readme" >"$table.readme"
cat "$table.readme" >"$readme"
echo "bench-peers: table updated in README.md"

if grep -q "| not installed |" "$table"; then
    echo "bench-peers: some peers are not installed and were skipped; to time them too:"
    echo "    sudo apt-get install zam-plugins calf-plugins lsp-plugins-lv2"
fi
