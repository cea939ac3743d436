#!/usr/bin/env python3
"""Draws the updater's skin images into res/update (util/ and common/).

The images are plain shapes drawn here, so the skin can be made again at will:
    python3 scripts/make_update_skin.py res/update
Button images hold three 124 x 40 states side by side: normal, hot and selected.
"""
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def rounded(x, y, w, h, r):
    """Coverage (0..1) of pixel (x, y) inside a w x h rectangle with corner radius r."""
    cx = min(max(x + 0.5, r), w - r)
    cy = min(max(y + 0.5, r), h - r)
    d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
    return max(0.0, min(1.0, r - d + 0.5)) if d > r - 1 else 1.0


def header(x, y):
    top, bottom = (36, 104, 214), (78, 150, 240)
    c = mix(top, bottom, y / 163)
    # two soft rings on the right for some depth
    for (ox, oy, rad) in ((450, 40, 110), (500, 150, 80)):
        d = ((x - ox) ** 2 + (y - oy) ** 2) ** 0.5
        if d < rad:
            c = mix(c, (255, 255, 255), 0.06)
    return c + (255,)


def glyph(kind):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        on = False
        if kind == "close":
            on = abs(px - py) < 1.1 or abs(px - (14 - py)) < 1.1
            on = on and 2 <= px <= 12 and 2 <= py <= 12
        else:
            on = 6 <= py <= 8 and 2 <= px <= 12
        return (255, 255, 255, 255 if on else 0)
    return pixel


def button(fill, border, hot, pressed):
    def pixel(x, y):
        state, bx = divmod(x, 124)
        base = (fill, hot, pressed)[state]
        cover = rounded(bx, y, 124, 40, 5)
        inner = rounded(bx - 1, y - 1, 122, 38, 4) if 1 <= bx < 123 and 1 <= y < 39 else 0
        c = mix(border, base, inner)
        return c + (int(255 * cover),)
    return pixel


def bar(start, end):
    def pixel(x, y):
        return mix(start, end, x / 299) + (int(255 * rounded(x, y, 300, 9, 4.5)),)
    return pixel


def warning(x, y):
    d = ((x + 0.5 - 10) ** 2 + (y + 0.5 - 10) ** 2) ** 0.5
    alpha = max(0.0, min(1.0, 9.5 - d))
    mark = (9 <= x <= 10 and 4 <= y <= 11) or (9 <= x <= 10 and 14 <= y <= 15)
    c = (255, 255, 255) if mark else (255, 138, 27)
    return c + (int(255 * alpha),)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "res/update"
    orange, orange_hot, orange_down = (255, 138, 27), (255, 160, 70), (230, 116, 10)
    white, grey_hot, grey_down, grey_line = (255, 255, 255), (244, 246, 249), (232, 235, 240), (200, 205, 214)
    write_png(root + "/util/bk.png", 530, 164, header)
    write_png(root + "/util/close.png", 14, 14, glyph("close"))
    write_png(root + "/util/min.png", 14, 14, glyph("min"))
    write_png(root + "/common/ljgx.png", 372, 40, button(orange, orange_down, orange_hot, orange_down))
    write_png(root + "/common/cs.png", 372, 40, button(orange, orange_down, orange_hot, orange_down))
    write_png(root + "/common/shzs.png", 372, 40, button(white, grey_line, grey_hot, grey_down))
    write_png(root + "/common/fq.png", 372, 40, button(white, grey_line, grey_hot, grey_down))
    write_png(root + "/common/jdtbk.png", 300, 9, bar((226, 230, 236), (226, 230, 236)))
    write_png(root + "/common/jindutiao.png", 300, 9, bar((254, 200, 120), (255, 138, 27)))
    write_png(root + "/common/tixing.png", 20, 20, warning)


if __name__ == "__main__":
    main()
