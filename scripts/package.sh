#!/usr/bin/env bash
# Builds the Debian package with CPack's DEB generator, from the build folder (build,
# or DOVREL_BUILD_DIR): /usr/lib/vst3/Dovrel VX.vst3, /usr/lib/lv2/Dovrel VX.lv2,
# /usr/bin/dovrel-vx and dovrel-render, the desktop entry and icon, the manual pages,
# the factory presets in /usr/share/Orvane/Dovrel VX/Presets; dependencies from
# dpkg-shlibdeps, the version from VERSION. Prints the package's path as its last line.
#
# Usage: scripts/package.sh [--lint]
#   --lint  also runs lintian on the package and fails on any error it reports
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script-arguments.sh"
usage_on_help "$@"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

lint=0
case "${1:-}" in
    "") ;;
    --lint) lint=1 ;;
    *) echo "package.sh: unknown argument '$1' (--help for usage)" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh" >&2
build="$("$root/scripts/configure.sh" | tail -n 1)"
cmake --build "$build" -j "$jobs" --target DovrelVX_VST3 DovrelVX_LV2 DovrelVX_Standalone dovrel-render \
    dovrel_package_files >&2

version="$(head -n 1 "$root/VERSION")"
deb="$build/deb/dovrel-vx_${version}_$(dpkg --print-architecture).deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB >&2)
[ -f "$deb" ] || { echo "package: cpack made no $deb" >&2; exit 1; }

if [ "$lint" -eq 1 ]; then
    command -v lintian >/dev/null || { echo "package: lintian is not installed (scripts/install-deps.sh --tests)" >&2; exit 1; }
    # Every tag is shown; only errors fail.
    lintian --fail-on error --info "$deb" >&2
fi

echo "$deb"
