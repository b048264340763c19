#!/usr/bin/env bash
# For users: installs what is missing, builds every format and installs the
# plug-in (VST3 into ~/.vst3, LV2 into ~/.lv2, the standalone app and the renderer
# into ~/.local/bin, the factory presets into "/opt/Application Support/Orvane/
# Dovrel VX/Presets" through sudo when not root); scripts/uninstall.sh removes it
# all again. Extra arguments go to CMake, for example
#   scripts/setup.sh -DDOVREL_INSTALL_SYSTEM=ON -DCMAKE_INSTALL_PREFIX=/usr/local
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script-arguments.sh"
usage_on_help "$@"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

"$root/scripts/install-deps.sh"
build="$("$root/scripts/configure.sh" "$@" | tail -n 1)"

cmake --build "$build" -j "$jobs" --target DovrelVX_All dovrel-render
# The plug-in, then the factory presets (into /opt, where the preset bar looks), each
# through sudo only when its folder is not ours to write to.
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
install_part() {
    local folder="$2"
    while [ ! -e "$folder" ]; do
        folder="$(dirname "$folder")"
    done
    if [ -w "$folder" ]; then
        cmake --install "$build" --component "$1"
    else
        sudo cmake --install "$build" --component "$1"
    fi
}
install_part plugin "$(cache_value DOVREL_VST3_DIR)"
install_part presets "$(cache_value DOVREL_PRESETS_DIR)"

# Show the engine at work on a generated test signal.
"$root/scripts/render-demo.sh" "$build"

echo
echo "Dovrel VX is installed. Rescan plug-ins in your DAW to find it."
echo "To remove it again: scripts/uninstall.sh${DOVREL_BUILD_DIR:+ \"$build\"}"
