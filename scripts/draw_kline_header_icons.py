#!/usr/bin/env python3
"""Draws the K-line chart's header button images (res/skin/kline/images/): a rounded frame of
the button's size with a small pictogram at its left, in the normal, hover and selected colours.
The drop-down frame of the money-flow choices carries an arrow at its right instead; the caption
is the button's own. Run again after changing a colour or a size."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "res", "skin", "kline", "images")
STATES = {  # frame, fill, glyph
    "normal": ((74, 77, 85), (30, 31, 36), (188, 191, 196)),
    "hover": ((44, 127, 255), (36, 40, 52), (229, 229, 229)),
    "selected": ((44, 127, 255), (41, 62, 99), (255, 255, 255)),
}


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def cover(d):
    return max(0.0, min(1.0, 0.5 - d))


def png(w, h, pixel):
    raw = b"".join(bytes([0]) + b"".join(bytes(pixel(x + 0.5, y + 0.5)) for x in range(w)) for y in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# Pictograms as line segments in a unit box (0..1), drawn in an h x h square at the left.
GLYPHS = {
    "sclx": [((0.15, 0.8), (0.4, 0.45)), ((0.4, 0.45), (0.6, 0.6)), ((0.6, 0.6), (0.85, 0.2))],
    "trend": [((0.15, 0.75), (0.85, 0.25)), ((0.6, 0.25), (0.85, 0.25)), ((0.85, 0.25), (0.85, 0.5))],
    "dk": [((0.3, 0.15), (0.3, 0.85)), ((0.7, 0.15), (0.7, 0.85)), ((0.15, 0.5), (0.85, 0.5))],
    "gj": [((0.2, 0.8), (0.65, 0.35)), ((0.55, 0.2), (0.8, 0.45))],
    "lhxw": [((0.25, 0.15), (0.25, 0.85)), ((0.25, 0.2), (0.8, 0.35)), ((0.8, 0.35), (0.25, 0.5))],
    "manager": [((0.5, 0.3), (0.5, 0.3)), ((0.2, 0.85), (0.5, 0.55)), ((0.5, 0.55), (0.8, 0.85))],
    "smbd": [((0.2, 0.2), (0.8, 0.2)), ((0.2, 0.5), (0.8, 0.5)), ((0.2, 0.8), (0.8, 0.8))],
    "kmark": [((0.2, 0.8), (0.5, 0.2)), ((0.5, 0.2), (0.8, 0.8)), ((0.32, 0.55), (0.68, 0.55))],
    "gnjx": [((0.5, 0.2), (0.5, 0.2)), ((0.5, 0.45), (0.5, 0.85))],
    "sz": [((0.5, 0.15), (0.5, 0.85)), ((0.15, 0.5), (0.85, 0.5)), ((0.25, 0.25), (0.75, 0.75)), ((0.75, 0.25), (0.25, 0.75))],
}


def button(w, h, glyph, state, arrow=False):
    frame, fill, ink = STATES[state]
    r = min(h / 2.0, 4.0)

    def pixel(px, py):
        qx = max(abs(px - w / 2.0) - (w / 2.0 - r), 0)
        qy = max(abs(py - h / 2.0) - (h / 2.0 - r), 0)
        d = math.hypot(qx, qy) - r
        inside = cover(d)
        border = cover(abs(d + 0.5) - 0.5)
        g = 0.0
        if glyph:
            s = h - 4
            for (a, b) in GLYPHS[glyph]:
                g = max(g, cover(seg_dist(px, py, 3 + a[0] * s, 2 + a[1] * s, 3 + b[0] * s, 2 + b[1] * s) - 0.6))
        if arrow:
            cx, cy = w - 10, h / 2.0
            g = max(g, cover(seg_dist(px, py, cx - 3, cy - 1.5, cx, cy + 1.5) - 0.6),
                    cover(seg_dist(px, py, cx, cy + 1.5, cx + 3, cy - 1.5) - 0.6))
        col = [fill[i] + (frame[i] - fill[i]) * border for i in range(3)]
        col = [round(col[i] + (ink[i] - col[i]) * g) for i in range(3)]
        return (col[0], col[1], col[2], round(255 * inside))

    return png(w, h, pixel)


def save(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


os.makedirs(OUT, exist_ok=True)
for glyph, w, h, names in [
    ("sclx", 72, 18, ("sclx_normal", None, "sclx_selected")),
    ("trend", 59, 18, ("trend_normal", None, "trend_selected")),
    ("dk", 50, 18, ("dk_normal", None, "dk_selected")),
    ("gj", 40, 12, ("gj_nor", "gj_hover", "gj_sel")),
    ("lhxw", 72, 12, ("lhxw_normal", "lhxw_hover", "lhxw_selected")),
    ("manager", 72, 12, ("manager_normal", "manager_hover", "manager_selected")),
    ("smbd", 72, 12, ("smbd_normal", "smbd_hover", "smbd_selected")),
    ("kmark", 65, 12, ("kmark_normal", "kmark_hover", "kmark_selected")),
    ("gnjx", 61, 12, ("gnjx_normal", "gnjx_hover", "gnjx_selected")),
    ("sz", 26, 12, ("sz", "sz_hover", None)),
]:
    for state, name in zip(("normal", "hover", "selected"), names):
        if name:
            save(name + ".png", button(w, h, glyph, state))
save("xiala_nor.png", button(96, 21, None, "normal", arrow=True))
save("xiala_hover_sel.png", button(96, 21, None, "hover", arrow=True))


def label_strip():
    """The mark selector's toggle strip: four 108 x 30 cells, off, off hovered, on hovered, on;
    a box at the left, ticked when on. The kind's name is the button's caption."""
    cells = [("normal", False), ("hover", False), ("hover", True), ("normal", True)]

    def pixel(px, py):
        cell = min(int(px // 108), 3)
        state, on = cells[cell]
        frame, fill, ink = STATES[state]
        x = px - cell * 108
        bg = (38, 40, 46) if state == "normal" else (48, 52, 62)
        qx, qy = max(abs(x - 14) - 5, 0), max(abs(py - 15) - 5, 0)
        d = math.hypot(qx, qy) - 1
        box = cover(abs(d + 0.5) - 0.5)
        inside = cover(d)
        tick = 0.0
        if on:
            tick = max(cover(seg_dist(x, py, 10, 15, 13, 18) - 0.8), cover(seg_dist(x, py, 13, 18, 18, 11) - 0.8))
        col = list(bg)
        if on:
            col = [round(col[i] + ((44, 127, 255)[i] - col[i]) * inside) for i in range(3)]
        col = [round(col[i] + (frame[i] - col[i]) * box) for i in range(3)]
        col = [round(col[i] + (255 - col[i]) * tick) for i in range(3)]
        return (col[0], col[1], col[2], 255)

    save("klls_strip.png", png(432, 30, pixel))


label_strip()
