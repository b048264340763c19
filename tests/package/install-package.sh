#!/usr/bin/env bash
# The Debian package as a user meets it: builds it (scripts/package.sh, lintian must
# report no error), installs it with dpkg -i, finds the VST3 and LV2 where hosts look
# and loads them through JUCE's plug-in hosting from there (the smoke host), runs
# dovrel-render from /usr/bin, removes the package with dpkg -r and checks that none
# of its files is left.
# Usage: install-package.sh <build folder> <smoke host>   (as root, on an X display)
# Exits 77 (skipped) where it cannot run: not root, no dpkg or lintian, or a dovrel-vx
# package already installed (a user's, which the test must not touch).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$1"
host="$2"

skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
command -v dpkg >/dev/null || skip "no dpkg on this system"
command -v lintian >/dev/null || skip "lintian is not installed (scripts/install-deps.sh --tests installs it)"
if dpkg-query -W -f='${Status}' dovrel-vx 2>/dev/null | grep -q "installed"; then
    skip "a dovrel-vx package is installed already; the test leaves it alone"
fi
[ -n "${DISPLAY:-}" ] || { echo "no X display: run under scripts/with-display.sh" >&2; exit 1; }

installed=0
cleanup() {
    if [ "$installed" -eq 1 ]; then
        dpkg -r dovrel-vx >/dev/null 2>&1 || true
    fi
}
trap cleanup EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }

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
