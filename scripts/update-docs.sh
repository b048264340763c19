#!/usr/bin/env bash
# Regenerates what the README shows from a build: the editor's picture, the static
# level curves, the parameter reference and the files generated from the parameter
# table. Usage: scripts/update-docs.sh [build dir]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/script-arguments.sh"
usage_on_help "$@"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
require_folder "${1:-$root/build}" "the build folder"
build="$(cd "${1:-$root/build}" && pwd)"

cmake --build "$build" --target dovrel_editor_tests dovrel-render dovrel-level-curves dovrel-parameter-table -j "$(nproc 2>/dev/null || echo 2)"

(cd "$build" && "$root/scripts/with-display.sh" tests/dovrel_editor_tests --gtest_filter='EditorPictureTest.*' >/dev/null)
cp "$build/pictures/editor-default.png" "$root/docs/editor.png"
for picture in settings-bypassed-one-band threshold-readout hint-linux; do
    cp "$build/pictures/editor-$picture.png" "$root/docs/editor-$picture.png"
done
"$build/tools/dovrel-level-curves" "$root/docs/level-curves.png" >/dev/null

table="$(mktemp)"
trap 'rm -f "$table"' EXIT
"$build/tools/dovrel-render" --list-params-markdown >"$table"
python3 - "$root/README.md" "$table" <<'PY'
import sys
readme, table = sys.argv[1], open(sys.argv[2]).read()
text = open(readme).read()
begin, end = "<!-- parameters:begin -->\n", "<!-- parameters:end -->"
start = text.index(begin) + len(begin)
stop = text.index(end)
open(readme, "w").write(text[:start] + table + text[stop:])
PY
"$build/tools/dovrel-parameter-table" >"$root/resources/parameters.json"
python3 "$root/scripts/generate-parameter-files.py" "$root/resources/parameters.json" \
    "$root/fuzz/dictionaries/parameters.dict"
echo "updated resources/parameters.json and fuzz/dictionaries/parameters.dict"
echo "updated docs/editor*.png, docs/level-curves.png and the README's parameter table"
