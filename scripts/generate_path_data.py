#!/usr/bin/env python3
"""Draws the interface's icons and logos and writes them as JUCE path data:

    resources/PathData/OVPathData.h      gear, drop-down arrows, preset/menu arrow, maker logo
    resources/PathData/DovrelPathData.h  "VX" product mark, expansion and compression glyphs

Every shape is built from geometry (straight edges with circular fillets,
circles and sampled curves turned into cubic Beziers) and then mapped onto the
exact box its users rely on. JUCE counts control points in a path's bounds, so
the fitting does too; every control point of a fillet or a quarter circle stays
inside the corner it rounds, which keeps the drawn outline touching the box.

The output is the binary stream juce::Path::loadPathFromData reads: a winding
byte ('n' = non-zero), then 'm'/'l'/'b' markers each followed by little-endian
32-bit floats, 'c' to close a sub-path and 'e' at the end. Running the script
again writes byte-identical files.

Usage: python3 scripts/generate_path_data.py [output folder]
Standard library only.
"""

import argparse
import math
import os
import struct


# ----------------------------------------------------------------------------
# Outlines


class Outline:
    """A list of sub-paths; each sub-path is a start point and a list of segments
    ('l', x, y) or ('b', x1, y1, x2, y2, x3, y3), always closed."""

    def __init__(self):
        self.subPaths = []

    def start(self, x, y):
        self.subPaths.append([(x, y), []])

    def line(self, x, y):
        self.subPaths[-1][1].append(("l", x, y))

    def cubic(self, x1, y1, x2, y2, x3, y3):
        self.subPaths[-1][1].append(("b", x1, y1, x2, y2, x3, y3))

    def add(self, other):
        self.subPaths.extend(other.subPaths)
        return self

    def points(self):
        for startPoint, segments in self.subPaths:
            yield startPoint
            for segment in segments:
                values = segment[1:]
                for i in range(0, len(values), 2):
                    yield values[i], values[i + 1]

    def bounds(self):
        xs, ys = zip(*self.points())
        return min(xs), min(ys), max(xs), max(ys)

    def mapped(self, function):
        result = Outline()
        for (sx, sy), segments in self.subPaths:
            result.subPaths.append([function(sx, sy), []])
            for segment in segments:
                values = segment[1:]
                mappedValues = []
                for i in range(0, len(values), 2):
                    mappedValues.extend(function(values[i], values[i + 1]))
                result.subPaths[-1][1].append((segment[0], *mappedValues))
        return result

    def fitted(self, x0, y0, x1, y1, reference=None):
        """Maps the outline so that the reference's bounds (its own by default)
        become exactly (x0, y0)-(x1, y1)."""
        bx0, by0, bx1, by1 = (reference or self).bounds()
        sx = (x1 - x0) / (bx1 - bx0)
        sy = (y1 - y0) / (by1 - by0)

        def function(x, y):
            return exactAt(x0 + (x - bx0) * sx, (x0, x1)), exactAt(y0 + (y - by0) * sy, (y0, y1))

        return self.mapped(function)


def exactAt(value, edges):
    # Rounding noise must not push a coordinate a hair outside its box.
    for edge in edges:
        if abs(value - edge) < 1e-6:
            return edge
    return value


def addArc(outline, cx, cy, radius, fromAngle, toAngle):
    """Appends a circular arc (angles in radians, clockwise on screen) as cubics of at most 90 degrees."""
    count = max(1, int(math.ceil(abs(toAngle - fromAngle) / (math.pi / 2) - 1e-9)))
    step = (toAngle - fromAngle) / count
    handle = 4.0 / 3.0 * math.tan(step / 4.0) * radius

    for i in range(count):
        a = fromAngle + i * step
        b = a + step
        ax, ay = cx + radius * math.cos(a), cy + radius * math.sin(a)
        bx, by = cx + radius * math.cos(b), cy + radius * math.sin(b)
        outline.cubic(ax - handle * math.sin(a), ay + handle * math.cos(a),
                      bx + handle * math.sin(b), by - handle * math.cos(b),
                      bx, by)


def circle(cx, cy, radius, clockwise=True):
    outline = Outline()
    outline.start(cx + radius, cy)
    addArc(outline, cx, cy, radius, 0.0, (2.0 if clockwise else -2.0) * math.pi)
    return outline


def roundedPolygon(vertices, radii):
    """A closed polygon whose corners are rounded by circular fillets of the given
    radii (one per vertex, or one for all). A fillet never takes more than 45 % of
    either edge it touches."""
    n = len(vertices)
    if not isinstance(radii, (list, tuple)):
        radii = [radii] * n

    corners = []
    for i, (vx, vy) in enumerate(vertices):
        px, py = vertices[i - 1]
        nx, ny = vertices[(i + 1) % n]
        l1, l2 = math.hypot(px - vx, py - vy), math.hypot(nx - vx, ny - vy)
        u1 = ((px - vx) / l1, (py - vy) / l1)
        u2 = ((nx - vx) / l2, (ny - vy) / l2)
        between = math.acos(max(-1.0, min(1.0, u1[0] * u2[0] + u1[1] * u2[1])))
        turn = math.pi - between

        if radii[i] <= 0.0 or turn < 1e-6:
            corners.append(((vx, vy), None))
            continue

        cut = min(radii[i] * math.tan(turn / 2.0), 0.45 * l1, 0.45 * l2)
        radius = cut / math.tan(turn / 2.0)
        handle = 4.0 / 3.0 * math.tan(turn / 4.0) * radius
        a = (vx + u1[0] * cut, vy + u1[1] * cut)
        b = (vx + u2[0] * cut, vy + u2[1] * cut)
        corners.append((a, (a[0] - u1[0] * handle, a[1] - u1[1] * handle,
                            b[0] - u2[0] * handle, b[1] - u2[1] * handle, b[0], b[1])))

    outline = Outline()
    last = corners[-1]
    outline.start(*(last[1][4:6] if last[1] else last[0]))

    for i, (a, curve) in enumerate(corners):
        if curve is not None or i < n - 1:  # a sharp last corner is the start point: closing reaches it
            outline.line(*a)
        if curve is not None:
            outline.cubic(*curve)

    return outline


def polar(cx, cy, radius, angle):
    return cx + radius * math.cos(angle), cy + radius * math.sin(angle)


def hermiteCurve(outline, function, derivative, xs):
    """Appends cubics through (x, function(x)) at the given x positions, with
    tangents from the derivative, so that extrema placed on nodes stay exact."""
    for a, b in zip(xs[:-1], xs[1:]):
        third = (b - a) / 3.0
        outline.cubic(a + third, function(a) + derivative(a) * third,
                      b - third, function(b) - derivative(b) * third,
                      b, function(b))


# ----------------------------------------------------------------------------
# The drawings


def gearIcon():
    """Eight tapered teeth on a ring with a round hole, about 24.2 units across.
    The hole runs the other way round so that non-zero winding leaves it open."""
    centre, outer, root, hole = 12.1, 12.1, 9.1, 4.3
    teeth = 8
    rootHalfAngle = math.radians(14.5)
    tipHalfWidth = 2.05

    vertices, radii = [], []
    for i in range(teeth):
        axis = i * 2.0 * math.pi / teeth - math.pi / 2.0
        along = (math.cos(axis), math.sin(axis))
        across = (-along[1], along[0])

        def tip(side):
            return (centre + along[0] * outer + across[0] * side * tipHalfWidth,
                    centre + along[1] * outer + across[1] * side * tipHalfWidth)

        vertices += [polar(centre, centre, root, axis - rootHalfAngle), tip(-1), tip(1),
                     polar(centre, centre, root, axis + rootHalfAngle)]
        radii += [0.75, 0.9, 0.9, 0.75]

    return roundedPolygon(vertices, radii).add(circle(centre, centre, hole, clockwise=False))


def dropdownArrows():
    """An up triangle above a down triangle, for the right end of a combo box."""
    up = roundedPolygon([(0.0, 5.4), (5.6, 0.0), (11.2, 5.4)], [0.9, 1.1, 0.9])
    down = roundedPolygon([(0.0, 7.1), (11.2, 7.1), (5.6, 12.5)], [0.9, 0.9, 1.1])
    return up.add(down).fitted(0.0, 0.0, 11.2, 12.5)


def rightArrow():
    """The preset bar's next arrow and the submenu mark of pop-up menus."""
    return roundedPolygon([(0.0, -0.2), (5.2, 4.15), (0.0, 8.5)], [0.9, 0.9, 0.9]).fitted(0.0, -0.2, 5.2, 8.5)


LOGO_WIDTH, LOGO_HEIGHT = 125.6, 34.5


def makerLogo():
    """The maker's mark: one period of a wave drawn as a ribbon that swells from
    pointed ends to its thickest at the centre, with a disc resting in each bay
    the wave leaves open. Returns (full mark, wave alone); the wave spans the
    whole box so that both fit onto the same rectangle identically."""
    w, middle = LOGO_WIDTH, LOGO_HEIGHT / 2.0
    thickness = 6.6  # half thickness at the centre

    def centreLine(amplitude):
        return (lambda x: middle - amplitude * math.sin(2.0 * math.pi * x / w),
                lambda x: -amplitude * 2.0 * math.pi / w * math.cos(2.0 * math.pi * x / w))

    def half(x):
        return thickness * math.sin(math.pi * x / w)

    def halfSlope(x):
        return thickness * math.pi / w * math.cos(math.pi * x / w)

    def topOf(amplitude):
        line, slope = centreLine(amplitude)
        return (lambda x: line(x) - half(x)), (lambda x: slope(x) - halfSlope(x))

    def crest(amplitude):
        # x of the highest point of the top edge (golden-section search on (0, w / 2)).
        top = topOf(amplitude)[0]
        lo, hi = 0.0, w / 2.0
        for _ in range(200):
            m1, m2 = hi - (hi - lo) * 0.618034, lo + (hi - lo) * 0.618034
            if top(m1) < top(m2):
                hi = m2
            else:
                lo = m1
        return (lo + hi) / 2.0

    # Amplitude at which the crest just touches the top of the box.
    lo, hi = 0.0, middle
    for _ in range(200):
        amplitude = (lo + hi) / 2.0
        if topOf(amplitude)[0](crest(amplitude)) > 0.0:
            lo = amplitude
        else:
            hi = amplitude

    crestX = crest(amplitude)
    top, topSlope = topOf(amplitude)

    # The ribbon is point-symmetric about the centre: the bottom edge is the top
    # edge turned by 180 degrees, so its lowest point sits at w - crestX.
    def bottom(x):
        return 2.0 * middle - top(w - x)

    def bottomSlope(x):
        return topSlope(w - x)

    # Fourteen cubics per edge; the node nearest the crest moves onto it, so the
    # crest's control points are level with it and the box stays exact.
    nodes = [w * k / 14.0 for k in range(15)]
    nearest = min(range(1, 14), key=lambda k: abs(nodes[k] - crestX))
    nodes[nearest] = crestX

    wave = Outline()
    wave.start(0.0, top(0.0))
    hermiteCurve(wave, top, topSlope, nodes)
    hermiteCurve(wave, bottom, bottomSlope, [w - x for x in nodes])

    discRadius = 6.6
    discBelow = circle(crestX + 1.5, LOGO_HEIGHT - discRadius - 1.2, discRadius)
    discAbove = circle(w - crestX - 1.5, discRadius + 1.2, discRadius)

    full = Outline().add(wave).add(discBelow).add(discAbove)
    return (full.fitted(0.0, 0.0, w, LOGO_HEIGHT, reference=wave),
            wave.fitted(0.0, 0.0, w, LOGO_HEIGHT))


GLYPH_WIDTH, GLYPH_HEIGHT = 22.0, 10.0


def arrowOutline(tipX, tailX, shaftHalf=1.05, headHalf=3.7, headLength=4.6):
    """A horizontal arrow on the glyph's centre line, pointing from tailX to tipX."""
    direction = 1.0 if tipX > tailX else -1.0
    neck = tipX - direction * headLength
    y = GLYPH_HEIGHT / 2.0
    vertices = [(tailX, y - shaftHalf), (neck, y - shaftHalf), (neck, y - headHalf), (tipX, y),
                (neck, y + headHalf), (neck, y + shaftHalf), (tailX, y + shaftHalf)]
    if direction < 0.0:
        vertices.reverse()  # keep every sub-path turning the same way
    return roundedPolygon(vertices, [0.35, 0.25, 0.45, 0.55, 0.45, 0.25, 0.35])


def centreBar():
    half = 1.0
    x = GLYPH_WIDTH / 2.0
    return roundedPolygon([(x - half, 0.0), (x + half, 0.0), (x + half, GLYPH_HEIGHT), (x - half, GLYPH_HEIGHT)], 0.6)


def expansionGlyph():
    """Two arrows leaving a centre line: levels pushed apart."""
    gap = 1.3
    inner = GLYPH_WIDTH / 2.0 - 1.0 - gap
    glyph = centreBar().add(arrowOutline(0.0, inner)).add(arrowOutline(GLYPH_WIDTH, GLYPH_WIDTH - inner))
    return glyph.fitted(0.0, 0.0, GLYPH_WIDTH, GLYPH_HEIGHT)


def compressionGlyph():
    """Two arrows closing on a centre line: levels pushed together."""
    gap = 1.3
    inner = GLYPH_WIDTH / 2.0 - 1.0 - gap
    glyph = centreBar().add(arrowOutline(inner, 0.0)).add(arrowOutline(GLYPH_WIDTH - inner, GLYPH_WIDTH))
    return glyph.fitted(0.0, 0.0, GLYPH_WIDTH, GLYPH_HEIGHT)


def vxMark():
    """A bold, forward-leaning "VX" of two straight-edged letters."""
    h, stroke, slant = 20.0, 5.4, 0.2

    def horizontalWidth(dx):
        # Width at the top of a bar of perpendicular thickness `stroke` leaning by dx over h.
        return stroke * math.hypot(dx, h) / h

    def intersect(p1, p2, p3, p4):
        (x1, y1), (x2, y2), (x3, y3), (x4, y4) = p1, p2, p3, p4
        d = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
        a, b = x1 * y2 - y1 * x2, x3 * y4 - y3 * x4
        return ((a * (x3 - x4) - (x1 - x2) * b) / d, (a * (y3 - y4) - (y1 - y2) * b) / d)

    # V: two arms meeting on a short flat foot.
    vw, foot = 21.0, 4.6
    vs = horizontalWidth(vw / 2.0 - foot / 2.0)
    vInner = intersect((vs, 0.0), (vs + vw / 2.0 - foot / 2.0, h), (vw - vs, 0.0), (vw - vs - vw / 2.0 + foot / 2.0, h))
    v = [(0.0, 0.0), (vs, 0.0), vInner, (vw - vs, 0.0), (vw, 0.0), (vw / 2.0 + foot / 2.0, h), (vw / 2.0 - foot / 2.0, h)]
    vRadii = [0.7, 0.7, 0.35, 0.7, 0.7, 0.6, 0.6]

    # X: two crossing bars, traced round their union.
    xw, gap = 19.5, 1.1
    xs = horizontalWidth(xw - 0.5 * stroke)
    ox = vw + gap
    tl, tl2, tr2, tr = (ox, 0.0), (ox + xs, 0.0), (ox + xw - xs, 0.0), (ox + xw, 0.0)
    bl, bl2, br2, br = (ox, h), (ox + xs, h), (ox + xw - xs, h), (ox + xw, h)
    # Bar one runs from the top left to the bottom right, bar two from the top right to the bottom left.
    topNotch = intersect(tl2, br, tr2, bl)
    rightNotch = intersect(tl2, br, tr, bl2)
    bottomNotch = intersect(tl, br2, tr, bl2)
    leftNotch = intersect(tl, br2, tr2, bl)
    x = [tl, tl2, topNotch, tr2, tr, rightNotch, br, br2, bottomNotch, bl2, bl, leftNotch]
    xRadii = [0.7, 0.7, 0.35, 0.7, 0.7, 0.35] * 2

    mark = roundedPolygon(v, vRadii).add(roundedPolygon(x, xRadii))
    leaning = mark.mapped(lambda px, py: (px + slant * (h - py), py))
    bx0, by0, bx1, by1 = leaning.bounds()
    return leaning.fitted(0.0, 0.0, round(bx1 - bx0, 1), round(by1 - by0, 1))


# ----------------------------------------------------------------------------
# Output


def pathData(outline):
    out = bytearray(b"n")

    def floats(*values):
        for value in values:
            out.extend(struct.pack("<f", round(value, 4) + 0.0))  # + 0.0: no negative zeros

    for (sx, sy), segments in outline.subPaths:
        out.extend(b"m")
        floats(sx, sy)
        for segment in segments:
            out.extend(segment[0].encode())
            floats(*segment[1:])
        out.extend(b"c")

    out.extend(b"e")
    return bytes(out)


def array(name, description, data, indent=""):
    lines = [f"{indent}// {line}" for line in description.split("\n")]
    lines.append(f"{indent}inline constexpr unsigned char {name}[] = {{")
    for i in range(0, len(data), 16):
        chunk = ", ".join(f"0x{b:02x}" for b in data[i:i + 16])
        lines.append(f"{indent}    {chunk},")
    lines.append(f"{indent}}};")
    return "\n".join(lines)


HEADER = """#pragma once

// Generated by scripts/generate_path_data.py: edit the drawings there and run it again.
// JUCE path data, read with juce::Path::loadPathFromData (data, sizeof (data)).

// clang-format off
"""


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", nargs="?", default=os.path.join(root, "resources", "PathData"),
                        help="where the two headers are written (default: %(default)s)")
    folder = parser.parse_args().folder

    full, wave = makerLogo()
    arrow = pathData(rightArrow())

    ov = [HEADER, "namespace OV\n{\nnamespace PathDatas\n{\n",
          array("settingsButton", "Gear wheel with a round hole, about 24.2 x 24.2 units; two sub-paths.",
                pathData(gearIcon())),
          "\n} // namespace PathDatas\n\n",
          array("arrows", "Combo box arrows: a triangle pointing up above one pointing down, (0, 0)-(11.2, 12.5).",
                pathData(dropdownArrows())),
          "\n\n",
          array("presetArrowsPathData", "Right-pointing rounded triangle, (0, -0.2)-(5.2, 8.5); the previous\n"
                "button turns it round.", arrow),
          "\n\n",
          array("menuArrowPathData", "The same triangle, marking pop-up menu items that open a submenu.", arrow),
          "\n\n",
          array("fullLogoPathData", "Maker logo, (0, 0)-(125.6, 34.5): the wave and two discs, filled in the\n"
                "accent colour.", pathData(full)),
          "\n\n",
          array("waveOnlyPathData", "The wave of the maker logo alone, in the same box, drawn over the full\n"
                "logo in the main colour.", pathData(wave)),
          "\n} // namespace OV\n// clang-format on\n"]

    dovrel = [HEADER,
              array("vxLogoPathData", "The product mark: a bold, leaning \"VX\".", pathData(vxMark())),
              "\n\n",
              array("expansionPathData", "Band mode icons, both (0, 0)-(22, 10): arrows leaving the centre line\n"
                    "(expansion) ...", pathData(expansionGlyph())),
              "\n\n",
              array("compressionPathData", "... and arrows closing on it (compression).", pathData(compressionGlyph())),
              "\n// clang-format on\n"]

    for name, parts in (("OVPathData.h", ov), ("DovrelPathData.h", dovrel)):
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
            f.write("".join(parts))


if __name__ == "__main__":
    main()
