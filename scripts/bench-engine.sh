#!/usr/bin/env bash
# Times the engine in every mode (google-benchmark program dovrel_bench) and puts
# the table into README.md's Speed section. Builds what it needs (Release) first.
# Extra arguments go to the benchmark program, e.g. --benchmark_repetitions=5.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script-arguments.sh"
usage_on_help "$@"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readme="$root/README.md"
begin='<!-- engine-table:begin -->'
end='<!-- engine-table:end -->'

grep -qF "$begin" "$readme" && grep -qF "$end" "$readme" || {
    echo "bench-engine: README.md has no $begin ... $end markers" >&2
    exit 1
}

build="$("$root/scripts/configure.sh" -DDOVREL_BUILD_BENCHMARKS=ON | tail -n 1)"
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
if [ "$build_type" != "Release" ]; then
    echo "bench-engine: $build is a '$build_type' build; timings need Release (set DOVREL_BUILD_DIR to another folder)" >&2
    exit 1
fi
cmake --build "$build" --target dovrel_bench -j "${DOVREL_BUILD_JOBS:-2}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/dovrel_bench" --benchmark_filter='BM_Engine(Mode|WorstBlock|Instances)' \
    --benchmark_repetitions=3 --benchmark_format=json "$@" >"$work/results.json"

python3 "$root/scripts/engine-table.py" "$work/results.json" >"$work/table.md"
cat "$work/table.md"

awk -v table="$work/table.md" -v begin="$begin" -v end="$end" '
    $0 == begin { print; while ((getline line < table) > 0) print line; skipping = 1; next }
    $0 == end { skipping = 0 }
    !skipping { print }
' "$readme" >"$work/readme"
cat "$work/readme" >"$readme"
echo "bench-engine: table updated in README.md"
