#!/usr/bin/env python3
"""Draws the data grid's glyphs into grid/res/bitmaps/ as 24-bit bitmaps:
the indicator glyphs (6 x 11: current row, editing, inserting, selected
row, current selected row on white; the search arrow on teal, its white
inside later painted in the highlight colour) and the sort markers
(10 x 9 on fuchsia: down and up, and the classic down and up in the
8 x 7 corner; the drop-down sign on white). Run it again after changing a picture."""

import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "grid", "res", "bitmaps")
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
TEAL = (0, 128, 128)
FUCHSIA = (255, 0, 255)
SHADOW = (128, 128, 128)
DARK = (64, 64, 64)


def canvas(w, h, bg):
    return [[bg] * w for _ in range(h)]


def put(px, points, c):
    for x, y in points:
        px[y][x] = c


def arrow(px, c, top=2):
    """A right-pointing triangle, 4 wide and 7 high, from column 1."""
    for i in range(4):
        for y in range(top + i, top + 7 - i):
            px[y][1 + i] = c


def dot(px, c, cx=2, cy=5):
    put(px, [(cx + dx, cy + dy) for dx in range(2) for dy in range(2)], c)


def triangle(px, c, down, shade=None):
    """A 7-wide triangle of 4 rows centred in a 10 x 9 glyph."""
    for row in range(4):
        y = 2 + row if down else 6 - row
        for x in range(1 + row, 8 - row):
            px[y][x + 1] = c
    if shade:
        edge = [(2 + row, 2 + row) if down else (2 + row, 6 - row) for row in range(4)]
        put(px, edge, shade)


def write_bmp(name, px):
    h = len(px)
    w = len(px[0])
    row_size = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for r, g, b in px[y]:
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(OUT, name + ".bmp"), "wb") as f:
        f.write(header + info + data)


def main():
    os.makedirs(OUT, exist_ok=True)

    px = canvas(6, 11, WHITE)
    arrow(px, BLACK)
    write_bmp("DBGARROWQZ", px)

    px = canvas(6, 11, WHITE)  # an I-beam
    put(px, [(1, 2), (2, 2), (4, 2), (5, 2), (1, 8), (2, 8), (4, 8), (5, 8)], BLACK)
    put(px, [(3, y) for y in range(3, 8)], BLACK)
    write_bmp("DBEDITQZ", px)

    px = canvas(6, 11, WHITE)  # an asterisk
    put(px, [(2, y) for y in range(3, 8)] + [(x, 5) for x in range(0, 5)], BLACK)
    put(px, [(0, 3), (4, 3), (1, 4), (3, 4), (1, 6), (3, 6), (0, 7), (4, 7)], BLACK)
    write_bmp("DBINSERTQZ", px)

    px = canvas(6, 11, WHITE)
    dot(px, BLACK)
    write_bmp("DBMULTIDOTQZ", px)

    px = canvas(6, 11, WHITE)
    arrow(px, BLACK)
    put(px, [(4, 5)], WHITE)
    dot(px, WHITE, 1, 5)
    write_bmp("DBMULTIARROWQZ", px)

    px = canvas(6, 11, TEAL)  # black outline, white inside
    arrow(px, BLACK)
    arrow_inside = [(2, y) for y in range(4, 8)] + [(3, 5), (3, 6)]
    put(px, arrow_inside, WHITE)
    write_bmp("DBGARROWQZW", px)

    for name, down in (("DBSMDOWNQZ", True), ("DBSMUPQZ", False)):
        px = canvas(10, 9, FUCHSIA)
        triangle(px, DARK, down, SHADOW)
        write_bmp(name, px)
    # The classic markers fill the 8 x 7 corner the style gives them.
    for name, down in (("DBSMDOWNQZ_1", True), ("DBSMUPQZ_1", False)):
        px = canvas(10, 9, FUCHSIA)
        for row in range(4):
            y = 1 + row if down else 5 - row
            put(px, [(x, y) for x in range(row, 8 - row)], SHADOW)
        write_bmp(name, px)

    px = canvas(10, 9, WHITE)
    for row in range(3):
        put(px, [(x, 3 + row) for x in range(3 + row, 8 - row)], BLACK)
    write_bmp("DROPDOWNQZ", px)


if __name__ == "__main__":
    main()
