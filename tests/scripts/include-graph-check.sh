#!/usr/bin/env bash
# The architecture check must see what it guards: on a copy of source/ and library/,
# each include below, added to a file, must make scripts/include-graph.py fail, and
# the untouched copy must pass.
#
# Usage: include-graph-check.sh <include-graph.py> <source folder> <library folder>
set -euo pipefail

usage() { echo "usage: $(basename "$0") <include-graph.py> <source folder> <library folder>"; }
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
    usage
    exit 0
fi
if [ $# -ne 3 ]; then
    usage >&2
    exit 2
fi
script="$1" source="$2" library="$3"
[ -f "$script" ] || { echo "include-graph-check: no script at $script" >&2; exit 2; }
[ -d "$source" ] || { echo "include-graph-check: no source folder at $source" >&2; exit 2; }
[ -d "$library" ] || { echo "include-graph-check: no library folder at $library" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

copy() # a fresh copy of both folders
{
    rm -rf "$work/source" "$work/library"
    cp -r "$source" "$work/source"
    cp -r "$library" "$work/library"
}

check() # expected status, description
{
    local status=0
    python3 "$script" "$work/source" --library "$work/library" >"$work/log" 2>&1 || status=$?
    if [ "$status" -ne "$1" ]; then
        echo "FAILED: $2: exit $status, expected $1"
        cat "$work/log"
        failures=$((failures + 1))
    else
        echo "ok: $2 (exit $status)"
    fi
}

failures=0
copy
check 0 "the tree as it is"

# file to change | include added to it | what it breaks
cases=(
    "source/engine/DovrelEngine.h|plugin/PluginProcessor.h|the engine includes the processor"
    "source/engine/EngineGlides.cpp|editor/PluginEditor.h|an engine source includes the editor"
    "source/engine/EngineLevels.h|Themes/ThemeManager.h|the engine includes the interface library"
    "library/DSP/RealFft.h|plugin/LatencyReporter.h|an OV DSP helper includes the plug-in"
    "library/DSP/Convolver.cpp|Presets/PresetModel.h|an OV DSP helper includes the interface library"
    "source/plugin/PluginProcessor.h|include_OV_Components.h|the processor header includes the interface library"
    "source/plugin/LatencyReporter.h|Looks/SimpleButtonLook.h|the processor header includes the interface library through another header"
    "source/engine/EngineLevels.h|Components/ArcSlider.h|the processor header includes the interface library through the engine"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r file include description <<<"$entry"
    copy
    [ -f "$work/$file" ] || { echo "FAILED: $description: no $file to change"; failures=$((failures + 1)); continue; }
    printf '\n#include "%s"\n' "$include" >>"$work/$file"
    check 1 "$description"
done

[ "$failures" -eq 0 ]
