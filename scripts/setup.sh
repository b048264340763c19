#!/usr/bin/env bash
# For users: installs what is missing, builds every format and installs the
# plug-in (VST3 into ~/.vst3, LV2 into ~/.lv2, the standalone app and the renderer
# into ~/.local/bin). Extra arguments go to CMake, for example
#   scripts/setup.sh -DDOVREL_INSTALL_SYSTEM=ON -DCMAKE_INSTALL_PREFIX=/usr/local
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

"$root/scripts/install-deps.sh"
build="$("$root/scripts/configure.sh" "$@" | tail -n 1)"

cmake --build "$build" -j "$jobs" --target DovrelVX_All dovrel-render
cmake --install "$build"

# Show the engine at work on a generated test signal.
"$root/scripts/render-demo.sh" "$build"

echo
echo "Dovrel VX is installed. Rescan plug-ins in your DAW to find it."
