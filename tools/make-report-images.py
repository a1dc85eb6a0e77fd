#!/usr/bin/env python3
"""Draws the report engine's button strips into Source/res/ as 24-bit
bitmaps: plain, distinct glyphs on an olive background, which is the
transparent colour (the bottom-left pixel of each cell). Cells are marked
by a coloured frame and their number in binary as dots. Run it again after
changing a strip; the build packs the bitmaps (pack-report-images.py)."""

import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Source", "res")
BACKGROUND = (128, 128, 0)
PALETTE = [(0, 0, 192), (192, 0, 0), (0, 128, 0), (128, 0, 128), (0, 128, 128), (64, 64, 64)]

# name: (cell size, number of cells)
STRIPS = {
    "DesgnButtons": (16, 4),     # each button followed by its disabled twin
    "PreviewButtons": (16, 25),
    "ObjectButtons": (16, 22),
    "WizardButtons": (32, 2),
}


def cell_pixels(size, number, disabled):
    px = [[BACKGROUND] * size for _ in range(size)]
    color = (128, 128, 128) if disabled else PALETTE[number % len(PALETTE)]
    for i in range(1, size - 1):
        for (x, y) in ((i, 1), (i, size - 2), (1, i), (size - 2, i)):
            px[y][x] = color
    dot = max(1, size // 8)
    for bit in range(6):
        if number >> bit & 1:
            x0 = 3 + (bit % 3) * (dot + 2)
            y0 = 4 + (bit // 3) * (dot + 3)
            for y in range(y0, y0 + dot + 1):
                for x in range(x0, x0 + dot + 1):
                    px[y][x] = color
    return px


def write_bmp(path, width, height, rows):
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
    for name, (size, count) in STRIPS.items():
        rows = [[] for _ in range(size)]
        for n in range(count):
            twin = name == "DesgnButtons"
            cell = cell_pixels(size, n // 2 if twin else n, twin and n % 2 == 1)
            for y in range(size):
                rows[y] += cell[y]
        write_bmp(os.path.join(OUT, name + ".bmp"), size * count, size, rows)


if __name__ == "__main__":
    main()
