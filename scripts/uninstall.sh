#!/usr/bin/env bash
# Removes what installing from a build folder put in place: every file the installs
# from it copied, then the folders they created, once empty. A folder that was there
# before, or that still holds anything else (your own presets in the "User" folder,
# other plug-ins), stays. Uses sudo for what only root may remove.
#
# Usage: scripts/uninstall.sh [build-folder]   (default: the repository's build/)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script-arguments.sh"
usage_on_help "$@"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${DOVREL_BUILD_DIR:-$root/build}}"
require_folder "$build" "the build folder"

# Written by the install (cmake/DovrelInstall.cmake), one per part: "file <path>" and
# "folder <path>" lines, the paths as installed (DESTDIR included).
shopt -s nullglob
records=("$build"/install_record_*.txt)
if [ ${#records[@]} -eq 0 ]; then
    echo "Nothing to uninstall: $build holds no record of an install."
    exit 0
fi

# Runs a command on a path, through sudo when the folder holding it is not ours to change.
as_needed() {
    local path="${*: -1}"
    if [ "$(id -u)" -eq 0 ] || [ -w "$(dirname "$path")" ]; then
        "$@"
    else
        sudo "$@"
    fi
}

files="$(sed -n 's/^file //p' "${records[@]}" | LC_ALL=C sort -u)"
# A folder's path sorts before everything in it: in reverse, the contents come first.
folders="$(sed -n 's/^folder //p' "${records[@]}" | LC_ALL=C sort -ru)"

removed=0
while IFS= read -r file; do
    if [ -n "$file" ] && { [ -e "$file" ] || [ -L "$file" ]; }; then
        as_needed rm -f -- "$file"
        echo "removed $file"
        removed=$((removed + 1))
    fi
done <<<"$files"

while IFS= read -r folder; do
    if [ -z "$folder" ] || [ ! -d "$folder" ]; then
        continue
    fi
    if [ -z "$(ls -A -- "$folder")" ]; then
        as_needed rmdir -- "$folder"
        echo "removed $folder/"
        removed=$((removed + 1))
    else
        echo "kept $folder/ (not empty)"
    fi
done <<<"$folders"

# All that was recorded is gone: the next install starts a fresh record.
rm -f -- "${records[@]}"
echo "Dovrel VX is uninstalled ($removed files and folders removed)."
