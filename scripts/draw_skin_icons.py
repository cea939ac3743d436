#!/usr/bin/env python3
"""Draws the skin's own icons, anti-aliased by coverage from distance fields: the four
message-box icons (res/skin/msgbox/icon_*.png, a filled disc with a white glyph) and the
program icon (res/icons/102.ico, a rising line on a dark rounded square, 16, 32 and 48 px).
Run again after changing a colour."""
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


def png_bytes(size, pixel):
    """PNG of size x size RGBA pixels from pixel(x, y) -> (r, g, b, a) at pixel centres."""
    raw = b"".join(bytes([0]) + b"".join(bytes(pixel((x + 0.5) * 32 / size, (y + 0.5) * 32 / size))
                                         for x in range(size)) for y in range(size))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def program_pixel(px, py):
    # Rounded square 2..30 with corner radius 6.
    qx, qy = max(abs(px - 16) - 8, 0), max(abs(py - 16) - 8, 0)
    square = cover(math.hypot(qx, qy) - 6)
    line = 0.0
    pts = [(7, 23), (12, 17), (17, 20), (25, 9)]
    for a, b in zip(pts, pts[1:]):
        line = max(line, cover(seg_dist(px, py, a[0], a[1], b[0], b[1]) - 1.7))
    bg = (31, 32, 36)
    fg = (239, 127, 33)
    rgb = [round(bg[i] + (fg[i] - bg[i]) * line) for i in range(3)]
    return (rgb[0], rgb[1], rgb[2], round(255 * square))


def draw_program_icon():
    sizes = [16, 32, 48]
    images = [png_bytes(n, program_pixel) for n in sizes]
    head = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    entries = b""
    for n, img in zip(sizes, images):
        entries += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    folder = os.path.join(os.path.dirname(__file__), "..", "res", "icons")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "102.ico"), "wb") as f:
        f.write(head + entries + b"".join(images))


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
draw_program_icon()
