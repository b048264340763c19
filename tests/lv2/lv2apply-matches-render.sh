#!/usr/bin/env bash
# A file rendered through the built LV2 by lilv's lv2apply, its settings given as
# control-port values in the parameters' own units, sounds as the same settings do
# through dovrel-render: with the latency compensated (dovrel-render drops it, and the
# LV2's output is read from the latency it reports on), the two outputs differ by less
# than -120 dB of the signal.
#
# Usage: lv2apply-matches-render.sh <LV2 bundle> <dovrel-render>
# Exits 77 (skipped) where lv2apply is not installed; fails instead in CI.
set -euo pipefail

source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib" && pwd)/script-arguments.sh"
usage_on_help "$@"
[ $# -eq 2 ] || { echo "usage: $(basename "$0") <LV2 bundle> <dovrel-render> (--help for more)" >&2; exit 2; }
bundle="$1" render="$2"
require_folder "$bundle" "LV2 bundle"
require_program "$render" "dovrel-render"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/missing-tool.sh"
require_tools "scripts/install-deps.sh --tests installs lilv-utils" lv2apply

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lv2"
ln -s "$(cd "$bundle" && pwd)" "$work/lv2/"
uri="$(sed -n 's/^<\(https\?:[^>#]*\)>$/\1/p' "$bundle/manifest.ttl" | head -n 1)"

# In floating point: lv2apply writes its output in the input's format, and a PCM file
# cannot hold the peaks above full scale that some settings make.
"$render" --make-test-signal --bits 32 "$work/in.wav" 1.5 >/dev/null

# Each case: the port values for lv2apply, then the same settings for dovrel-render.
failures=0
while IFS='|' read -r name ports params; do
    echo "== $name"
    # shellcheck disable=SC2086
    LV2_PATH="$work/lv2" lv2apply -i "$work/in.wav" -o "$work/lv2.wav" $ports "$uri" >"$work/lv2apply.log" 2>&1 ||
        { cat "$work/lv2apply.log"; echo "FAILED: $name: lv2apply did not render"; failures=$((failures + 1)); continue; }
    # shellcheck disable=SC2086
    "$render" --compensate-latency --bits 32 $params "$work/in.wav" "$work/render.wav" >"$work/render.log"
    latency="$(sed -n 's/^latency *\([0-9]*\) samples.*/\1/p' "$work/render.log")"
    python3 - "$work/lv2.wav" "$work/render.wav" "$latency" <<'PYTHON' || { echo "FAILED: $name"; failures=$((failures + 1)); }
import math
import struct
import sys


def samples(path):
    """The samples of a PCM (16, 24, 32 bit) or 32-bit float WAV file, interleaved."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(path + " is no WAV file")
    pos, fmt, body = 12, None, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        if chunk == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", data, pos + 8)
            if fmt[0] == 0xFFFE:
                fmt = (struct.unpack_from("<H", data, pos + 8 + 24)[0],) + fmt[1:]
        elif chunk == b"data":
            body = data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    code, channels, bits = fmt[0], fmt[1], fmt[5]
    if code == 3 and bits == 32:
        return channels, list(struct.unpack("<%df" % (len(body) // 4), body))
    if code == 1 and bits in (16, 24, 32):
        width = bits // 8
        scale = float(1 << (bits - 1))
        out = []
        for i in range(0, len(body) - width + 1, width):
            out.append(int.from_bytes(body[i:i + width], "little", signed=True) / scale)
        return channels, out
    sys.exit("%s: format %d with %d bits is not read here" % (path, code, bits))


lv2_channels, lv2 = samples(sys.argv[1])
render_channels, render = samples(sys.argv[2])
if lv2_channels != render_channels or len(lv2) != len(render):
    sys.exit("the outputs differ in shape: %d channels, %d samples against %d, %d"
             % (lv2_channels, len(lv2), render_channels, len(render)))
# The LV2's output lags by the latency; dovrel-render's is aligned with the input.
shift = int(sys.argv[3]) * lv2_channels
lv2, render = lv2[shift:], render[:len(render) - shift]
print("    latency %s samples, compensated" % sys.argv[3])
signal = sum(x * x for x in render)
difference = sum((a - b) ** 2 for a, b in zip(lv2, render))
if signal <= 0.0:
    sys.exit("dovrel-render's output is silent")
db = 10.0 * math.log10(difference / signal) if difference > 0.0 else -math.inf
print("    the LV2's output differs from dovrel-render's by %.1f dB" % db)
if db > -120.0:
    sys.exit("more than -120 dB of difference")
PYTHON
done <<'CASES'
depth 25 % at 8x|-c depth 25 -c oversampleMode 2|--param depth=0.25 --param oversampleMode=2
thresholds, crossover and distortion, linear phase|-c thresholdTopMid -20 -c lowBandCutoff 200 -c preDist 50 -c linearPhase 1|--param thresholdTopMid=0.75 --param lowBandCutoff=0.33333333 --param preDist=0.5 --param linearPhase=1
CASES

[ "$failures" -eq 0 ] || exit 1
echo "lv2apply renders as dovrel-render does"
