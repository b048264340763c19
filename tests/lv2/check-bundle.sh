#!/usr/bin/env bash
# The LV2 bundle as LV2's own tools read it: its Turtle files pass lv2_validate (the
# LV2 schemas, through sord_validate), and lv2info lists the plug-in's ports, one input
# control port per parameter of the table (resources/parameters.json) with its ID as
# symbol, its name, and its range and default in its own units, plus the audio, latency,
# enabled and free-wheeling ports.
#
# Usage: check-bundle.sh <LV2 bundle> <parameters.json>
# Exits 77 (skipped) where lv2_validate or lv2info is not installed; fails instead in CI.
set -euo pipefail

source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib" && pwd)/script-arguments.sh"
usage_on_help "$@"
[ $# -eq 2 ] || { echo "usage: $(basename "$0") <LV2 bundle> <parameters.json> (--help for more)" >&2; exit 2; }
bundle="$1" table="$2"
require_folder "$bundle" "LV2 bundle"
[ -f "$table" ] || { echo "check-bundle: no parameter table at $table" >&2; exit 2; }
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/missing-tool.sh"
require_tools "scripts/install-deps.sh --tests installs lv2-dev, sordi and lilv-utils" lv2_validate sord_validate lv2info

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "== lv2_validate"
status=0
# lv2_validate splits its arguments at blanks, which the bundle's name has: it reads copies.
mkdir -p "$work/ttl"
cp "$bundle"/*.ttl "$work/ttl/"
lv2_validate "$work"/ttl/*.ttl >"$work/validate.log" 2>&1 || status=$?
cat "$work/validate.log"
if [ "$status" -ne 0 ] || grep -q "^error" "$work/validate.log" || grep -q "^Skipping file $work" "$work/validate.log" ||
    ! grep -q "^Found 0 errors" "$work/validate.log"; then
    echo "FAILED: lv2_validate found errors in the bundle's Turtle files"
    exit 1
fi

echo "== lv2info"
mkdir -p "$work/lv2"
ln -s "$(cd "$bundle" && pwd)" "$work/lv2/"
uri="$(sed -n 's/^<\(https\?:[^>#]*\)>$/\1/p' "$bundle/manifest.ttl" | head -n 1)"
[ -n "$uri" ] || { echo "FAILED: no plug-in URI in $bundle/manifest.ttl"; exit 1; }
LV2_PATH="$work/lv2" lv2info "$uri" >"$work/info.txt"

python3 - "$work/info.txt" "$table" <<'PYTHON'
import json
import math
import re
import sys

info_text, table_path = sys.argv[1], sys.argv[2]
with open(info_text, encoding="utf-8") as f:
    info = f.read()
with open(table_path, encoding="utf-8") as f:
    table = json.load(f)["parameters"]

ports = {}
for block in re.split(r"\n\s*Port \d+:\n", info)[1:]:
    fields = {}
    types = re.findall(r"http://lv2plug\.in/ns/lv2core#(\w+Port)", block)
    for key in ("Symbol", "Name", "Minimum", "Maximum", "Default"):
        match = re.search(r"^\s*" + key + r":\s*(.*)$", block, re.M)
        if match:
            fields[key] = match.group(1).strip()
    fields["types"] = set(types)
    ports[fields.get("Symbol")] = fields


def port_value(p, stored):
    kind = p["kind"]
    if kind == "frequency":
        return 20.0 * 1000.0 ** stored
    if kind in ("level", "noiseLevel", "plainNumber", "percent"):
        return p["displayMin"] + (p["displayMax"] - p["displayMin"]) * stored
    if kind == "signedLevel":
        return p["displayMax"] * stored
    return stored


failures = []
for p in table:
    port = ports.get(p["id"])
    if port is None:
        failures.append("no port with the symbol " + p["id"])
        continue
    if port["types"] != {"InputPort", "ControlPort"}:
        failures.append("%s is no input control port: %s" % (p["id"], sorted(port["types"])))
    if port.get("Name") != p["name"]:
        failures.append("%s is named %r, not %r" % (p["id"], port.get("Name"), p["name"]))
    for key, stored in (("Minimum", p["start"]), ("Maximum", p["end"]), ("Default", p["default"])):
        expected = port_value(p, stored)
        got = float(port.get(key, "nan"))
        if not math.isclose(got, expected, rel_tol=1e-4, abs_tol=1e-3):
            failures.append("%s: %s %s, expected %s" % (p["id"], key.lower(), got, expected))

others = {
    "audio_in_1": {"InputPort", "AudioPort"},
    "audio_in_2": {"InputPort", "AudioPort"},
    "audio_out_1": {"OutputPort", "AudioPort"},
    "audio_out_2": {"OutputPort", "AudioPort"},
    "latency": {"OutputPort", "ControlPort"},
    "enabled": {"InputPort", "ControlPort"},
    "freeWheeling": {"InputPort", "ControlPort"},
}
for symbol, types in others.items():
    if symbol not in ports:
        failures.append("no port " + symbol)
    elif ports[symbol]["types"] != types:
        failures.append("%s: %s, expected %s" % (symbol, sorted(ports[symbol]["types"]), sorted(types)))

if len(ports) != len(table) + len(others):
    failures.append("%d ports, expected %d" % (len(ports), len(table) + len(others)))
if "patch#writable" in info or "patch:writable" in info:
    failures.append("the plug-in still publishes patch parameters")

for failure in failures:
    print("FAILED: " + failure)
if failures:
    sys.exit(1)
print("lv2info lists %d ports: %d parameters and %d others" % (len(ports), len(table), len(others)))
PYTHON
