#!/usr/bin/env bash
# Installs the built plug-in as a user does, but into a throw-away tree (DESTDIR), checks
# the installed plug-in with the smoke host as a DAW finds and uses it, uninstalls it and
# checks that the tree is as it was before. A second round installs next to a user's own
# plug-ins and presets and checks that uninstalling leaves those alone.
#
# Nothing reaches the real home or /opt: the host runs in a private mount namespace in
# which the tree's /opt stands in for the real one, so the plug-in finds the presets just
# installed where it always looks.
#
# Usage: smoke-check.sh <build folder> <smoke host>   (on an X display)
set -euo pipefail
build="$(cd "$1" && pwd)"
host="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
uninstall="$root/scripts/uninstall.sh"

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: run under scripts/with-display.sh" >&2
    exit 1
fi

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
vst3_dir="$(cache_value DOVREL_VST3_DIR)"
lv2_dir="$(cache_value DOVREL_LV2_DIR)"
bin_dir="$(cache_value DOVREL_BIN_DIR)"
presets_dir="$(cache_value DOVREL_PRESETS_DIR)"

work="$(mktemp -d)"
tree="$work/tree"
saved="$work/saved"
mkdir "$tree" "$saved"

# The build folder's install records belong to the user's real install. They are set
# aside for the run, so that this install neither extends nor replaces them and this
# uninstall cannot reach the real install.
shopt -s nullglob
records=("$build"/install_manifest*.txt "$build"/install_record_*.txt)
if [ ${#records[@]} -gt 0 ]; then
    mv -- "${records[@]}" "$saved/"
fi
restore() {
    rm -f -- "$build"/install_manifest*.txt "$build"/install_record_*.txt
    local kept=("$saved"/*)
    if [ ${#kept[@]} -gt 0 ]; then
        mv -- "${kept[@]}" "$build/"
    fi
    rm -rf -- "$work"
}
trap restore EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
snapshot() { (cd "$tree" && find . -mindepth 1 -printf '%y %p\n' | LC_ALL=C sort); }
install_parts() {
    # As scripts/setup.sh does it: the plug-in, then the presets.
    for part in plugin presets; do
        DESTDIR="$tree" cmake --install "$build" --component "$part" >/dev/null
    done
}
uninstall_all() {
    # Whatever goes wrong in the install's records, this uninstall must not reach outside the tree.
    local records=("$build"/install_record_*.txt)
    if [ ${#records[@]} -gt 0 ] && sed -n 's/^[a-z]* //p' "${records[@]}" | grep -v -F "$tree/" | grep -q .; then
        fail "the install records name paths outside $tree"
    fi
    bash "$uninstall" "$build" | sed "s|$tree|<tree>|; s/^/    /"
}

presets=()
if [ -d "$root/presets" ]; then
    mapfile -t presets < <(cd "$root/presets" && find . -name '*.ovpreset' -printf '%P\n' | LC_ALL=C sort)
fi
# The install checks below go through this list: an empty one would check nothing.
[ ${#presets[@]} -gt 0 ] || fail "no factory presets in $root/presets to check the install against"

# Runs the smoke host with the tree's /opt in place of the real one.
run_host() {
    local opt="$tree/opt"
    if [ ! -d "$opt" ]; then
        opt="$work/empty-opt"
        mkdir -p "$opt"
    fi
    local namespace
    for namespace in "--mount --map-root-user" "--mount"; do
        # shellcheck disable=SC2086
        if unshare $namespace true 2>/dev/null; then
            # shellcheck disable=SC2086,SC2016
            unshare $namespace bash -c 'mount --bind "$1" /opt && shift && exec "$@"' bind "$opt" "$@"
            return
        fi
    done

    # No namespace to be had: the plug-in then sees the real /opt, and may make its user
    # presets folder there. Whatever of it the run made goes again.
    echo "    (no private mount namespace: the plug-in sees the real /opt)"
    local made=() folder="/opt/Application Support/Orvane/Dovrel VX/Presets/User"
    while [ ! -e "$folder" ]; do
        made+=("$folder")
        folder="$(dirname "$folder")"
    done
    local status=0
    "$@" || status=$?
    for folder in "${made[@]}"; do
        rmdir -- "$folder" 2>/dev/null || true
    done
    return "$status"
}

started=$SECONDS

echo "== round 1: install into an empty tree, check the installed plug-in, uninstall"
before="$(snapshot)"
install_parts
# Installing again over an install, as an update does, must not lose track of anything.
install_parts

[ -d "$tree$vst3_dir/Dovrel VX.vst3" ] || fail "no VST3 bundle in $vst3_dir"
[ -f "$tree$lv2_dir/Dovrel VX.lv2/manifest.ttl" ] || fail "no LV2 bundle in $lv2_dir"
[ -x "$tree$bin_dir/dovrel-vx" ] || fail "no standalone app in $bin_dir"
[ -x "$tree$bin_dir/dovrel-render" ] || fail "no dovrel-render in $bin_dir"
[ -d "$tree$presets_dir/User" ] || fail "no User folder in $presets_dir"
checked=0
for preset in "${presets[@]}"; do
    [ -f "$tree$presets_dir/$preset" ] || fail "factory preset $preset not installed"
    checked=$((checked + 1))
done
installed="$(find "$tree$presets_dir" -name '*.ovpreset' | wc -l)"
[ "$checked" -eq "$installed" ] || fail "$installed presets installed, $checked of them checked"
"$tree$bin_dir/dovrel-render" --list-params >/dev/null || fail "the installed dovrel-render does not run"
echo "    installed $(cat "$build"/install_record_*.txt | grep -c '^file ') files, ${#presets[@]} of them factory presets"

# Where the user's folders are the install's, the host finds the plug-in in them as a
# DAW does, through a home of the tree's; otherwise it is told where to look.
host_command=(env HOME="$tree$HOME" "$host")
if [ "$vst3_dir" != "$HOME/.vst3" ] || [ "$lv2_dir" != "$HOME/.lv2" ]; then
    host_command+=("--vst3=$tree$vst3_dir" "--lv2=$tree$lv2_dir")
fi
host_status=0
run_host "${host_command[@]}" || host_status=$?

echo
echo "== uninstall"
uninstall_all
after="$(snapshot)"
if [ "$before" != "$after" ]; then
    diff <(echo "$before") <(echo "$after") | sed 's/^/    /' >&2 || true
    fail "uninstalling left the tree changed (> marks what is left behind)"
fi
echo "    the tree is as it was before the install"
[ "$host_status" -eq 0 ] || fail "the smoke host found faults in the installed plug-in"

echo
echo "== round 2: install among the user's own plug-ins and presets, uninstall"
mkdir -p "$tree$vst3_dir/Another.vst3/Contents" "$tree$presets_dir/User"
echo "{}" >"$tree$vst3_dir/Another.vst3/Contents/moduleinfo.json"
echo "<xmlToSave/>" >"$tree$presets_dir/User/Mine.ovpreset"
expected="$(snapshot)"
# All parts at once, as root installs them.
DESTDIR="$tree" cmake --install "$build" >/dev/null
if [ ${#presets[@]} -gt 0 ] && [ "$(dirname "${presets[0]}")" != "." ]; then
    # A preset of the user's saved into a factory folder.
    subfolder="${presets_dir#/}/$(dirname "${presets[0]}")"
    echo "<xmlToSave/>" >"$tree/$subfolder/Mine too.ovpreset"
    expected="$(printf '%s\n' "$expected" "d ./$subfolder" "f ./$subfolder/Mine too.ovpreset" | LC_ALL=C sort)"
fi
uninstall_all
after="$(snapshot)"
if [ "$expected" != "$after" ]; then
    diff <(echo "$expected") <(echo "$after") | sed 's/^/    /' >&2 || true
    fail "uninstalling did not leave exactly the user's own files (< marks what it took, > what it left)"
fi
echo "    the user's plug-ins and presets are still there, nothing else is"

echo
uninstall_all | grep -q "Nothing to uninstall" || fail "a second uninstall found something to remove"
echo "smoke check passed in $((SECONDS - started)) s"
