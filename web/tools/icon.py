"""Draws the app icons of the web manifest: a honey hexagon with the game's initial on the
night-blue of the scene, filling the square so that it also serves as a maskable icon.

Usage: icon.py BOLD_FONT.ttf OUT_DIR. Pure Python (fontTools for the letter's outline, zlib
for the PNG), so the build needs nothing beyond Debian's python3-fonttools.
"""
import math
import pathlib
import struct
import sys
import zlib

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

NIGHT = (23, 28, 51)
HONEY = (255, 194, 51)
INK = (31, 31, 46)


class FlatPen(BasePen):
    """Collects a glyph's contours as polygons, curves cut into short lines."""

    def __init__(self, glyphs):
        super().__init__(glyphs)
        self.contours = []

    def _moveTo(self, p):
        self.contours.append([p])

    def _lineTo(self, p):
        self.contours[-1].append(p)

    def _curveToOne(self, p1, p2, p3):
        p0 = self.contours[-1][-1]
        for i in range(1, 17):
            t = i / 16
            a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
            self.contours[-1].append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0],
                                      a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))

    def _qCurveToOne(self, p1, p2):
        p0 = self.contours[-1][-1]
        for i in range(1, 13):
            t = i / 12
            a, b, c = (1 - t) ** 2, 2 * t * (1 - t), t * t
            self.contours[-1].append((a * p0[0] + b * p1[0] + c * p2[0],
                                      a * p0[1] + b * p1[1] + c * p2[1]))

    def _closePath(self):
        pass


def fill(pixels, size, contours, colour, sub=4):
    """Even-odd fill with `sub` rows per pixel and exact horizontal coverage."""
    edges = []
    for c in contours:
        for i in range(len(c)):
            (x0, y0), (x1, y1) = c[i], c[(i + 1) % len(c)]
            if y0 != y1:
                edges.append((x0, y0, x1, y1))
    cover = [0.0] * (size * size)
    for row in range(size * sub):
        y = (row + 0.5) / sub
        xs = sorted(x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                    for x0, y0, x1, y1 in edges if (y0 <= y < y1) or (y1 <= y < y0))
        base = (row // sub) * size
        for a, b in zip(xs[0::2], xs[1::2]):
            a, b = max(a, 0.0), min(b, float(size))
            if b <= a:
                continue
            ia, ib = int(a), int(math.ceil(b)) - 1
            if ia == ib:
                cover[base + ia] += (b - a) / sub
                continue
            cover[base + ia] += (ia + 1 - a) / sub
            for x in range(ia + 1, ib):
                cover[base + x] += 1.0 / sub
            cover[base + ib] += (b - ib) / sub
    for i, c in enumerate(cover):
        if c > 0:
            c = min(c, 1.0)
            p = pixels[i]
            pixels[i] = tuple(round(p[k] + (colour[k] - p[k]) * c) for k in range(3))


def png(path, size, pixels):
    raw = b"".join(b"\0" + bytes(v for p in pixels[y * size:(y + 1) * size] for v in p)
                   for y in range(size))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(font, size):
    pixels = [NIGHT] * (size * size)
    cx = cy = size / 2
    r = size * 0.40
    hexagon = [(cx + r * math.cos(math.radians(90 + 60 * k)), cy + r * math.sin(math.radians(90 + 60 * k)))
               for k in range(6)]
    fill(pixels, size, [hexagon], HONEY)
    glyphs = font.getGlyphSet()
    name = font.getBestCmap()[ord("D")]
    pen = FlatPen(glyphs)
    glyphs[name].draw(pen)
    xs = [p[0] for c in pen.contours for p in c]
    ys = [p[1] for c in pen.contours for p in c]
    scale = size * 0.40 / (max(ys) - min(ys))
    ox = cx - (min(xs) + max(xs)) / 2 * scale
    oy = cy + (min(ys) + max(ys)) / 2 * scale
    letter = [[(ox + x * scale, oy - y * scale) for x, y in c] for c in pen.contours]
    fill(pixels, size, letter, INK)
    return pixels


def main():
    font = TTFont(sys.argv[1])
    out = pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        png(out / f"icon-{size}.png", size, icon(font, size))


main()
