#!/usr/bin/env python3
"""Writes the factory presets of Dovrel VX into presets/<Folder>/<Name>.ovpreset.

Each preset is a table of the parameter values that differ from the defaults. The
files are written byte for byte as the plug-in's preset bar saves them
(juce::XmlElement::writeTo with its default text format, values through
juce::serialiseDouble), holding the values the parameters really take once a
preset is loaded: the parameters store single-precision floats snapped to their
interval, so a value is first put through the same float arithmetic. Loading a
factory preset and saving it again therefore gives an identical file.

Usage: scripts/make_factory_presets.py [--out DIR] [--check] [--self-test]
  --out DIR    presets folder to write (default: presets/ in the repository)
  --check      write nothing; fail when a file on disk differs from what would be written
  --self-test  check the number formatting against JUCE's own test cases and exit

Standard library only.
"""

import argparse
import json
import math
import os
import struct
import sys

VERSION = "1.1.1"
ROOT_TAG = "xmlToSave"

# ---------------------------------------------------------------------------
# Parameters: ID, kind, (range start, range end), default, in the preset files' order,
# from the plug-in's parameter table (resources/parameters.json, generated from it).
# Float parameters run over 0..1 or -1..1 with an interval of 1e-7.
TABLE_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "parameters.json")
KIND_OF = {"toggle": "bool", "option": "int", "integer": "int"}


def load_table(path=TABLE_FILE):
    with open(path, encoding="utf-8") as f:
        return {p["id"]: p for p in json.load(f)["parameters"]}


TABLE = load_table()
PARAMETERS = [(p["id"], KIND_OF.get(p["kind"], "float"), (p["start"], p["end"]), p["default"])
              for p in TABLE.values() if p["inPresets"]]
PARAMETER_IDS = [p[0] for p in PARAMETERS]


# ---------------------------------------------------------------------------
# Helpers that turn musical units into stored values, through each parameter's own
# display range. Thresholds on a 2.5 dB grid and in/out on a 0.5 dB and band gains on a
# 1.5 dB grid are short binary fractions, which survive the float round trip unchanged
# and print short; other values are written as the float the parameter ends up holding.
def linear(pid, real):
    """A real value of a linear parameter: over 0..1 the display range maps from its
    start, over -1..1 it is symmetric."""
    p = TABLE[pid]
    if p["start"] < 0.0:
        return real / p["displayMax"]
    return (real - p["displayMin"]) / (p["displayMax"] - p["displayMin"])


def threshold(db):
    """Threshold in dB (-80 … 0)."""
    return linear("thresholdBottomLow", db)


def io_gain(db, mix=1.0):
    """`in` / `out` in dB (-32 … +32 at full mix; the span shrinks with `mix` below 1)."""
    return db / (TABLE["in"]["displayMax"] * min(mix, 1.0))


def band_gain(db):
    """Band and distortion-stage gains in dB (-24 … +24)."""
    return linear("gainLow", db)


def crossover(hz):
    """Crossover frequency on the logarithmic 20 Hz … 20 kHz scale."""
    p = TABLE["lowBandCutoff"]
    return math.log(hz / p["displayMin"]) / math.log(p["displayMax"] / p["displayMin"])


def curve(position):
    """Distortion type as the displayed curve position 0.0 … 6.0.

    A whole position is that curve alone; in between, neighbouring curves blend."""
    return linear("preType", position)


def noise_level(db):
    """Noise level relative to the signal in dB (-65 … 0)."""
    return linear("noise", db)


ON = 1.0
X1, X2, X8 = 0.0, 1.0, 2.0

# ---------------------------------------------------------------------------
# The factory presets: folder, name, values that differ from the defaults.
PRESETS = [
    # -- Dynamics --------------------------------------------------------------
    ("Dynamics", "Gentle Glue", {
        # Three bands held together lightly: a quarter of the depth, detectors a little
        # slower than the fastest so that some of the attack comes through.
        "depth": 0.25,
        "speed": 0.75,
        "thresholdBottomLow": threshold(-45.0),
        "thresholdTopLow": threshold(-30.0),
        "thresholdBottomMid": threshold(-45.0),
        "thresholdTopMid": threshold(-27.5),
        "thresholdBottomHigh": threshold(-47.5),
        "thresholdTopHigh": threshold(-30.0),
    }),
    ("Dynamics", "Drum Smash", {
        # Aggressive upward compression: room, ghost notes and tails come up hard, the hits
        # are held down, and a soft clipper after the bands rounds off what overshoots.
        "depth": 0.875,
        "speed": 1.0,
        "thresholdBottomLow": threshold(-30.0),
        "thresholdTopLow": threshold(-25.0),
        "thresholdBottomMid": threshold(-30.0),
        "thresholdTopMid": threshold(-22.5),
        "thresholdBottomHigh": threshold(-32.5),
        "thresholdTopHigh": threshold(-25.0),
        "postDist": 1.0,
        "postType": curve(1.0),
        "oversampleMode": X2,
        "out": io_gain(-1.0),
    }),
    ("Dynamics", "Vocal Leveller", {
        # One full band with both thresholds together: quiet phrases come up, loud ones go
        # down, at a pace that keeps the syllables.
        # Fast detectors and 60 % depth keep onsets after pauses from jumping over full scale.
        "numBands": 1.0,
        "depth": 0.6,
        "speed": 1.0,
        "thresholdBottomLow": threshold(-27.5),
        "thresholdTopLow": threshold(-27.5),
        "out": io_gain(-1.5),
    }),
    ("Dynamics", "De-Harsh", {
        # Only the band above 5 kHz works, as a fast compressor on sibilance and cymbal
        # glare; its gain cancels the band's fixed lift so quiet highs stay as they are.
        "bypassLow": ON,
        "bypassMid": ON,
        "highBandCutoff": crossover(5000.0),
        "thresholdBottomHigh": threshold(-80.0),
        "thresholdTopHigh": threshold(-25.0),
        "gainHigh": band_gain(-7.5),
        "depth": 0.5,
    }),
    ("Dynamics", "Noise Gate", {
        # Expansion below the bottom thresholds pushes hiss and spill down; the top
        # thresholds at 0 dB leave the rest alone, and the output makes up the 5.2 dB
        # that expansion mode takes off.
        "expansionLow": ON,
        "expansionMid": ON,
        "expansionHigh": ON,
        "thresholdBottomLow": threshold(-40.0),
        "thresholdTopLow": threshold(0.0),
        "thresholdBottomMid": threshold(-40.0),
        "thresholdTopMid": threshold(0.0),
        "thresholdBottomHigh": threshold(-45.0),
        "thresholdTopHigh": threshold(0.0),
        "out": io_gain(5.25),
    }),
    ("Dynamics", "Punch Expander", {
        # Expansion above the top thresholds: loud moments get louder, the rest steps
        # back, giving squashed material its dynamics back.
        "expansionLow": ON,
        "expansionMid": ON,
        "expansionHigh": ON,
        "thresholdBottomLow": threshold(-80.0),
        "thresholdTopLow": threshold(-25.0),
        "thresholdBottomMid": threshold(-80.0),
        "thresholdTopMid": threshold(-25.0),
        "thresholdBottomHigh": threshold(-80.0),
        "thresholdTopHigh": threshold(-30.0),
        "depth": 0.75,
        "out": io_gain(-1.5),
    }),
    ("Dynamics", "Bass Control", {
        # Two bands split at 120 Hz: the low end is evened out, quiet notes up and loud
        # ones down; everything above passes untouched.
        "numBands": 2.0,
        "lowBandCutoff": crossover(120.0),
        "bypassMid": ON,
        "thresholdBottomLow": threshold(-40.0),
        "thresholdTopLow": threshold(-30.0),
        "gainLow": band_gain(3.0),
        "depth": 0.75,
        "speed": 0.75,
        "out": io_gain(-0.5),
    }),
    ("Dynamics", "Parallel Squash", {
        # Full-depth squash of every band, blended half and half with the dry bands.
        "mix": 0.5,
        "out": io_gain(3.0, mix=0.5),
    }),
    # -- Colour ----------------------------------------------------------------
    ("Colour", "Pre Crunch", {
        # Drive into a smooth saturation before the bands, which then even it out.
        "preDist": 1.0,
        "preDrive": 0.5,
        "preType": curve(1.0),
        "depth": 0.5,
        "oversampleMode": X2,
        "out": io_gain(3.0),
    }),
    ("Colour", "Warm Saturation", {
        # Half of the quarter-circle curve after the bands: soft, even colour.
        "postDist": 0.5,
        "postDrive": 0.25,
        "postType": curve(6.0),
        "depth": 0.25,
        "oversampleMode": X2,
        "out": io_gain(2.0),
    }),
    ("Colour", "Razor Grit", {
        # The rippled razor curve after the bands: edgy, buzzing harmonics.
        "postDist": 0.5,
        "postDrive": 0.5,
        "postType": curve(2.0),
        "depth": 0.5,
        "oversampleMode": X2,
        "out": io_gain(3.0),
    }),
    ("Colour", "Fold Fuzz", {
        # Wave folding before the bands turns tones into a synth-like fuzz; 8x
        # oversampling keeps the folds from aliasing.
        "preDist": 0.75,
        "preDrive": 0.25,
        "preType": curve(3.0),
        "depth": 0.5,
        "oversampleMode": X8,
        "out": io_gain(2.5),
    }),
    # -- Mastering -------------------------------------------------------------
    ("Mastering", "Linear Master", {
        # Transparent three-band control with linear-phase crossovers and 2x oversampling.
        "linearPhase": ON,
        "oversampleMode": X2,
        "depth": 0.25,
        "speed": 0.75,
        "lowBandCutoff": crossover(120.0),
        "highBandCutoff": crossover(4000.0),
        "out": io_gain(0.5),
    }),
    ("Mastering", "Loud Master", {
        # Driven into half-depth bands and a soft clipper, oversampled 8x: denser and
        # about 2 dB louder at the same peak level.
        "linearPhase": ON,
        "oversampleMode": X8,
        "depth": 0.5,
        "postDist": 1.0,
        "postType": curve(1.0),
        "in": io_gain(4.5),
        "out": io_gain(3.0),
    }),
    ("Mastering", "Air And Weight", {
        # Gentle three-band lift with a tilt towards lows and highs: broad shelves over
        # 12 dB/oct crossovers at 150 Hz and 6 kHz.
        "depth": 0.375,
        "softerMultibandSlope": ON,
        "lowBandCutoff": crossover(150.0),
        "highBandCutoff": crossover(6000.0),
        "gainLow": band_gain(1.5),
        "gainMid": band_gain(-1.5),
        "gainHigh": band_gain(1.5),
        "out": io_gain(1.0),
    }),
    # -- Creative --------------------------------------------------------------
    ("Creative", "Lo-Fi Tape", {
        # Signal-following hiss, a soft saturation before the bands and dulled highs.
        "noise": noise_level(-20.0),
        "preDist": 0.5,
        "preType": curve(1.0),
        "preDrive": 0.25,
        "gainHigh": band_gain(-9.0),
        "highBandCutoff": crossover(3500.0),
        "depth": 0.5,
        "out": io_gain(3.5),
    }),
    ("Creative", "Telephone", {
        # Only the mid band between 400 Hz and 3 kHz, levelled and roughened by the
        # asymmetric dented curve before the split (the split removes its offset).
        "soloMid": ON,
        "lowBandCutoff": crossover(400.0),
        "highBandCutoff": crossover(3000.0),
        "thresholdBottomMid": threshold(-30.0),
        "thresholdTopMid": threshold(-30.0),
        "depth": 0.75,
        "preDist": 0.75,
        "preType": curve(4.0),
        "preGain": band_gain(6.0),
        "out": io_gain(6.0),
    }),
    ("Creative", "Pump Room", {
        # The slowest detectors at full depth: the room swells between the hits; a driven
        # soft clipper after the bands catches the attacks that get through.
        "speed": 0.0,
        "postDist": 1.0,
        "postDrive": 0.5,
        "postType": curve(1.0),
        "oversampleMode": X2,
        "out": io_gain(5.5),
    }),
]


# ---------------------------------------------------------------------------
# Single-precision arithmetic of the parameters.
def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


INTERVAL = f32(1e-7)


def snap(v, start, end):
    # NormalisableRange<float>::snapToLegalValue with an interval
    q = f32(f32(v - start) / INTERVAL)
    v = f32(start + f32(INTERVAL * math.floor(f32(q + 0.5))))
    if v <= start or end <= start:
        return start
    return end if v >= end else v


def float_round_trip(v, start, end):
    """The value the parameter holds after being set to v and read back (convertTo0to1, convertFrom0to1)."""
    v = f32(v)
    v = snap(v, start, end)
    proportion = f32(f32(v - start) / f32(end - start))
    proportion = min(1.0, max(0.0, proportion))
    return snap(f32(start + f32(f32(end - start) * proportion)), start, end)


def stored_value(kind, bounds, v):
    start, end = bounds
    if not (start <= v <= end):
        raise ValueError("%r outside %r" % (v, bounds))
    if kind == "bool":
        if v not in (0.0, 1.0):
            raise ValueError("switch value %r is not 0 or 1" % v)
        return v
    if kind == "int":
        if v != int(v):
            raise ValueError("integer value %r is not whole" % v)
        return v
    # Reading the value back goes through the same conversion again; the stored value
    # is the one that no longer changes.
    value = float_round_trip(v, start, end)
    for _ in range(4):
        again = float_round_trip(value, start, end)
        if again == value:
            return value
        value = again
    raise ValueError("value %r does not settle" % v)


# ---------------------------------------------------------------------------
# juce::serialiseDouble (JUCE 7) and its reduceLengthOfFloatString.
def reduce_length_of_float_string(s):
    end = len(s)
    trim_start = trim_end = end
    exp_trim_start = exp_trim_end = end
    current = "\0"
    c = end - 1
    while c > 0:
        current = s[c]
        if current == "0" and c + 1 == trim_start:
            trim_start -= 1
        elif current == ".":
            if trim_start == c + 1 and trim_start != end and s[trim_start] == "0":
                trim_start += 1
            break
        elif current in "eE":
            c_next = c + 1
            if c_next != end:
                if s[c_next] == "-":
                    c_next += 1
                exp_trim_start = c_next
                if c_next != end and s[c_next] == "+":
                    c_next += 1
                exp_trim_end = c_next
            while c_next != end:
                ch = s[c_next]
                c_next += 1
                if ch != "0":
                    break
                exp_trim_end = c_next
            if exp_trim_end == end:
                exp_trim_start = c
            trim_start = c
            trim_end = trim_start
        c -= 1

    if (trim_start != trim_end and current == ".") or exp_trim_start != exp_trim_end:
        if trim_start == trim_end:
            return s[:exp_trim_start] + s[exp_trim_end:]
        if exp_trim_start == exp_trim_end:
            return s[:trim_start] + s[trim_end:]
        if trim_end == exp_trim_start:
            return s[:trim_start] + s[exp_trim_end:]
        return s[:trim_start] + s[trim_end:exp_trim_start] + s[exp_trim_end:]
    return s


def serialise_double(x):
    a = abs(x)
    if a >= 1.0e6 or a <= 1.0e-5:
        return reduce_length_of_float_string("%.15e" % x)
    if float(int(x)) == x:
        return "%.1f" % x
    if a < 1.0:
        if a >= 1.0e-3:
            places = 16 if a >= 1.0e-1 else (17 if a >= 1.0e-2 else 18)
        else:
            places = 19 if a >= 1.0e-4 else 20
    elif a < 1.0e3:
        places = 15 if a < 1.0e1 else (14 if a < 1.0e2 else 13)
    else:
        places = 12 if a < 1.0e4 else (11 if a < 1.0e5 else 10)
    return reduce_length_of_float_string("%.*f" % (places, x))


def self_test():
    reduce_cases = {1: "1.0", 1.1: "1.1", 1.01: "1.01", 0.76378: "7.6378e-1", -10: "-1.0e1", 10.01: "1.001e1",
                    10691.01: "1.069101e4", 0.0123: "1.23e-2", -3.7e-27: "-3.7e-27", 1e40: "1.0e40"}
    serialise_cases = {364: "364.0", 1e7: "1.0e7", 12345678901: "1.2345678901e10",
                       1234567890123456.7: "1.234567890123457e15", 12345678.901234567: "1.234567890123457e7",
                       1234567.8901234567: "1.234567890123457e6", 123456.78901234567: "123456.7890123457",
                       12345.678901234567: "12345.67890123457", 1234.5678901234567: "1234.567890123457",
                       123.45678901234567: "123.4567890123457", 12.345678901234567: "12.34567890123457",
                       1.2345678901234567: "1.234567890123457", 0.12345678901234567: "0.1234567890123457",
                       0.012345678901234567: "0.01234567890123457", 0.0012345678901234567: "0.001234567890123457",
                       0.00012345678901234567: "0.0001234567890123457",
                       0.000012345678901234567: "0.00001234567890123457",
                       0.0000012345678901234567: "1.234567890123457e-6",
                       0.00000012345678901234567: "1.234567890123457e-7",
                       0.0: "0.0", 1.0: "1.0", 3.0: "3.0", 0.5: "0.5", -0.125: "-0.125"}
    failures = []
    for value, text in reduce_cases.items():
        got = reduce_length_of_float_string("%.15e" % value)
        if got != text:
            failures.append("reduce %r: %r, want %r" % (value, got, text))
    for value, text in serialise_cases.items():
        for sign, prefix in ((1, ""), (-1, "-")):
            want = text if sign == 1 else (text[1:] if text.startswith("-") else prefix + text)
            got = serialise_double(sign * value)
            if got != want:
                failures.append("serialise %r: %r, want %r" % (sign * value, got, want))
    for line in failures:
        print(line, file=sys.stderr)
    print("self-test: %s" % ("ok" if not failures else "%d failures" % len(failures)))
    return not failures


# ---------------------------------------------------------------------------
# juce::XmlElement::writeTo with the default TextFormat.
def escape_attribute(text):
    out = []
    for ch in text:
        c = ord(ch)
        legal = ch.isascii() and (ch.isalnum() or ch in " .,;:-()_+=?!$#@[]/|*%~{}'\\")
        if legal:
            out.append(ch)
        elif ch == "&":
            out.append("&amp;")
        elif ch == '"':
            out.append("&quot;")
        elif ch == ">":
            out.append("&gt;")
        elif ch == "<":
            out.append("&lt;")
        else:
            out.append("&#%d;" % c)
    return "".join(out)


def xml_text(tag, attributes, line_wrap=60, new_line="\r\n"):
    parts = ['<?xml version="1.0" encoding="UTF-8"?>', new_line, new_line, "<", tag]
    indent = " " * (len(tag) + 1)
    line_length = 0
    for name, value in attributes:
        if line_length > line_wrap:
            parts += [new_line, indent]
            line_length = 0
        piece = ' %s="%s"' % (name, escape_attribute(value))
        parts.append(piece)
        line_length += len(piece.encode("utf-8"))
    parts += ["/>", new_line]
    return "".join(parts)


def preset_text(name, changes):
    unknown = set(changes) - set(PARAMETER_IDS)
    if unknown:
        raise ValueError("%s: unknown parameters %s" % (name, sorted(unknown)))
    attributes = []
    for pid, kind, bounds, default in PARAMETERS:
        value = stored_value(kind, bounds, changes.get(pid, default))
        attributes.append((pid, serialise_double(value)))
    attributes.append(("preset_name", name))
    attributes.append(("plugin_version", VERSION))
    return xml_text(ROOT_TAG, attributes)


def main():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(repo, "presets"))
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()

    if args.self_test:
        return 0 if self_test() else 1

    names = set()
    stale = []
    for folder, name, changes in PRESETS:
        if len(name) >= 20 or "*" in name or "/" in name:
            raise ValueError("unsuitable preset name %r" % name)
        if name.lower() in names:
            raise ValueError("duplicate preset name %r" % name)
        names.add(name.lower())
        data = preset_text(name, changes).encode("utf-8")
        path = os.path.join(args.out, folder, name + ".ovpreset")
        if args.check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(path)
            except OSError:
                stale.append(path)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print("wrote %s" % os.path.relpath(path))

    if args.check:
        for path in stale:
            print("differs: %s" % path, file=sys.stderr)
        print("%d presets, %d differ" % (len(PRESETS), len(stale)))
        return 1 if stale else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
