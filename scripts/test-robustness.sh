#!/usr/bin/env bash
# Robustness checks, for developers and CI, with clang from Debian's packages:
#   1. AddressSanitizer + UndefinedBehaviorSanitizer build: the unit and engine tests,
#      the host-level tests and the replay of the committed fuzz inputs;
#   2. libFuzzer, in the same build: every fuzz target for a bounded time, from its
#      committed seeds;
#   3. ThreadSanitizer build: the thread stress test.
# Prints a summary with the executions per fuzz target and the stress test's rounds;
# exits non-zero when anything failed.
#
# Environment (all optional):
#   DOVREL_FUZZ_SECONDS     time per fuzz target (default 40)
#   DOVREL_FUZZ_MIN_EXECUTIONS inputs each fuzz target must execute in that time, or
#                           it fails (default 100: more than any target's seeds)
#   DOVREL_STRESS_SECONDS   length of the stress run (default 8)
#   DOVREL_ROBUSTNESS_JOBS  parallel build jobs (default: the number of cores, at most 2)
#   DOVREL_ROBUSTNESS_STEPS which of asan, fuzz, tsan to run (default "asan fuzz tsan")
#   DOVREL_ROBUSTNESS_SUMMARY a file to write the summary to as well
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script-arguments.sh"
usage_on_help "$@"
[ $# -eq 0 ] || { echo "test-robustness.sh: takes no arguments, only the environment above (--help)" >&2; exit 2; }
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores="$(nproc 2>/dev/null || echo 2)"
jobs="${DOVREL_ROBUSTNESS_JOBS:-$((cores < 2 ? cores : 2))}"
fuzz_seconds="${DOVREL_FUZZ_SECONDS:-40}"
fuzz_min_executions="${DOVREL_FUZZ_MIN_EXECUTIONS:-100}"
stress_seconds="${DOVREL_STRESS_SECONDS:-8}"
steps="${DOVREL_ROBUSTNESS_STEPS:-asan fuzz tsan}"
suppressions="$root/tests/stress/suppressions"
# Tests that alone take as long as several shards of the others (a GoogleTest filter).
long_tests="LongRun.*:EngineCrossovers.IirBandSumIsFlatAtEveryFactor"
# Tests that render the same engine paths as EngineZipper, again per parameter and block
# size, to compare the sound: they add minutes under the sanitizers and no path the
# others do not run there, so they run in the plain build only (a GoogleTest filter).
plain_build_only="*EngineZipperWiring*:*EngineDistortionSweep*"
fuzz_targets=(state parameter_text preset crossover colour render_arguments)

"$root/scripts/install-deps.sh" || exit 1

export CC=clang CXX=clang++
symbolizer="$(command -v llvm-symbolizer || command -v llvm-symbolizer-14 || true)"
# Leaks are looked for when the tests run, not in the helper programs the build runs.
build_asan_options="detect_leaks=0"
sanitizer_common="print_stacktrace=1${symbolizer:+:external_symbolizer_path=$symbolizer}"
asan_options="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:$sanitizer_common"
lsan_options="suppressions=$suppressions/lsan.supp:print_suppressions=0"
ubsan_options="halt_on_error=1:suppressions=$suppressions/ubsan.supp:$sanitizer_common"
tsan_options="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp:$sanitizer_common"

passed=0
failed=0
summary=()

record() # name, status, detail
{
    if [ "$2" -eq 0 ]; then
        passed=$((passed + 1))
        summary+=("  ok      $1${3:+  ($3)}")
    else
        failed=$((failed + 1))
        summary+=("  FAILED  $1${3:+  ($3)}")
    fi
}

configure() # build folder, cmake options...
{
    local build="$1"
    shift
    mkdir -p "$build"
    local generator=()
    [ -f "$build/CMakeCache.txt" ] || ! command -v ninja >/dev/null || generator=(-G Ninja)
    cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
        -DDOVREL_BUILD_BENCHMARKS=OFF "$@" >"$build/configure.log" 2>&1 || {
        cat "$build/configure.log"
        return 1
    }
}

build() # build folder, targets...
{
    local build="$1"
    shift
    local arguments=()
    for target in "$@"; do arguments+=(--target "$target"); done
    ASAN_OPTIONS="$build_asan_options" cmake --build "$build" -j "$jobs" "${arguments[@]}"
}

timed() # seconds since the given start
{
    echo "$(($(date +%s) - $1)) s"
}

# One AddressSanitizer tree serves the sanitizer tests and fuzzing; it builds what the
# steps asked for run, all at once, so that the two cores stay busy.
asan_build="$root/build-asan"
asan_built=""
build_asan_tree()
{
    [ -n "$asan_built" ] && return "$asan_built"
    local start targets=()
    start=$(date +%s)
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer build (with the fuzz targets)"
    [[ " $steps " == *" asan "* ]] && targets+=(dovrel_tests dovrel_host_tests dovrel_fuzz_replay)
    if [[ " $steps " == *" fuzz "* ]]; then
        for name in "${fuzz_targets[@]}"; do targets+=("fuzz_$name"); done
    fi
    if configure "$asan_build" -DDOVREL_SANITIZE=address,undefined -DDOVREL_FUZZ=ON &&
        build "$asan_build" "${targets[@]}"; then
        asan_built=0
    else
        asan_built=1
    fi
    record "asan+ubsan build" "$asan_built" "$(timed "$start")"
    return "$asan_built"
}

run_asan()
{
    local build="$asan_build" start
    build_asan_tree || return

    # The host tests are a JUCE console app, built into a folder of its own.
    local program status shard shards=$((3 * jobs)) running log filter part
    for program in "$build/tests/dovrel_tests" "$build"/tests/host/dovrel_host_tests_artefacts/*/dovrel_host_tests; do
        start=$(date +%s)
        echo "== $(basename "$program") under AddressSanitizer + UndefinedBehaviorSanitizer, in $shards shards"
        # A few shards per core, as many at once as there are cores, each on a display of
        # its own (as CTest runs the tests side by side in the plain build); more shards
        # than cores even out the tests. The longest tests (the long-run test, once through
        # every mode here, where the plain build runs the longer version; the crossovers'
        # flatness at every rate and factor) take as long as several shards: they run in a
        # process of their own, first, while the shards share the other core.
        status=0
        running=0
        for ((shard = -1; shard < shards; shard++)); do
            if [ "$running" -ge "$jobs" ]; then
                wait -n || status=1
                running=$((running - 1))
            fi
            if [ "$shard" -lt 0 ]; then
                filter="$long_tests" part="long-tests"
            else
                filter="-$long_tests:$plain_build_only" part="shard-$shard"
            fi
            (cd "$build" && ASAN_OPTIONS="$asan_options" LSAN_OPTIONS="$lsan_options" UBSAN_OPTIONS="$ubsan_options" \
                GTEST_TOTAL_SHARDS="$((shard < 0 ? 1 : shards))" GTEST_SHARD_INDEX="$((shard < 0 ? 0 : shard))" \
                DOVREL_LONG_RUN_SECONDS=36 \
                timeout 1800 "$root/scripts/with-display.sh" "$program" --gtest_brief=1 --gtest_filter="$filter") \
                >"$build/$(basename "$program")-$part.log" 2>&1 &
            running=$((running + 1))
        done
        while [ "$running" -gt 0 ]; do
            wait -n || status=1
            running=$((running - 1))
        done
        for part in long-tests $(seq -f "shard-%g" 0 $((shards - 1))); do
            log="$build/$(basename "$program")-$part.log"
            echo "-- $part ($log):"
            tail -n 40 "$log"
        done
        record "asan+ubsan $(basename "$program")" "$status" "$(timed "$start")"
    done

    # One process per target, each with a time limit: an input that hangs fails alone.
    start=$(date +%s)
    echo "== committed fuzz inputs under AddressSanitizer + UndefinedBehaviorSanitizer"
    (cd "$build" && ASAN_OPTIONS="$asan_options" LSAN_OPTIONS="$lsan_options" UBSAN_OPTIONS="$ubsan_options" \
        "$root/scripts/with-display.sh" ctest -L fuzz --no-tests=error --output-on-failure --timeout 120 \
        -j "$jobs")
    status=$?
    record "asan+ubsan dovrel_fuzz_replay" "$status" "$(timed "$start")"
}

run_fuzz()
{
    local build="$asan_build"
    build_asan_tree || return

    # As many targets at once as there are build jobs (cores), each for its full time.
    local name pids=() names=()
    for name in "${fuzz_targets[@]}"; do
        fuzz_one "$name" &
        pids+=($!)
        names+=("$name")
        if [ "${#pids[@]}" -ge "$jobs" ]; then
            wait "${pids[0]}"
            pids=("${pids[@]:1}")
        fi
    done
    wait
    local status detail
    for name in "${names[@]}"; do
        cat "$asan_build/fuzz-$name.report"
        read -r status detail <"$asan_build/fuzz-$name.status" || status=1
        record "fuzz_$name" "$status" "$detail"
    done
}

# Runs one fuzz target; leaves its status line (status, then what it did) in
# fuzz-<name>.status and what to show of it in fuzz-<name>.report.
fuzz_one()
{
    local build="$asan_build" name="$1"
    local work log status runs options dictionary
    rm -f "$build/fuzz-$name.status"
    {
        echo "== fuzz_$name for $fuzz_seconds s"
        # New inputs go to a scratch corpus; the committed seeds are only read.
        work="$build/fuzz-corpus/$name"
        log="$build/fuzz-$name.log"
        mkdir -p "$work"
        options=(-max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 -max_len=8192 -print_final_stats=1
            -artifact_prefix="$build/fuzz-$name-")
        if [ -f "$root/fuzz/dictionaries/$name.dict" ]; then
            # The inputs that name parameters also get the parameter IDs, generated from the table.
            dictionary="$build/fuzz-$name.dict"
            cat "$root/fuzz/dictionaries/$name.dict" >"$dictionary"
            case "$name" in
            state | preset | render_arguments) cat "$root/fuzz/dictionaries/parameters.dict" >>"$dictionary" ;;
            esac
            options+=(-dict="$dictionary")
        fi
        (cd "$build" && ASAN_OPTIONS="$asan_options" LSAN_OPTIONS="$lsan_options" UBSAN_OPTIONS="$ubsan_options" \
            timeout $((fuzz_seconds + 300)) "$root/scripts/with-display.sh" "$build/fuzz/fuzz_$name" "${options[@]}" \
            "$work" "$root/fuzz/corpus/$name") \
            >"$log" 2>&1
        status=$?
        runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)"
        # A target that ran few inputs or none (it stopped early, or never reached its
        # fuzzing loop) has looked at nothing and fails.
        if [ "$status" -eq 0 ] && [ "${runs:-0}" -lt "$fuzz_min_executions" ]; then
            echo "fuzz_$name executed ${runs:-0} inputs, fewer than the $fuzz_min_executions it must"
            status=1
        fi
        if [ "$status" -ne 0 ]; then
            tail -n 60 "$log"
            ls "$build"/fuzz-"$name"-* 2>/dev/null
        fi
    } >"$build/fuzz-$name.report" 2>&1
    echo "$status ${runs:-0} executions in $fuzz_seconds s" >"$build/fuzz-$name.status"
}

run_tsan()
{
    local build="$root/build-tsan" start log status rounds
    start=$(date +%s)
    echo "== ThreadSanitizer build"
    if ! configure "$build" -DDOVREL_SANITIZE=thread || ! build "$build" dovrel_stress_tests; then
        record "tsan build" 1 "$(timed "$start")"
        return
    fi
    record "tsan build" 0 "$(timed "$start")"

    echo "== thread stress test for $stress_seconds s under ThreadSanitizer"
    log="$build/stress.log"
    (cd "$build" && TSAN_OPTIONS="$tsan_options" DOVREL_STRESS_SECONDS="$stress_seconds" \
        timeout 1800 "$build/tests/stress/dovrel_stress_tests") 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    rounds="$(grep -o '\[ stress   \] .*' "$log" | sed 's/\[ stress   \] //' | paste -sd ';' - | sed 's/;/; /g')"
    record "tsan dovrel_stress_tests" "$status" "${rounds:-no rounds reported}"
}

overall=$(date +%s)
for step in $steps; do
    case "$step" in
    asan) run_asan ;;
    fuzz) run_fuzz ;;
    tsan) run_tsan ;;
    *) echo "unknown step $step" >&2 && exit 2 ;;
    esac
done

report()
{
    echo "Robustness summary ($(timed "$overall")):"
    printf '%s\n' "${summary[@]}"
    echo "robustness: $passed passed, $failed failed"
}
echo
report
# CI hands the summary on to the test suite, whose own summary ends its log.
if [ -n "${DOVREL_ROBUSTNESS_SUMMARY:-}" ]; then
    mkdir -p "$(dirname "$DOVREL_ROBUSTNESS_SUMMARY")"
    report >"$DOVREL_ROBUSTNESS_SUMMARY"
fi
[ "$failed" -eq 0 ]
