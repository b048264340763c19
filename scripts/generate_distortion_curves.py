#!/usr/bin/env python3
"""Generates source/dsp/DistortionCurveTables.h, the 501-entry transfer curves of the
waveshaper (inputs -5.00, -4.98, ..., +5.00).

Each curve is a monotone cubic Hermite interpolation (Fritsch-Carlson style
tangents, as in PCHIP) through hand-set anchor points, so the curve never
overshoots its anchors: monotone stretches stay monotone and every extremum sits
on an anchor. The razor curve's ripple comes from a fixed-seed generator, so
running this script again writes a byte-identical file.

Usage: python3 scripts/generate_distortion_curves.py [output path]
Standard library only.
"""

import argparse
import math
import os
import struct
import sys

STEPS_PER_UNIT = 50  # table entries per unit of input
HALF = 250  # entry of input 0
SIZE = 2 * HALF + 1


def f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def u(x):
    """Input value -> entry offset from input 0 (anchors must sit on entries)."""
    offset = round(x * STEPS_PER_UNIT)
    assert abs(offset - x * STEPS_PER_UNIT) < 1e-9, x
    return offset


# ----------------------------------------------------------------------------
# Monotone cubic Hermite interpolation


def pchip_tangents(xs, ys):
    n = len(xs)
    h = [xs[k + 1] - xs[k] for k in range(n - 1)]
    delta = [(ys[k + 1] - ys[k]) / h[k] for k in range(n - 1)]
    d = [0.0] * n

    for k in range(1, n - 1):
        if delta[k - 1] * delta[k] <= 0.0:
            d[k] = 0.0  # local extremum or flat stretch: keeps the curve inside its anchors
        else:
            w1 = 2.0 * h[k] + h[k - 1]
            w2 = h[k] + 2.0 * h[k - 1]
            d[k] = (w1 + w2) / (w1 / delta[k - 1] + w2 / delta[k])

    def end(h0, h1, d0, d1):
        t = ((2.0 * h0 + h1) * d0 - h0 * d1) / (h0 + h1)
        if t * d0 <= 0.0:
            return 0.0
        if d0 * d1 <= 0.0 and abs(t) > abs(3.0 * d0):
            return 3.0 * d0
        return t

    if n == 2:
        d[0] = d[1] = delta[0]
    else:
        d[0] = end(h[0], h[1], delta[0], delta[1])
        d[-1] = end(h[-1], h[-2], delta[-1], delta[-2])
    return d


def pchip(anchors, positions):
    """anchors: sorted list of (position, value); returns values at positions."""
    xs = [a[0] for a in anchors]
    ys = [a[1] for a in anchors]
    d = pchip_tangents(xs, ys)
    out = []
    k = 0
    for p in positions:
        assert xs[0] <= p <= xs[-1], p
        while k < len(xs) - 2 and p > xs[k + 1]:
            k += 1
        while k > 0 and p < xs[k]:
            k -= 1
        hk = xs[k + 1] - xs[k]
        t = (p - xs[k]) / hk
        if t == 0.0:
            out.append(ys[k])
            continue
        if t == 1.0:
            out.append(ys[k + 1])
            continue
        t2, t3 = t * t, t * t * t
        out.append((2 * t3 - 3 * t2 + 1) * ys[k] + (t3 - 2 * t2 + t) * hk * d[k]
                   + (-2 * t3 + 3 * t2) * ys[k + 1] + (t3 - t2) * hk * d[k + 1])
    return out


def positive_side(anchors):
    """Anchors given as (input, value) on 0...5 -> values of entries 250...500."""
    return pchip([(u(x), y) for x, y in anchors], range(0, HALF + 1))


def odd_table(positive):
    """Mirrors the positive side into an exactly odd table."""
    assert positive[0] == 0.0
    return [-v for v in reversed(positive[1:])] + list(positive)


# ----------------------------------------------------------------------------
# Curve anchors (input, output) of the positive side

PLAIN = [(0, 0), (0.02, 0.0334), (0.04, 0.0661), (0.1, 0.1610), (0.2, 0.3102), (0.3, 0.4479), (0.4, 0.5719),
         (0.5, 0.6783), (0.6, 0.7592), (0.7, 0.8094), (0.8, 0.8439), (1, 0.8903), (1.2, 0.9201), (1.5, 0.9482),
         (2, 0.9725), (2.5, 0.9838), (3, 0.9884), (3.5, 0.9919), (4, 0.9949), (4.5, 0.9976), (4.8, 0.9991),
         (4.9, 0.9995), (5, 1.0)]

FAT = [(0, 0), (0.02, 0.1494), (0.04, 0.2921), (0.1, 0.6597), (0.2, 0.8411), (0.3, 0.8861), (0.4, 0.9131),
       (0.5, 0.9336), (0.6, 0.9499), (0.7, 0.9600), (0.8, 0.9674), (1, 0.9781), (1.2, 0.9855), (1.5, 0.9930),
       (2, 0.9961), (2.5, 0.9974), (3, 0.9982), (3.5, 0.9989), (4, 0.9994), (4.5, 0.9997), (4.8, 0.9999),
       (4.9, 1.0), (5, 1.0)]

# Steep rise to the first peak at 0.7; the ripple anchors between 0.8 and 4.8 are
# fixed points the generated ripple has to pass through.
RAZOR_RISE = [(0, 0), (0.02, 0.0571), (0.04, 0.1085), (0.1, 0.2417), (0.2, 0.4223), (0.3, 0.5731),
              (0.4, 0.7037), (0.5, 0.8156), (0.6, 0.8828), (0.7, 0.9016)]
RAZOR_RIPPLE_FIXED = [(0.8, 0.8952), (1, 0.9198), (1.2, 0.9285), (1.5, 0.9331), (2, 0.9363), (2.5, 0.9082),
                      (3, 0.9231), (3.5, 0.9305), (4, 0.9159), (4.5, 0.9122), (4.8, 0.9351)]
RAZOR_END = [(4.9, 0.9630), (5, 1.0)]
RAZOR_RIPPLE_LOW = 0.895
RAZOR_RIPPLE_HIGH = 0.954
RAZOR_RIPPLE_EXTRA_ANCHORS = 28  # with the peak at 0.7 and the trough at 0.8: 30 extrema
RAZOR_MIN_GAP = 3  # entries between ripple anchors
RAZOR_MIN_STEP = 0.006  # height between a peak and the next trough
RAZOR_SEED = 0x5EED_D15C_0A2A_0001

# One quarter period of the fold (0 -> +2 at input 1); the rest of the curve
# reflects it, and a small correction passes the later half periods through their
# anchors.
NEAT_FOLD_QUARTER = [(0, 0), (0.02, 0.0800), (0.04, 0.1597), (0.1, 0.3954), (0.2, 0.7647), (0.3, 1.0891),
                     (0.4, 1.3601), (0.5, 1.5766), (0.6, 1.7421), (0.7, 1.8619), (0.8, 1.9415), (0.9, 1.9860),
                     (1, 2.0)]
NEAT_FOLD_LATER = [(1.2, 1.9416), (1.5, 1.5769), (2, 0.0009), (2.5, -1.5761), (3, -2.0), (3.5, -1.5766),
                   (4, -0.0003), (4.5, 1.5764), (4.8, 1.9414), (4.9, 1.9860), (5, 2.0)]

DENTED_POSITIVE = [(0, 0), (0.02, 0.1462), (0.04, 0.2609), (0.1, 0.5033), (0.2, 0.7350), (0.3, 0.8457),
                   (0.4, 0.8991), (0.5, 0.9193), (0.56, 0.9223), (0.6, 0.9214), (0.7, 0.9107), (0.8, 0.8900),
                   (1, 0.8407), (1.2, 0.7933), (1.5, 0.7270), (2, 0.6309), (2.5, 0.5559), (3, 0.5071),
                   (3.5, 0.4785), (4, 0.4594), (4.5, 0.4475), (4.8, 0.4435), (4.9, 0.4427), (5, 0.4423)]
DENTED_NEGATIVE = [(-5, -1.0), (-0.6, -1.0), (-0.5, -0.9744), (-0.4, -0.9436), (-0.3, -0.9078), (-0.2, -0.8633),
                   (-0.1, -0.7250), (-0.06, -0.5062), (-0.04, -0.3437), (-0.02, -0.1711)]

CIRCLE_ANCHORS = [(0.02, 0.0900), (0.04, 0.1271), (0.1, 0.2000), (0.2, 0.2809), (0.3, 0.3420), (0.4, 0.3926),
                  (0.5, 0.4364), (0.6, 0.4754), (0.7, 0.5106), (0.8, 0.5428), (1, 0.6001), (1.2, 0.6500),
                  (1.5, 0.7141), (2, 0.8001), (2.5, 0.8662), (3, 0.9168), (3.5, 0.9542), (4, 0.9800),
                  (4.5, 0.9951), (4.8, 0.9992), (4.9, 0.9998)]
CIRCLE_MAX_OFFSET = 0.0009  # keeps the table within 0.001 of the exact quarter circle


def input_of(offset):
    return offset / STEPS_PER_UNIT


# ----------------------------------------------------------------------------
# The curves


def make_clip():
    return [max(-1.0, min(1.0, input_of(j))) for j in range(-HALF, HALF + 1)]


def make_plain():
    return odd_table(positive_side(PLAIN))


def make_fat():
    return odd_table(positive_side(FAT))


class SplitMix64:
    """Small fixed-seed generator; its sequence does not depend on the Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next_unit(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        z ^= z >> 31
        return (z >> 11) / float(1 << 53)

    def between(self, lo, hi):
        return lo + (hi - lo) * self.next_unit()


def razor_anchor_counts(fixed):
    """Shares RAZOR_RIPPLE_EXTRA_ANCHORS out over the gaps between the fixed
    anchors in proportion to their lengths (largest remainder first)."""
    lengths = [b[0] - a[0] for a, b in zip(fixed, fixed[1:])]
    shares = [RAZOR_RIPPLE_EXTRA_ANCHORS * n / sum(lengths) for n in lengths]
    counts = [int(s) for s in shares]
    by_remainder = sorted(range(len(shares)), key=lambda k: (-(shares[k] - counts[k]), k))
    for k in by_remainder[:RAZOR_RIPPLE_EXTRA_ANCHORS - sum(counts)]:
        counts[k] += 1
    return counts


def spaced_positions(rng, start, end, count):
    """count entry positions strictly between start and end at irregular spacing,
    every gap at least RAZOR_MIN_GAP entries."""
    weights = [rng.between(0.5, 1.5) for _ in range(count + 1)]
    spare = end - start - RAZOR_MIN_GAP * (count + 1)
    assert spare >= 0
    positions, total = [], 0.0
    for n, weight in enumerate(weights[:-1]):
        total += weight
        positions.append(start + RAZOR_MIN_GAP * (n + 1) + int(spare * total / sum(weights)))
    return positions


def razor_ripple_anchors():
    """Irregular zigzag through the fixed ripple anchors: every extra anchor is a
    peak or a trough of random height within the ripple's extent, and the fixed
    anchors sit on the slopes between them."""
    rng = SplitMix64(RAZOR_SEED)
    fixed = [(u(x), y) for x, y in RAZOR_RIPPLE_FIXED]
    anchors = [fixed[0]]
    extra = []
    rising = True  # up from the trough at 0.8

    for ((a, ya), (b, yb)), count in zip(zip(fixed, fixed[1:]), razor_anchor_counts(fixed)):
        positions = spaced_positions(rng, a, b, count)
        previous = ya
        for n, position in enumerate(positions):
            if rising:
                low, high = previous + RAZOR_MIN_STEP, RAZOR_RIPPLE_HIGH
            else:
                low, high = RAZOR_RIPPLE_LOW, previous - RAZOR_MIN_STEP
            if n == len(positions) - 1:  # turn back into the fixed anchor
                if rising:
                    low = max(low, yb + RAZOR_MIN_STEP)
                else:
                    high = min(high, yb - RAZOR_MIN_STEP)
            assert low < high, (position, low, high)
            previous = rng.between(low, high)
            extra.append(len(anchors))
            anchors.append((position, previous))
            rising = not rising
        anchors.append((b, yb))

    # Pin the highest peak and the deepest trough to the exact extent.
    top = max(extra, key=lambda k: anchors[k][1])
    bottom = min(extra, key=lambda k: anchors[k][1])
    anchors[top] = (anchors[top][0], RAZOR_RIPPLE_HIGH)
    anchors[bottom] = (anchors[bottom][0], RAZOR_RIPPLE_LOW)
    return anchors


def make_razor():
    rise = [(u(x), y) for x, y in RAZOR_RISE]
    end = [(u(x), y) for x, y in RAZOR_END]
    anchors = rise + razor_ripple_anchors() + end
    positions = [a[0] for a in anchors]
    assert positions == sorted(set(positions))
    return odd_table(pchip(anchors, range(0, HALF + 1)))


def make_neat_fold():
    quarter_anchors = [(u(x), y) for x, y in NEAT_FOLD_QUARTER]
    # Mirror the quarter around its peak so the peak is flat (zero tangent).
    mirrored = quarter_anchors + [(2 * u(1) - p, y) for p, y in reversed(quarter_anchors[:-1])]
    quarter = pchip(mirrored, range(0, u(1) + 1))

    def folded(j):
        q = u(1)
        m = j % (4 * q)
        if m <= q:
            return quarter[m]
        if m <= 2 * q:
            return quarter[2 * q - m]
        if m <= 3 * q:
            return -quarter[m - 2 * q]
        return -quarter[4 * q - m]

    base = [folded(j) for j in range(0, HALF + 1)]
    # Per-anchor correction, interpolated monotonically between anchors, zero up to the first peak.
    corrections = [(u(1), 0.0)] + [(u(x), y - base[u(x)]) for x, y in NEAT_FOLD_LATER]
    correction = pchip(corrections, range(u(1), HALF + 1))
    positive = base[:u(1)] + [b + c for b, c in zip(base[u(1):], correction)]
    return odd_table(positive)


def make_dented():
    anchors = [(u(x), y) for x, y in DENTED_NEGATIVE + DENTED_POSITIVE]
    return pchip(anchors, range(-HALF, HALF + 1))


def quarter_circle(x):
    return math.sqrt(max(0.0, 1.0 - (1.0 - x / 5.0) ** 2))


def make_circle():
    # Exact quarter circle plus a small offset, interpolated between the anchors.
    offsets = [(0, 0.0)]
    for x, y in CIRCLE_ANCHORS:
        exact = quarter_circle(x)
        offsets.append((u(x), max(-CIRCLE_MAX_OFFSET, min(CIRCLE_MAX_OFFSET, y - exact))))
    offsets.append((u(5), 0.0))
    offset = pchip(offsets, range(0, HALF + 1))
    return odd_table([quarter_circle(input_of(j)) + offset[j] for j in range(0, HALF + 1)])


CURVES = [
    ("clip", make_clip),
    ("plain", make_plain),
    ("razor", make_razor),
    ("neatFold", make_neat_fold),
    ("dented", make_dented),
    ("fat", make_fat),
    ("circle", make_circle),
]


# ----------------------------------------------------------------------------
# Output


def shortest_float32(value):
    """Shortest decimal text that reads back as the same single-precision value."""
    v = f32(value)
    if v == 0.0:
        return "0.0f"
    for digits in range(1, 10):
        text = "%.*g" % (digits, v)
        if f32(float(text)) == v:
            break
    if "e" not in text and "." not in text:
        text += ".0"
    return text + "f"


def render(tables):
    lines = [
        "// Generated by scripts/generate_distortion_curves.py - do not edit by hand.",
        "// Regenerate with: python3 scripts/generate_distortion_curves.py",
        "",
        "#pragma once",
        "",
        "#include <array>",
        "",
        "// Only DistortionFunction.cpp includes this: the tables are copied into the",
        "// shared curves there, at compile time.",
        "namespace DistortionCurveTables",
        "{",
        "// clang-format off",
    ]
    for name, table in tables:
        assert len(table) == SIZE
        lines.append("constexpr std::array<float, %d> %s {" % (SIZE, name))
        texts = [shortest_float32(v) for v in table]
        for start in range(0, SIZE, 10):
            lines.append("    " + ", ".join(texts[start:start + 10]) + ",")
        lines.append("};")
        lines.append("")
    lines.pop()
    lines += ["// clang-format on", "} // namespace DistortionCurveTables", ""]
    return "\n".join(lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "source", "dsp", "DistortionCurveTables.h")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", nargs="?", default=default,
                        help="the header to write (default: source/dsp/DistortionCurveTables.h)")
    path = parser.parse_args().output
    if not os.path.isdir(os.path.dirname(os.path.abspath(path))):
        parser.error(f"no folder for {path}")
    tables = [(name, [f32(v) for v in make()]) for name, make in CURVES]
    with open(path, "w", newline="\n") as out:
        out.write(render(tables))


if __name__ == "__main__":
    main()
