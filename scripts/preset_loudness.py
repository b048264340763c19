#!/usr/bin/env python3
"""Renders every factory preset through dovrel-render and measures what it does to the level.

Test material (44.1 kHz, made here, nothing downloaded):
  groove  the renderer's own test groove (--make-test-signal): drums, a quieter tone, a little noise
  drums   a drum loop at 120 BPM with ghost notes and a short room tail, peaks at -1 dBFS
  vocal   a sung-like line: formant-filtered sawtooth with vibrato, phrases of uneven level,
          sibilant bursts and breaths over a hiss floor at -56 dBFS, peaks at -3 dBFS
  bass    a bass line of uneven note velocities, peaks at -3 dBFS
  noise   steady pink noise at -20 dBFS RMS

For each preset and material the table shows input and output RMS and peak (dBFS), the RMS
difference, the crest factor (peak minus RMS) before and after, the floor (the 10th percentile
of the 100 ms RMS levels, dBFS: pauses, room and hiss, which upward compression lifts and a gate
pushes down) before and after, and the slope of the 100 ms output levels over the input levels
(1 = dynamics untouched, 0.5 = about 2:1 compression, above 1 = expansion). With --bands it
adds the change in the low (below 150 Hz), mid and high (above 5 kHz) bands. Renders are 32-bit
float, latency compensated, so peaks above 0 dBFS show unclipped; non-finite output is flagged.

Usage: scripts/preset_loudness.py [--renderer PATH] [--presets DIR] [--work DIR] [--only TEXT]
                                  [--material NAME] [--bands] [--param ID=VALUE] [--block-size N]
Exits with 1 when a render fails, gives non-finite output, or changes the level by more than
6 dB where that is not the preset's purpose (INTENDED_LEVEL_CHANGES below).
Standard library only.
"""

import argparse
import array
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Presets whose purpose is to change the level by more than LIMIT_DB on some material, and why.
INTENDED_LEVEL_CHANGES = {
    "Telephone": "keeps only 400 Hz to 3 kHz: full-range material loses its lows and highs by design",
    "Loud Master": "is meant to be louder: about +2 dB on mixes, more on steady noise",
}
LIMIT_DB = 6.0


# ---------------------------------------------------------------------------
# Test material
def write_wav(path, channels, bits=24):
    """channels: list of equal-length lists of floats in -1..1."""
    n = len(channels[0])
    scale = (1 << (bits - 1)) - 1
    width = bits // 8
    frames = bytearray()
    for i in range(n):
        for ch in channels:
            v = int(round(max(-1.0, min(1.0, ch[i])) * scale))
            frames += v.to_bytes(width, "little", signed=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(width)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def normalise_peak(x, db):
    peak = max(abs(v) for v in x) or 1.0
    g = 10.0 ** (db / 20.0) / peak
    return [v * g for v in x]


def normalise_rms(x, db):
    rms = math.sqrt(sum(v * v for v in x) / len(x)) or 1.0
    g = 10.0 ** (db / 20.0) / rms
    return [v * g for v in x]


def make_drums(seconds, rng):
    n = int(seconds * RATE)
    out = [0.0] * n

    def add(start, samples, level):
        first = int(start * RATE)
        for i, v in enumerate(samples):
            if first + i >= n:
                break
            out[first + i] += v * level

    def kick():
        s, phase = [], 0.0
        for i in range(int(0.4 * RATE)):
            t = i / RATE
            phase += 2 * math.pi * (48.0 + 110.0 * math.exp(-t / 0.03)) / RATE
            click = (rng.random() * 2 - 1) * math.exp(-t / 0.002) * 0.3
            s.append(math.sin(phase) * math.exp(-t / 0.18) + click)
        return s

    def snare():
        s, prev = [], 0.0
        for i in range(int(0.35 * RATE)):
            t = i / RATE
            white = rng.random() * 2 - 1
            bright = white - 0.6 * prev
            prev = white
            tone = 0.6 * math.sin(2 * math.pi * 185.0 * t) * math.exp(-t / 0.06)
            s.append(tone + 0.7 * bright * math.exp(-t / 0.09))
        return s

    def hat(decay):
        s, prev = [], 0.0
        for i in range(int(decay * 7 * RATE)):
            t = i / RATE
            white = rng.random() * 2 - 1
            s.append((white - prev) * 0.5 * math.exp(-t / decay))
            prev = white
        return s

    k, sn, hc, ho = kick(), snare(), hat(0.02), hat(0.15)
    step = 0.125  # sixteenths at 120 BPM
    bars = int(seconds / 2.0)
    for bar in range(bars):
        b0 = bar * 2.0
        for s16 in range(16):
            t = b0 + s16 * step
            if s16 in (0, 8) or (s16 == 10 and bar % 2 == 1):
                add(t, k, 1.0)
            if s16 in (4, 12):
                add(t, sn, 0.8)
            if s16 in (7, 15) or (s16 == 14 and bar % 2 == 0):
                add(t, sn, 0.08)  # ghost notes, about -20 dB
            if s16 % 2 == 0 and not (bar == bars - 1 and s16 == 14):
                add(t, hc, 0.35 if s16 % 4 == 2 else 0.22)
            if bar == bars - 1 and s16 == 14:
                add(t, ho, 0.3)
    # A short room: three damped feedback combs, mixed low.
    room = [0.0] * n
    for delay_ms, fb in ((29.7, 0.72), (37.1, 0.7), (41.1, 0.68)):
        d = int(delay_ms * RATE / 1000)
        buf = [0.0] * d
        lp = 0.0
        for i in range(n):
            y = buf[i % d]
            lp += 0.4 * (y - lp)
            buf[i % d] = out[i] + fb * lp
            room[i] += y
    return normalise_peak([a + 0.12 * b for a, b in zip(out, room)], -1.0)


class Biquad:
    def __init__(self, b0, b1, b2, a1, a2):
        self.c = (b0, b1, b2, a1, a2)
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    @staticmethod
    def bandpass(f, q):
        w = 2 * math.pi * f / RATE
        alpha = math.sin(w) / (2 * q)
        a0 = 1 + alpha
        return Biquad(alpha / a0, 0.0, -alpha / a0, -2 * math.cos(w) / a0, (1 - alpha) / a0)

    @staticmethod
    def lowpass(f, q=0.7071):
        w = 2 * math.pi * f / RATE
        alpha = math.sin(w) / (2 * q)
        cw = math.cos(w)
        a0 = 1 + alpha
        return Biquad((1 - cw) / 2 / a0, (1 - cw) / a0, (1 - cw) / 2 / a0, -2 * cw / a0, (1 - alpha) / a0)

    @staticmethod
    def highpass(f, q=0.7071):
        w = 2 * math.pi * f / RATE
        alpha = math.sin(w) / (2 * q)
        cw = math.cos(w)
        a0 = 1 + alpha
        return Biquad((1 + cw) / 2 / a0, -(1 + cw) / a0, (1 + cw) / 2 / a0, -2 * cw / a0, (1 - alpha) / a0)

    def run(self, xs):
        b0, b1, b2, a1, a2 = self.c
        x1, x2, y1, y2 = self.x1, self.x2, self.y1, self.y2
        out = []
        for x in xs:
            y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, x, y1, y
            out.append(y)
        self.x1, self.x2, self.y1, self.y2 = x1, x2, y1, y2
        return out


def polyblep(t, dt):
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def make_vocal(seconds, rng):
    n = int(seconds * RATE)
    # (start s, length s, pitch Hz, level dB, vowel formants, sibilant onset)
    notes = []
    t, i = 0.15, 0
    pitches = [196.0, 220.0, 246.9, 261.6, 293.7, 261.6, 220.0, 196.0, 174.6, 220.0]
    levels = [0.0, -8.0, -3.0, -14.0, -1.0, -10.0, -5.0, -16.0, -2.0, -7.0]
    vowels = [(700, 1220), (400, 2000), (300, 870), (600, 1040), (500, 1700)]
    while t < seconds - 0.5:
        length = 0.35 + 0.55 * rng.random()
        notes.append((t, length, pitches[i % len(pitches)], levels[i % len(levels)], vowels[i % len(vowels)],
                      i % 3 == 1))
        t += length + (0.45 if i % 4 == 3 else 0.04)
        i += 1
    voice = [0.0] * n
    hiss = [0.0] * n
    for start, length, f0, level_db, (f1, f2), sibilant in notes:
        first, count = int(start * RATE), int(length * RATE)
        amp = 10.0 ** (level_db / 20.0)
        saw, phase = [], 0.0
        for k in range(count):
            tt = k / RATE
            vib = 1.0 + 0.006 * math.sin(2 * math.pi * 5.5 * tt) * min(1.0, tt / 0.2)
            dt = f0 * vib / RATE
            phase += dt
            if phase >= 1.0:
                phase -= 1.0
            env = min(1.0, tt / 0.03) * min(1.0, (length - tt) / 0.06)
            saw.append((2.0 * phase - 1.0 - polyblep(phase, dt)) * env * amp)
        a = Biquad.bandpass(f1, 6.0).run(saw)
        b = Biquad.bandpass(f2, 8.0).run(saw)
        c = Biquad.lowpass(3500.0).run(saw)
        for k in range(count):
            if first + k < n:
                voice[first + k] += a[k] + 0.6 * b[k] + 0.15 * c[k]
        if sibilant:  # an "s" before the vowel
            s_first = max(0, first - int(0.09 * RATE))
            for k in range(int(0.12 * RATE)):
                env = math.sin(math.pi * k / (0.12 * RATE))
                if s_first + k < n:
                    hiss[s_first + k] += (rng.random() * 2 - 1) * env * 0.5
    hiss = Biquad.highpass(5500.0).run(Biquad.highpass(5500.0).run(hiss))
    breath = Biquad.bandpass(1500.0, 0.7).run([(rng.random() * 2 - 1) * 0.004 for _ in range(n)])
    voice = normalise_peak([v + h + br for v, h, br in zip(voice, hiss, breath)], -3.0)
    # The room and preamp hiss under it, about -56 dBFS RMS.
    return [v + (rng.random() * 2 - 1) * 0.0027 for v in voice]


def make_bass(seconds, rng):
    n = int(seconds * RATE)
    out = [0.0] * n
    notes = [41.2, 41.2, 55.0, 49.0, 41.2, 61.7, 55.0, 36.7]
    velocities = [0.0, -9.0, -3.0, -12.0, -1.0, -6.0, -14.0, -4.0]
    step = 0.25
    j = 0
    t = 0.0
    while t < seconds - step:
        f, amp = notes[j % len(notes)], 10.0 ** (velocities[j % len(velocities)] / 20.0)
        first = int(t * RATE)
        for k in range(int(step * 0.9 * RATE)):
            tt = k / RATE
            env = min(1.0, tt / 0.004) * math.exp(-tt / 0.35)
            v = math.sin(2 * math.pi * f * tt) + 0.35 * math.sin(4 * math.pi * f * tt) + 0.15 * math.sin(
                6 * math.pi * f * tt)
            if first + k < n:
                out[first + k] += v * env * amp
        t += step
        j += 1
    return normalise_peak(out, -3.0)


def make_noise(seconds, rng):
    # Paul Kellet's economy pink filter
    b0 = b1 = b2 = 0.0
    out = []
    for _ in range(int(seconds * RATE)):
        white = rng.random() * 2 - 1
        b0 = 0.99765 * b0 + white * 0.0990460
        b1 = 0.96300 * b1 + white * 0.2965164
        b2 = 0.57000 * b2 + white * 1.0526913
        out.append(b0 + b1 + b2 + white * 0.1848)
    return normalise_rms(out, -20.0)


def make_material(renderer, work):
    paths = {}
    groove = os.path.join(work, "groove.wav")
    if not os.path.exists(groove):
        subprocess.run([renderer, "--make-test-signal", groove, "8"], check=True, stdout=subprocess.DEVNULL)
    paths["groove"] = groove
    for name, maker, seconds in (("drums", make_drums, 8.0), ("vocal", make_vocal, 8.0), ("bass", make_bass, 6.0),
                                 ("noise", make_noise, 4.0)):
        path = os.path.join(work, name + ".wav")
        if not os.path.exists(path):  # a kept --work folder reuses its material
            write_wav(path, [maker(seconds, random.Random(name))])
        paths[name] = path
    return paths


# ---------------------------------------------------------------------------
# Measurement
def read_wav(path):
    """Returns (channel count, interleaved samples as floats in -1..1) for PCM or float WAV files."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("%s: not a WAV file" % path)
    pos, fmt, frames = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            tag, channels, _rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if tag == 0xFFFE:
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, bits)
        elif cid == b"data":
            frames = body
        pos += 8 + size + (size & 1)
    tag, channels, bits = fmt
    if tag == 3 and bits == 32:
        samples = array.array("f")
        samples.frombytes(frames)
        return channels, samples
    if tag == 1 and bits in (16, 24, 32):
        width = bits // 8
        scale = float(1 << (bits - 1))
        if bits == 16:
            samples = array.array("h")
            samples.frombytes(frames)
            return channels, [v / scale for v in samples]
        if bits == 32:
            samples = array.array("i")
            samples.frombytes(frames)
            return channels, [v / scale for v in samples]
        return channels, [int.from_bytes(frames[i:i + width], "little", signed=True) / scale
                          for i in range(0, len(frames) - width + 1, width)]
    raise ValueError("%s: unsupported WAV format %r" % (path, fmt))


def db(x):
    return 20.0 * math.log10(x) if x > 1e-12 else -240.0


def level_slope(inputs, outputs):
    """Least-squares slope of the 100 ms output levels over the input levels, for input moments within
    40 dB of the loudest: 1 leaves the dynamics alone, below 1 compresses (0.5 is about 2:1), above 1 expands."""
    loudest = max(inputs) if inputs else 0.0
    pairs = [(i, o) for i, o in zip(inputs, outputs) if i > loudest - 40.0]
    if len(pairs) < 3:
        return float("nan")
    mi = sum(i for i, _ in pairs) / len(pairs)
    mo = sum(o for _, o in pairs) / len(pairs)
    var = sum((i - mi) ** 2 for i, _ in pairs)
    return sum((i - mi) * (o - mo) for i, o in pairs) / var if var > 0 else float("nan")


def percentile(values, q):
    s = sorted(values)
    if not s:
        return 0.0
    k = (len(s) - 1) * q
    lo = int(k)
    hi = min(lo + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (k - lo)


def analyse(path, bands):
    channels, x = read_wav(path)
    finite = all(math.isfinite(v) for v in x)
    if not finite:
        x = [v if math.isfinite(v) else 0.0 for v in x]
    frames = len(x) // channels
    energy = sum(v * v for v in x)
    peak = max(abs(v) for v in x)
    result = {"rms": db(math.sqrt(energy / max(1, len(x)))), "peak": db(peak), "finite": finite}
    window = int(0.1 * RATE) * channels
    result["windows"] = [db(math.sqrt(sum(v * v for v in x[start:start + window]) / window))
                         for start in range(0, len(x) - window + 1, window)]
    result["floor"] = percentile(result["windows"], 0.10)
    if bands:
        mono = [sum(x[i * channels:(i + 1) * channels]) / channels for i in range(frames)]
        low = Biquad.lowpass(150.0).run(Biquad.lowpass(150.0).run(mono))
        high = Biquad.highpass(5000.0).run(Biquad.highpass(5000.0).run(mono))
        mid = Biquad.highpass(150.0).run(Biquad.lowpass(5000.0).run(mono))
        for name, signal in (("low", low), ("mid", mid), ("high", high)):
            result[name] = db(math.sqrt(sum(v * v for v in signal) / max(1, len(signal))))
    return result


# ---------------------------------------------------------------------------
def find_renderer(given):
    candidates = [given, os.environ.get("DOVREL_RENDER"), shutil.which("dovrel-render")]
    for build in ("build-render", "build"):
        candidates.append(os.path.join(REPO, build, "tools", "dovrel-render"))
    for c in candidates:
        if c and os.path.isfile(c) and os.access(c, os.X_OK):
            return c
    sys.exit("preset_loudness: no dovrel-render found; build it (cmake --build <dir> --target dovrel-render) "
             "or pass --renderer")


def list_presets(folder, only):
    found = []
    for sub in sorted(os.listdir(folder)):
        path = os.path.join(folder, sub)
        if not os.path.isdir(path):
            continue
        for root, _, files in os.walk(path):
            for name in sorted(files):
                if name.endswith(".ovpreset"):
                    label = "%s/%s" % (sub, name[:-len(".ovpreset")])
                    if not only or any(o.lower() in label.lower() for o in only):
                        found.append((label, os.path.join(root, name)))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--renderer", help="dovrel-render to use (default: $DOVREL_RENDER, PATH, build-render/, build/)")
    parser.add_argument("--presets", default=os.path.join(REPO, "presets"), help="presets folder (default: presets/)")
    parser.add_argument("--work", help="folder for material and renders, kept; material already there is reused "
                        "(default: a temporary folder, removed)")
    parser.add_argument("--only", action="append", help="render only presets whose folder/name contains this text")
    parser.add_argument("--material", action="append", help="use only this material (repeatable)")
    parser.add_argument("--bands", action="store_true", help="also show the change of the low, mid and high bands")
    parser.add_argument("--param", action="append", default=[], help="extra ID=VALUE for every render (for trials)")
    parser.add_argument("--block-size", type=int, default=512)
    args = parser.parse_args()

    renderer = find_renderer(args.renderer)
    presets = list_presets(args.presets, args.only)
    if not presets:
        sys.exit("preset_loudness: no presets in %s" % args.presets)

    work = args.work or tempfile.mkdtemp(prefix="dovrel-presets-")
    os.makedirs(work, exist_ok=True)
    try:
        material = make_material(renderer, work)
        if args.material:
            unknown = set(args.material) - set(material)
            if unknown:
                sys.exit("preset_loudness: unknown material %s (choose from %s)" % (
                    ", ".join(sorted(unknown)), ", ".join(material)))
            material = {k: v for k, v in material.items() if k in args.material}
        inputs = {name: analyse(path, args.bands) for name, path in material.items()}

        header = "%-26s %-6s %7s %7s %7s %7s %6s %11s %13s %5s" % (
            "preset", "signal", "in RMS", "in pk", "out RMS", "out pk", "diff", "crest i>o", "floor i>o", "slope")
        if args.bands:
            header += " %6s %6s %6s" % ("dLow", "dMid", "dHigh")
        print(header)
        print("-" * len(header))
        problems = []
        summary = []
        for label, path in presets:
            diffs = []
            for name, source in material.items():
                out = os.path.join(work, "out-%s.wav" % name)
                cmd = [renderer, "-q", "-c", "--bits", "32", "-b", str(args.block_size), "--preset", path]
                for p in args.param:
                    cmd += ["--param", p]
                cmd += [source, out]
                run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                if run.returncode != 0:
                    problems.append("%s on %s: renderer failed: %s" % (label, name, run.stderr.strip()))
                    continue
                if run.stderr.strip():
                    problems.append("%s on %s: %s" % (label, name, run.stderr.strip()))
                i, o = inputs[name], analyse(out, args.bands)
                d = o["rms"] - i["rms"]
                diffs.append(d)
                flags = []
                if not o["finite"]:
                    flags.append("NON-FINITE")
                    problems.append("%s on %s: output is not finite" % (label, name))
                if o["peak"] > 0.0:
                    flags.append("over 0 dBFS")
                if abs(d) > LIMIT_DB:
                    if label.split("/", 1)[1] in INTENDED_LEVEL_CHANGES:
                        flags.append("intended")
                    else:
                        flags.append("TOO FAR")
                        problems.append("%s on %s: level changes by %+.1f dB" % (label, name, d))
                line = "%-26s %-6s %7.1f %7.1f %7.1f %7.1f %+6.1f %5.1f>%-5.1f %6.1f>%-6.1f %5.2f" % (
                    label[:26], name, i["rms"], i["peak"], o["rms"], o["peak"], d, i["peak"] - i["rms"],
                    o["peak"] - o["rms"], i["floor"], o["floor"], level_slope(i["windows"], o["windows"]))
                if args.bands:
                    line += " %+6.1f %+6.1f %+6.1f" % (o["low"] - i["low"], o["mid"] - i["mid"], o["high"] - i["high"])
                print(line + ("  " + ", ".join(flags) if flags else ""), flush=True)
            if diffs:
                summary.append((label, diffs))
        print()
        print("%-26s %s   mean" % ("level change (dB)", " ".join("%6s" % n for n in material)))
        for label, diffs in summary:
            print("%-26s %s %+6.1f" % (label[:26], " ".join("%+6.1f" % d for d in diffs), sum(diffs) / len(diffs)))
        print()
        for label, _ in summary:
            name_only = label.split("/", 1)[1]
            if name_only in INTENDED_LEVEL_CHANGES:
                print("note: %s %s" % (label, INTENDED_LEVEL_CHANGES[name_only]))
        for p in problems:
            print("PROBLEM: " + p)
        return 1 if problems else 0
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
