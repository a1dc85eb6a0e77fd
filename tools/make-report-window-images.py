#!/usr/bin/env python3
"""Draws the pictures of the report engine's small windows into
report/res/windows/ as 24-bit bitmaps on an olive background, which is the
transparent colour (the bottom-left pixel): the padlock of the password
dialog, the warning of the inherit-error dialog, the portrait and landscape
sheets of the page settings, and the marks of true-type and device fonts.
Run it again after changing a picture."""

import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "report", "res", "windows")
BG = (128, 128, 0)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
GOLD = (224, 176, 32)
DARKGOLD = (160, 112, 0)
YELLOW = (255, 224, 0)
BLUE = (0, 64, 160)
RED = (192, 32, 32)


def canvas(w, h):
    return [[BG] * w for _ in range(h)]


def fill(px, x0, y0, x1, y1, c):
    for y in range(y0, y1):
        for x in range(x0, x1):
            px[y][x] = c


def frame(px, x0, y0, x1, y1, c):
    for x in range(x0, x1):
        px[y0][x] = px[y1 - 1][x] = c
    for y in range(y0, y1):
        px[y][x0] = px[y][x1 - 1] = c


def lock():
    px = canvas(32, 32)
    # shackle
    for y in range(3, 16):
        for x in range(9, 23):
            d = ((x - 15.5) ** 2 + (max(0, 10 - y)) ** 2) ** 0.5 if y < 10 else abs(x - 15.5)
            if y < 10 and 5 <= d <= 7.5:
                px[y][x] = GREY
            elif y >= 10 and 5 <= d <= 7.5:
                px[y][x] = GREY
    fill(px, 6, 14, 26, 30, GOLD)
    frame(px, 6, 14, 26, 30, DARKGOLD)
    fill(px, 15, 19, 17, 26, BLACK)
    fill(px, 14, 19, 18, 21, BLACK)
    return px


def warning():
    px = canvas(32, 32)
    for y in range(2, 30):
        half = (y - 2) * 15 // 28
        for x in range(16 - half - 1, 16 + half + 1):
            px[y][x] = YELLOW
        px[y][16 - half - 1] = px[y][16 + half] = BLACK
    fill(px, 1, 29, 31, 30, BLACK)
    fill(px, 15, 10, 17, 22, BLACK)
    fill(px, 15, 24, 17, 27, BLACK)
    return px


def sheet(w, h):
    px = canvas(32, 32)
    x0, y0 = (32 - w) // 2, (32 - h) // 2
    fill(px, x0 + 2, y0 + 2, x0 + w + 2 if x0 + w + 2 <= 32 else 32, y0 + h + 2 if y0 + h + 2 <= 32 else 32, GREY)
    fill(px, x0, y0, x0 + w, y0 + h, WHITE)
    frame(px, x0, y0, x0 + w, y0 + h, BLACK)
    for y in range(y0 + 4, y0 + h - 3, 3):
        fill(px, x0 + 3, y, x0 + w - 3, y + 1, BLUE)
    return px


def truetype():
    px = canvas(12, 12)
    fill(px, 1, 1, 8, 3, BLUE)
    fill(px, 4, 1, 6, 9, BLUE)
    fill(px, 4, 4, 11, 6, RED)
    fill(px, 7, 4, 9, 11, RED)
    return px


def device():
    px = canvas(12, 12)
    fill(px, 1, 4, 11, 9, GREY)
    frame(px, 1, 4, 11, 9, BLACK)
    fill(px, 3, 1, 9, 4, WHITE)
    frame(px, 3, 1, 9, 5, BLACK)
    fill(px, 3, 9, 9, 11, WHITE)
    return px


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    image = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for r, g, b in rows[y]:
            line += bytes((b, g, r))
        image += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(image), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + image)


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {
        "ZMOLOCK": lock(),
        "ZMOINHERITERROR": warning(),
        "ZMOPORTRAIT": sheet(20, 28),
        "ZMOLANDSCAPE": sheet(28, 20),
        "ZMOTRUETYPE_FNT": truetype(),
        "ZMODEVICE_FNT": device(),
    }
    for name, rows in pictures.items():
        write_bmp(os.path.join(OUT, name + ".bmp"), rows)


if __name__ == "__main__":
    main()
