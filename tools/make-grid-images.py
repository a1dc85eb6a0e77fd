#!/usr/bin/env python3
"""Draws the data grid's glyphs into grid/res/bitmaps/ as 24-bit bitmaps:
the indicator glyphs (6 x 11: current row, editing, inserting, selected
row, current selected row on white; the search arrow on teal, its white
inside later painted in the highlight colour) and the sort markers
(10 x 9 on fuchsia: down and up, and the classic down and up in the
8 x 7 corner; the drop-down sign on white) and the tool controls' button
strips, 15 images each on fuchsia, 10 x 10 and 12 x 12: the ten record
buttons (first, prior, next, last, insert, delete, edit, post, cancel,
refresh), cancel filter, find next, find previous, find options and apply
filter; enabled and disabled, in a themed and a classic look. Run it again
after changing a picture."""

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


def glyph_points(index, s):
    """The pixels of tool image index in an s x s cell."""
    mid = s // 2
    half = (s - 3) // 2
    yc = (s - 1) // 2
    pts = set()

    def tri_left(x0):
        for i in range(half + 1):
            pts.update((x0 + i, y) for y in range(yc - i, yc + i + 1))

    def mirror(points):
        return {(s - 1 - x, y) for x, y in points}

    def transpose(points):
        return {(y, x) for x, y in points}

    def funnel(filled):
        top = 1
        for row in range(half + 1):
            left, right = 1 + row, s - 2 - row
            if left > mid - 1:
                left, right = mid - 1, mid
            if filled or row == 0:
                pts.update((x, top + row) for x in range(left, right + 1))
            else:
                pts.update({(left, top + row), (right, top + row)})
        pts.update((x, y) for x in (mid - 1, mid) for y in range(top + half + 1, s - 1))

    def arrow_down():
        pts.update((x, y) for x in (mid - 1, mid) for y in range(1, mid))
        for i in range(half):
            pts.update((x, mid - 1 + i) for x in range(1 + i, s - 1 - i))

    if index in (0, 1, 2, 3):
        bar = index in (0, 3)
        x0 = (s - (half + 1) - (2 if bar else 0)) // 2 + (2 if bar else 0)
        tri_left(x0)
        if bar:
            pts.update((x0 - 2, y) for y in range(yc - half, yc + half + 1))
        if index in (2, 3):
            pts = mirror(pts)
    elif index == 4:  # insert: a plus
        pts.update((x, y) for x in range(1, s - 1) for y in (mid - 1, mid))
        pts.update((x, y) for x in (mid - 1, mid) for y in range(1, s - 1))
    elif index == 5:  # delete: a minus
        pts.update((x, y) for x in range(1, s - 1) for y in (mid - 1, mid))
    elif index == 6:  # edit: an upward triangle
        tri_left((s - (half + 1)) // 2)
        pts = transpose(pts)
    elif index == 7:  # post: a check mark
        for i in range(3):
            pts.update({(1 + i, mid - 1 + i), (1 + i, mid + i)})
        for i in range(s - 5):
            pts.update({(4 + i, mid + 1 - i), (4 + i, mid - i)})
    elif index == 8:  # cancel: a cross
        for i in range(1, s - 1):
            pts.update({(i, i), (s - 1 - i, i)})
            if i < s - 2:
                pts.update({(i + 1, i), (s - 2 - i, i)})
    elif index == 9:  # refresh: a ring with an arrow head
        c = (s - 1) / 2
        r = c - 1.2
        for x in range(s):
            for y in range(s):
                d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
                if abs(d - r) < 0.75 and not (x > c and y < c):
                    pts.add((x, y))
        tip = int(c) + 1
        pts.update({(tip, 1), (tip + 1, 1), (tip + 2, 1), (tip + 1, 0), (tip + 1, 2), (tip, 2), (tip, 0)})
    elif index == 10:  # cancel filter: an open funnel, struck through
        funnel(False)
        pts.update((s - 1 - i, s - 4 + i) for i in range(3) if s - 4 + i < s)
        pts.update((s - 3 + i, s - 4 + i) for i in range(3) if s - 3 + i < s)
    elif index == 11:  # find next: an arrow down
        arrow_down()
    elif index == 12:  # find previous: an arrow up
        arrow_down()
        pts = {(x, s - 1 - y) for x, y in pts}
    elif index == 13:  # find options: a small drop-down sign
        for row in range(3):
            pts.update((x, yc - 1 + row) for x in range(mid - 3 + row, mid + 3 - row))
    elif index == 14:  # apply filter: a filled funnel
        funnel(True)
    return {(x, y) for x, y in pts if 0 <= x < s and 0 <= y < s}


TOOL_IMAGE_COUNT = 15
THEMED = (0, 70, 140)
THEMED_DISABLED = (160, 168, 176)
CLASSIC_SHADE = (128, 128, 128)


def tool_strip(s, enabled, themed):
    """The fifteen tool images side by side on fuchsia."""
    px = canvas(s * TOOL_IMAGE_COUNT, s, FUCHSIA)
    for index in range(TOOL_IMAGE_COUNT):
        pts = glyph_points(index, s)
        ox = index * s
        if enabled:
            put(px, [(ox + x, y) for x, y in pts], THEMED if themed else BLACK)
        elif themed:
            put(px, [(ox + x, y) for x, y in pts], THEMED_DISABLED)
        else:  # the classic embossed look: a white copy below right
            put(px, [(ox + x + 1, y + 1) for x, y in pts if x + 1 < s and y + 1 < s], WHITE)
            put(px, [(ox + x, y) for x, y in pts], CLASSIC_SHADE)
    return px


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

    for name, size, enabled, themed in (("NAVQZ10", 10, True, True), ("NAVQZ10D", 10, False, True),
                                        ("NAVQZ12", 12, True, True), ("NAVQZ12D", 12, False, True),
                                        ("NAVQZ10BMP", 10, True, False), ("NAVQZ10DBMP", 10, False, False)):
        write_bmp(name, tool_strip(size, enabled, themed))


if __name__ == "__main__":
    main()
