#!/usr/bin/env python3
"""Draws the chart-pattern picker's pictures, one set per candlestick pattern number of the
pattern table: res/skin/res/tool/form/<n>.png (the tile, 72 x 44), <n>_sel.png (the same on the
chosen tile's blue ground with a frame) and l_<n>.png (the large picture beside the list,
180 x 110). Each shows a few candles whose directions and sizes follow from the number, so
that the pictures of two patterns differ. Run again after changing a colour."""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "res", "skin", "res", "tool", "form")
NUMBERS = [1001, 1002, 1003, 1005, 1006, 1008, 1010, 1012, 1101, 1102, 1103, 1104, 1105, 1106, 1107,
           1108, 1109, 1110, 1111, 1112, 1113, 1114, 1115, 1116, 1117, 1118, 1120, 1121, 1122, 1123,
           1124, 1125, 1126, 1127, 1128, 1129, 1130, 1131, 1132, 1133, 1134, 1135, 1136, 1137, 1138,
           1139, 1140, 1141, 1142, 1143, 1144, 2001, 2002, 2003, 2004, 3001, 3002, 4001, 4002, 4003,
           4004, 4101, 4102]
GROUND = (30, 32, 38, 255)
CHOSEN = (41, 62, 99, 255)
FRAME = (44, 126, 255, 255)
RISE = (232, 62, 62, 255)
FALL = (38, 176, 96, 255)


def png(width, height, rows):
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def candles(number):
    """(rising, top, bottom, wick_top, wick_bottom) per candle, in 0..1 of the height."""
    seed = number * 2654435761 & 0xFFFFFFFF
    out = []
    level = 0.5
    for i in range(3 + number % 3):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        rising = (seed >> 7) & 1 == 1
        body = 0.12 + ((seed >> 9) % 30) / 100.0
        step = (((seed >> 13) % 21) - 10) / 60.0
        level = min(0.8, max(0.2, level + step))
        top, bottom = level - body / 2, level + body / 2
        out.append((rising, max(0.06, top), min(0.94, bottom), max(0.02, top - 0.08), min(0.98, bottom + 0.08)))
    return out


def draw(number, width, height, ground, frame=None):
    rows = [[ground] * width for _ in range(height)]
    shapes = candles(number)
    slot = width / (len(shapes) + 1)
    for i, (rising, top, bottom, wick_top, wick_bottom) in enumerate(shapes):
        centre = int(slot * (i + 1))
        half = max(2, int(slot * 0.28))
        colour = RISE if rising else FALL
        for y in range(int(wick_top * height), int(wick_bottom * height)):
            rows[y][centre] = colour
        for y in range(int(top * height), int(bottom * height) + 1):
            for x in range(centre - half, centre + half + 1):
                inside = 0 < x - (centre - half) < 2 * half and int(top * height) < y < int(bottom * height)
                # A rising candle is hollow, a falling one filled.
                if not rising or not inside:
                    rows[y][x] = colour
    if frame:
        for x in range(width):
            rows[0][x] = rows[height - 1][x] = frame
        for y in range(height):
            rows[y][0] = rows[y][width - 1] = frame
    return png(width, height, rows)


def main():
    os.makedirs(OUT, exist_ok=True)
    for n in NUMBERS:
        for name, (w, h, ground, frame) in {f"{n}.png": (72, 44, GROUND, None),
                                            f"{n}_sel.png": (72, 44, CHOSEN, FRAME),
                                            f"l_{n}.png": (180, 110, GROUND, None)}.items():
            with open(os.path.join(OUT, name), "wb") as f:
                f.write(draw(n, w, h, ground, frame))


if __name__ == "__main__":
    main()
