#!/usr/bin/env bash
# The Debian package as a user meets it: builds it (scripts/package.sh, lintian must
# report no error), installs it with dpkg -i, finds the VST3 and LV2 where hosts look
# and loads them through JUCE's plug-in hosting from there (the smoke host), runs
# dovrel-render from /usr/bin, removes the package with dpkg -r and checks that none
# of its files is left.
# A dovrel-vx package found on the machine (left by an earlier run whose removal
# failed, or installed by hand) is removed first, so that the test always runs.
# Usage: install-package.sh <build folder> <smoke host>   (as root, on an X display)
# Exits 77 (skipped) where it cannot run: not root, or no dpkg or lintian (these two
# fail instead when CI is set).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tests/support/missing-tool.sh"
build="$1"
host="$2"

[ "$(id -u)" -eq 0 ] || { echo "SKIPPED: installing a package needs root"; exit 77; }
require_tools "scripts/install-deps.sh --tests installs lintian" dpkg dpkg-query lintian
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under scripts/with-display.sh" >&2; exit 1; }

fail() { echo "FAILED: $*" >&2; exit 1; }

# What dpkg knows of the package: empty or "not-installed" when nothing, "config-files"
# when only its configuration is left, anything else when (half) installed.
package_state() { dpkg-query -W -f='${db:Status-Status}' dovrel-vx 2>/dev/null || true; }
state="$(package_state)"
case "$state" in
"" | not-installed | config-files) ;;
*)
    echo "== a dovrel-vx package is on this machine ($state): dpkg -r first"
    dpkg -r dovrel-vx || dpkg -r --force-remove-reinstreq dovrel-vx || true
    state="$(package_state)"
    case "$state" in
    "" | not-installed | config-files) ;;
    *) fail "the dovrel-vx package found on this machine could not be removed (it is $state)" ;;
    esac
    ;;
esac

installed=0
cleanup() {
    if [ "$installed" -eq 1 ]; then
        dpkg -r dovrel-vx >/dev/null 2>&1 || true
    fi
}
trap cleanup EXIT

echo "== scripts/package.sh --lint"
deb="$(DOVREL_BUILD_DIR="$build" "$root/scripts/package.sh" --lint | tail -n 1)"
[ -f "$deb" ] || fail "no package was made"
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends

echo "== dpkg -i"
installed=1
dpkg -i "$deb"
mapfile -t files < <(dpkg -L dovrel-vx)

for path in "/usr/lib/vst3/Dovrel VX.vst3/Contents/x86_64-linux/Dovrel VX.so" \
            "/usr/lib/lv2/Dovrel VX.lv2/manifest.ttl" \
            /usr/bin/dovrel-vx /usr/bin/dovrel-render \
            /usr/share/applications/dovrel-vx.desktop \
            /usr/share/icons/hicolor/scalable/apps/dovrel-vx.svg \
            /usr/share/icons/hicolor/256x256/apps/dovrel-vx.png \
            /usr/share/man/man1/dovrel-render.1.gz; do
    [ -e "$path" ] || fail "not installed: $path"
done

# Every factory preset of the source tree, where the plug-in reads the packaged banks.
expected="$(cd "$root/presets" && find . -name '*.ovpreset' | sort)"
actual="$(cd "/usr/share/Orvane/Dovrel VX/Presets" && find . -name '*.ovpreset' | sort)"
[ "$expected" = "$actual" ] || fail "the packaged presets differ from presets/"
echo "presets: $(wc -l <<<"$actual") in /usr/share/Orvane/Dovrel VX/Presets"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate /usr/share/applications/dovrel-vx.desktop
fi
zcat /usr/share/man/man1/dovrel-render.1.gz | grep -q "^.SH SYNOPSIS" || fail "the manual page has no synopsis"

echo "== /usr/bin/dovrel-render --version"
version="$(/usr/bin/dovrel-render --version)"
echo "$version"
grep -qF "$(head -n 1 "$root/VERSION")" <<<"$version" || fail "dovrel-render --version does not name $(head -n 1 "$root/VERSION")"

echo "== the installed plug-ins through JUCE's hosting"
home="$(mktemp -d)"
HOME="$home" "$host" --vst3=/usr/lib/vst3 --lv2=/usr/lib/lv2 --instances=2
rm -rf "$home"

echo "== dpkg -r"
dpkg -r dovrel-vx
installed=0
left=()
for path in "${files[@]}"; do
    # Folders other packages share (/usr/bin, ...) stay; nothing of ours may.
    if [ -e "$path" ] && ! dpkg -S "$path" >/dev/null 2>&1; then
        left+=("$path")
    fi
done
if [ ${#left[@]} -gt 0 ]; then
    printf '  left behind: %s\n' "${left[@]}" >&2
    fail "dpkg -r left files of the package"
fi
echo "removed: none of the package's ${#files[@]} paths is left"
