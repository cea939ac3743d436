#!/usr/bin/env python3
"""Draws the four message-box icons (res/skin/msgbox/icon_*.png): a filled disc with a white
glyph, anti-aliased by coverage from distance fields. Run again after changing a colour."""
import math
import os
import struct
import zlib

SIZE = 32
OUT = os.path.join(os.path.dirname(__file__), "..", "res", "skin", "msgbox")


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def cover(d):  # distance inside (negative) -> coverage 0..1
    return max(0.0, min(1.0, 0.5 - d))


GLYPHS = {
    "ok": [((9, 16.5), (14, 21.5)), ((14, 21.5), (23, 11))],
    "info": [((16, 9.5), (16, 9.5)), ((16, 14), (16, 23))],
    "warning": [((16, 8), (16, 18)), ((16, 23), (16, 23))],
    "error": [((11, 11), (21, 21)), ((21, 11), (11, 21))],
}
COLOURS = {"ok": (46, 170, 88), "info": (39, 125, 222), "warning": (239, 127, 33), "error": (224, 64, 60)}


def draw(kind):
    rows = []
    r, g, b = COLOURS[kind]
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            px, py = x + 0.5, y + 0.5
            disc = cover(math.hypot(px - 16, py - 16) - 15)
            glyph = 0.0
            for (a, c) in GLYPHS[kind]:
                glyph = max(glyph, cover(seg_dist(px, py, a[0], a[1], c[0], c[1]) - 1.6))
            cr = round(r + (255 - r) * glyph)
            cg = round(g + (255 - g) * glyph)
            cb = round(b + (255 - b) * glyph)
            row += bytes([cr, cg, cb, round(255 * disc)])
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, "icon_%s.png" % kind), "wb") as f:
        f.write(png)


for k in GLYPHS:
    draw(k)
