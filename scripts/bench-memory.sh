#!/usr/bin/env bash
# Measures the memory of a prepared instance of the built VST3, from outside as a host
# meets it (dovrel_instance_memory: resident memory of 8 more instances, divided by 8),
# at 48 and 192 kHz, with IIR and with linear-phase crossovers, each in a fresh
# process, and prints a Markdown table. Builds what it needs (Release) first.
# Extra arguments go to the program, for example: scripts/bench-memory.sh --instances 16
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script-arguments.sh"
usage_on_help "$@"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build="$("$root/scripts/configure.sh" -DDOVREL_BUILD_BENCHMARKS=ON | tail -n 1)"
cmake --build "$build" --target dovrel_instance_memory -j "${DOVREL_BUILD_JOBS:-2}" >&2
program="$build/bench/peers/dovrel_instance_memory"

# The hosted plug-in may keep preferences under $HOME: a run's own, not the user's.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

echo "| crossovers | 48 kHz | 192 kHz |"
echo "|---|--:|--:|"
for mode in "IIR" "linear phase"; do
    row="| $mode |"
    for rate in 48000 192000; do
        flags=(--rate "$rate")
        [ "$mode" = "IIR" ] || flags+=(--linear-phase)
        line="$(HOME="$home" "$program" "${flags[@]}" "$@")"
        row="$row $(cut -f3 <<<"$line") |"
    done
    echo "$row"
done
