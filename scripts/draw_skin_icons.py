#!/usr/bin/env python3
"""Draws the skin's own icons, anti-aliased by coverage from distance fields: the four
message-box icons (res/skin/msgbox/icon_*.png, a filled disc with a white glyph), the
program icon (res/icons/102.ico, a rising line on a dark rounded square, 16, 32 and 48 px),
the "new" tag of the grids (res/skin/util/new.png), the six seat-type badges of the top-trader
lists (res/skin/panel_layout/res/lhpxw.png, one strip of six 16 px frames) and the stock
radar's risk-count badges (res/skin/res/tool/radar/risk_count_<n>.png, n = 0 to 20) and its
risk-item badges (res/skin/res/tool/radar/risk_<key>.png, one per risk condition the radar page
offers: the five financial ones in amber with a mark of their own, the four MACD ones in violet
with a falling cross and the signal's span).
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


def png_rect(width, height, pixel):
    """PNG of width x height RGBA pixels from pixel(x, y) at pixel centres (pixel units)."""
    raw = b"".join(bytes([0]) + b"".join(bytes(pixel(x + 0.5, y + 0.5)) for x in range(width))
                   for y in range(height))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def round_box(px, py, left, top, right, bottom, radius):
    """Signed distance to a rounded box (negative inside)."""
    cx, cy = (left + right) / 2, (top + bottom) / 2
    hx, hy = (right - left) / 2 - radius, (bottom - top) / 2 - radius
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius


def strokes_cover(px, py, strokes, half_width):
    c = 0.0
    for (a, b) in strokes:
        c = max(c, cover(seg_dist(px, py, a[0], a[1], b[0], b[1]) - half_width))
    return c


def blend(bg, fg, t):
    return tuple(round(bg[i] + (fg[i] - bg[i]) * t) for i in range(3))


def write(relative, data):
    path = os.path.join(os.path.dirname(__file__), "..", "res", "skin", relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


# Seven-segment digits in a 5 x 8 cell whose top-left corner is (0, 0).
SEGMENTS = {"a": ((0, 0), (5, 0)), "b": ((5, 0), (5, 4)), "c": ((5, 4), (5, 8)), "d": ((0, 8), (5, 8)),
            "e": ((0, 4), (0, 8)), "f": ((0, 0), (0, 4)), "g": ((0, 4), (5, 4))}
DIGITS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc",
          "7": "abc", "8": "abcdefg", "9": "abcdfg"}


def digit_strokes(text, left, top, scale=1.0, advance=7):
    strokes = []
    for i, ch in enumerate(text):
        ox = left + i * advance * scale
        for seg in DIGITS[ch]:
            (ax, ay), (bx, by) = SEGMENTS[seg]
            strokes.append(((ox + ax * scale, top + ay * scale), (ox + bx * scale, top + by * scale)))
    return strokes


def draw_new_tag():
    # A red tag with "new" in white strokes, 24 x 12.
    letters = [((3, 9), (3, 4)), ((3, 4.5), (7, 9)), ((7, 9), (7, 4)),                      # n
               ((10, 6.5), (13.5, 6.5)), ((13.5, 6.5), (13.5, 4.5)), ((13.5, 4.5), (10, 4.5)),
               ((10, 4.5), (10, 9)), ((10, 9), (13.5, 9)),                                    # e
               ((15.5, 4), (17, 9)), ((17, 9), (18.5, 5.5)), ((18.5, 5.5), (20, 9)), ((20, 9), (21.5, 4))]  # w
    red, white = (234, 40, 39), (255, 255, 255)

    def pixel(px, py):
        box = cover(round_box(px, py, 0, 0, 24, 12, 3))
        glyph = strokes_cover(px, py, letters, 0.6)
        rgb = blend(red, white, glyph)
        return (rgb[0], rgb[1], rgb[2], round(255 * box))

    write("util/new.png", png_rect(24, 12, pixel))


# The seat types' badges: institution, hot money, famous seat, Shanghai-HK connect, Shenzhen-HK
# connect and the others, each a coloured rounded square with its own mark.
SEATS = [
    ((232, 196, 106), [((4, 12), (4, 6)), ((8, 12), (8, 4)), ((12, 12), (12, 6)), ((3, 12.5), (13, 12.5))]),
    ((234, 40, 39), [((8, 3), (5, 9)), ((5, 9), (11, 8)), ((11, 8), (7, 13))]),
    ((44, 126, 255), [((8, 3), (9.8, 6.8)), ((9.8, 6.8), (13, 7.2)), ((13, 7.2), (10.5, 9.6)),
                      ((10.5, 9.6), (11.2, 13)), ((11.2, 13), (8, 11.2)), ((8, 11.2), (4.8, 13)),
                      ((4.8, 13), (5.5, 9.6)), ((5.5, 9.6), (3, 7.2)), ((3, 7.2), (6.2, 6.8)),
                      ((6.2, 6.8), (8, 3))]),
    ((15, 186, 15), [((4, 8), (12, 8)), ((9, 5), (12, 8)), ((12, 8), (9, 11))]),
    ((0, 190, 190), [((12, 8), (4, 8)), ((7, 5), (4, 8)), ((4, 8), (7, 11))]),
    ((154, 163, 174), [((5, 8), (5, 8)), ((8, 8), (8, 8)), ((11, 8), (11, 8))]),
]


def draw_seat_strip():
    frame = 16
    white = (255, 255, 255)

    def pixel(px, py):
        index = min(int(px // frame), len(SEATS) - 1)
        colour, marks = SEATS[index]
        lx = px - index * frame
        box = cover(round_box(lx, py, 1, 1, 15, 15, 3))
        glyph = strokes_cover(lx, py, marks, 1.0)
        rgb = blend(colour, white, glyph)
        return (rgb[0], rgb[1], rgb[2], round(255 * box))

    write("panel_layout/res/lhpxw.png", png_rect(frame * len(SEATS), frame, pixel))


def draw_risk_counts(highest=20):
    # A rounded badge with the count: grey for none, orange for a few, red for many.
    for n in range(highest + 1):
        text = str(n)
        width = 10 + 7 * len(text)
        colour = (108, 116, 128) if n == 0 else (239, 127, 33) if n < 4 else (234, 40, 39)
        strokes = digit_strokes(text, 6.5, 4, 1.0)

        def pixel(px, py, strokes=strokes, width=width, colour=colour):
            box = cover(round_box(px, py, 0, 0, width, 16, 4))
            glyph = strokes_cover(px, py, strokes, 0.75)
            rgb = blend(colour, (255, 255, 255), glyph)
            return (rgb[0], rgb[1], rgb[2], round(255 * box))

        write("res/tool/radar/risk_count_%d.png" % n, png_rect(width, 16, pixel))


# The financial risk conditions' marks in a 16 x 16 badge: falling profit, falling return on
# equity (a down arrow), cash flowing out (an arrow leaving a bar), losses two years running (two
# minus bars) and a small float (a thin slice of a disc).
RISK_MARKS = {
    "netProfitTtm": [((3.5, 5), (7, 8)), ((7, 8), (9, 6.5)), ((9, 6.5), (12.5, 11.5))],
    "roea": [((8, 3.5), (8, 12)), ((4.5, 8.5), (8, 12)), ((11.5, 8.5), (8, 12))],
    "netCashFlow": [((4, 3.5), (4, 12.5)), ((6.5, 8), (12.5, 8)), ((10, 5.5), (12.5, 8)), ((12.5, 8), (10, 10.5))],
    "isLossYears2": [((4, 6), (12, 6)), ((4, 10.5), (12, 10.5))],
    "flowSharePercent": [((8, 8), (8, 3.5)), ((8, 8), (11.2, 4.8))],
}
RISK_MACD_SPANS = {"macd10Signal": "10", "macd30Signal": "30", "macd80Signal": "80", "macd120Signal": "120"}


def draw_risk_items():
    white = (255, 255, 255)
    amber, violet = (226, 142, 30), (134, 92, 214)
    for key, marks in RISK_MARKS.items():
        ring = key == "flowSharePercent"

        def pixel(px, py, marks=marks, ring=ring):
            box = cover(round_box(px, py, 0, 0, 16, 16, 3))
            glyph = strokes_cover(px, py, marks, 0.8)
            if ring:
                glyph = max(glyph, cover(abs(math.hypot(px - 8, py - 8) - 4.5) - 0.7))
            rgb = blend(amber, white, glyph)
            return (rgb[0], rgb[1], rgb[2], round(255 * box))

        write("res/tool/radar/risk_%s.png" % key, png_rect(16, 16, pixel))
    for key, span in RISK_MACD_SPANS.items():
        width = 15 + 7 * len(span)
        # A falling cross: the fast line turning down through the slow one, then the span.
        strokes = [((3, 5), (10, 11)), ((3, 10), (10, 7.5))] + digit_strokes(span, 12.5, 4, 1.0)

        def pixel(px, py, strokes=strokes, width=width):
            box = cover(round_box(px, py, 0, 0, width, 16, 3))
            glyph = strokes_cover(px, py, strokes, 0.65)
            rgb = blend(violet, white, glyph)
            return (rgb[0], rgb[1], rgb[2], round(255 * box))

        write("res/tool/radar/risk_%s.png" % key, png_rect(width, 16, pixel))


for k in GLYPHS:
    draw(k)
draw_program_icon()
draw_new_tag()
draw_seat_strip()
draw_risk_counts()
draw_risk_items()
