#!/usr/bin/env python3
"""Draws the report engine's button strips into report/res/ as 24-bit
bitmaps on an olive background, which is the transparent colour (the
bottom-left pixel of each cell). The preview window's buttons get pictures
of what they do (printer, folder, arrows, magnifier, ...), the designer's
strip the marks it draws on the page (dataset, field, inherited object);
the cells nothing shows yet are marked by a coloured frame and their number
in binary as dots.
Run it again after changing a strip; the build packs the bitmaps
(pack-report-images.py)."""

import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "report", "res")
BACKGROUND = (128, 128, 0)
PALETTE = [(0, 0, 192), (192, 0, 0), (0, 128, 0), (128, 0, 128), (0, 128, 128), (64, 64, 64)]

# name: (cell size, number of cells)
STRIPS = {
    "DesgnButtons": (16, 200),   # each button followed by its disabled twin
    "PreviewButtons": (16, 25),
    "ObjectButtons": (16, 41),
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
    if number >> 6 & 1:
        for x in range(3, size - 3):
            px[size - 4][x] = color
    return px


# Pictures of the preview window's buttons, drawn on a 16 x 16 cell.
INK = (32, 32, 32)
WHITE = (255, 255, 255)
PAPER = (250, 250, 250)
GREY = (128, 128, 128)
LIGHT = (200, 200, 200)
NAVY = (0, 48, 144)
SKY = (96, 160, 224)
GREEN = (0, 128, 0)
RED = (200, 24, 24)
GOLD = (232, 184, 48)
BROWN = (160, 112, 24)


def fill(px, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[y][x] = c


def frame(px, x0, y0, x1, y1, c):
    for x in range(x0, x1 + 1):
        px[y0][x] = px[y1][x] = c
    for y in range(y0, y1 + 1):
        px[y][x0] = px[y][x1] = c


def line(px, x0, y0, x1, y1, c):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        px[round(y0 + (y1 - y0) * i / steps)][round(x0 + (x1 - x0) * i / steps)] = c


def sheet(px, x0, y0, x1, y1):
    """A sheet of paper with a folded top-right corner."""
    fill(px, x0, y0, x1, y1, PAPER)
    frame(px, x0, y0, x1, y1, INK)
    for i in range(3):
        for j in range(3 - i):
            px[y0 + i][x1 - j] = BACKGROUND
    line(px, x1 - 3, y0, x1, y0 + 3, INK)
    line(px, x1 - 3, y0, x1 - 3, y0 + 3, INK)
    line(px, x1 - 3, y0 + 3, x1, y0 + 3, INK)


def text_lines(px, x0, x1, ys, c=GREY):
    for y in ys:
        line(px, x0, y, x1, y, c)


def triangle(px, tip_x, y_mid, half, direction, c):
    """A filled arrow head pointing left (-1) or right (+1)."""
    for i in range(half + 1):
        x = tip_x - direction * i
        line(px, x, y_mid - i, x, y_mid + i, c)


def magnifier(px, cx, cy, r):
    for y in range(16):
        for x in range(16):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if d <= r - 1:
                px[y][x] = (220, 236, 250)
            elif d <= r + 0.5:
                px[y][x] = INK
    for i in range(4):
        line(px, cx + r - 1 + i, cy + r - 1 + i, cx + r + i, cy + r - 1 + i, BROWN)
        line(px, cx + r - 1 + i, cy + r + i, cx + r + i, cy + r + i, BROWN)


def g_open(px):
    fill(px, 1, 4, 6, 5, GOLD)
    fill(px, 1, 5, 13, 13, GOLD)
    frame(px, 1, 5, 13, 13, BROWN)
    line(px, 1, 4, 6, 4, BROWN)
    for y in range(8, 14):
        x0 = 3 + (13 - y) // 2
        line(px, x0, y, min(15, x0 + 11), y, (248, 216, 96))
    line(px, 3, 13, 14, 13, BROWN)
    line(px, 5, 8, 15, 8, BROWN)


def g_save(px):
    fill(px, 1, 1, 14, 14, NAVY)
    fill(px, 4, 1, 11, 6, WHITE)
    fill(px, 9, 2, 10, 5, NAVY)
    fill(px, 3, 9, 12, 14, LIGHT)
    text_lines(px, 4, 11, (10, 12), GREY)


def g_print(px):
    fill(px, 4, 1, 11, 5, PAPER)
    frame(px, 4, 1, 11, 5, INK)
    fill(px, 1, 6, 14, 11, LIGHT)
    frame(px, 1, 6, 14, 11, INK)
    px[8][12] = GREEN
    fill(px, 4, 10, 11, 14, PAPER)
    frame(px, 4, 10, 11, 14, INK)
    text_lines(px, 6, 9, (12,))


def g_export(px):
    sheet(px, 1, 1, 10, 14)
    text_lines(px, 3, 7, (5, 7, 9, 11))
    for y in range(7, 10):
        line(px, 6, y, 12, y, GREEN)
    triangle(px, 15, 8, 3, 1, GREEN)


def g_find(px):
    magnifier(px, 6, 6, 4)


def g_thumbnails(px):
    for x0, y0 in ((1, 1), (9, 1), (1, 9), (9, 9)):
        fill(px, x0, y0, x0 + 5, y0 + 5, PAPER)
        frame(px, x0, y0, x0 + 5, y0 + 5, INK)
        line(px, x0 + 2, y0 + 2, x0 + 3, y0 + 2, GREY)


def g_page_setup(px):
    sheet(px, 2, 1, 13, 14)
    frame(px, 4, 4, 11, 12, SKY)
    text_lines(px, 5, 10, (6, 8, 10))


def page_arrow(px, tip_x, direction):
    """A page-turning arrow head, two pixels thick at its tip."""
    triangle(px, tip_x, 7, 5, direction, NAVY)
    triangle(px, tip_x, 8, 5, direction, NAVY)


def g_first(px):
    fill(px, 3, 3, 4, 12, NAVY)
    page_arrow(px, 6, -1)


def g_prior(px):
    page_arrow(px, 5, -1)


def g_next(px):
    page_arrow(px, 10, 1)


def g_last(px):
    page_arrow(px, 9, 1)
    fill(px, 11, 3, 12, 12, NAVY)


def g_outline(px):
    for y, x in ((2, 1), (6, 5), (10, 5), (14, 1)):
        fill(px, x, y - 1, x + 2, y + 1, NAVY)
        line(px, x + 4, y, 14, y, GREY)
    line(px, 2, 4, 2, 12, INK)
    line(px, 3, 6, 4, 6, INK)
    line(px, 3, 10, 4, 10, INK)


def g_collapse(px):
    frame(px, 3, 3, 12, 12, INK)
    fill(px, 4, 4, 11, 11, PAPER)
    line(px, 5, 7, 10, 7, INK)
    line(px, 5, 8, 10, 8, INK)


def g_expand(px):
    g_collapse(px)
    line(px, 7, 5, 7, 10, INK)
    line(px, 8, 5, 8, 10, INK)


def g_zoom_in(px):
    magnifier(px, 6, 6, 5)
    line(px, 4, 6, 8, 6, INK)
    line(px, 6, 4, 6, 8, INK)


def g_zoom_out(px):
    magnifier(px, 6, 6, 5)
    line(px, 4, 6, 8, 6, INK)


def g_designer(px):
    sheet(px, 1, 1, 10, 14)
    text_lines(px, 3, 7, (5, 7, 9, 11))
    for i in range(7):
        line(px, 7 + i, 14 - i, 9 + i, 14 - i, GOLD)
        px[14 - i][7 + i] = BROWN
    px[14][6] = INK
    px[13][6] = INK


def g_full_screen(px):
    frame(px, 2, 3, 13, 12, INK)
    fill(px, 3, 4, 12, 11, SKY)
    for x0, y0, dx, dy in ((0, 0, 1, 1), (15, 0, -1, 1), (0, 15, 1, -1), (15, 15, -1, -1)):
        line(px, x0, y0, x0 + 3 * dx, y0, NAVY)
        line(px, x0, y0, x0, y0 + 3 * dy, NAVY)
        line(px, x0, y0, x0 + 2 * dx, y0 + 2 * dy, NAVY)


def g_email(px):
    fill(px, 1, 3, 14, 12, PAPER)
    frame(px, 1, 3, 14, 12, INK)
    line(px, 1, 3, 7, 8, INK)
    line(px, 14, 3, 8, 8, INK)


def g_pdf(px):
    sheet(px, 2, 1, 13, 14)
    fill(px, 1, 8, 12, 12, RED)
    for x, y in ((2, 9), (2, 10), (2, 11), (3, 9), (4, 9), (4, 10), (3, 10),   # P
                 (6, 9), (6, 10), (6, 11), (7, 9), (7, 11), (8, 10),          # D
                 (10, 9), (10, 10), (10, 11), (11, 9), (11, 10)):            # F
        px[y][x] = WHITE


PREVIEW_GLYPHS = {
    0: g_open, 1: g_save, 2: g_print, 3: g_export, 4: g_find, 5: g_thumbnails, 7: g_page_setup,
    8: g_first, 9: g_prior, 10: g_next, 11: g_last, 12: g_outline, 13: g_collapse, 14: g_expand,
    15: g_zoom_in, 16: g_zoom_out, 21: g_designer, 22: g_full_screen, 23: g_email, 24: g_pdf,
}


def g_dataset(px):
    """A table: a header row over three rows of records."""
    fill(px, 1, 2, 14, 13, WHITE)
    fill(px, 1, 2, 14, 4, NAVY)
    frame(px, 1, 2, 14, 13, INK)
    for y in (7, 10):
        line(px, 2, y, 13, y, LIGHT)
    line(px, 6, 5, 6, 12, LIGHT)


def g_field(px):
    """One column of a table picked out."""
    fill(px, 1, 2, 14, 13, WHITE)
    frame(px, 1, 2, 14, 13, INK)
    fill(px, 6, 3, 10, 12, GOLD)
    line(px, 5, 3, 5, 12, INK)
    line(px, 11, 3, 11, 12, INK)
    line(px, 2, 5, 13, 5, GREY)


def g_inherited(px):
    """An arrow from the ancestor's object into this one."""
    frame(px, 1, 1, 6, 6, GREY)
    fill(px, 7, 7, 14, 14, WHITE)
    frame(px, 7, 7, 14, 14, NAVY)
    line(px, 4, 4, 10, 10, GREEN)
    line(px, 10, 7, 10, 10, GREEN)
    line(px, 7, 10, 10, 10, GREEN)


DESIGNER_GLYPHS = {53: g_dataset, 54: g_field, 99: g_inherited}


# The data tree's nodes: functions, folders, datasets, class members,
# classes, events and variables.
def g_function(px):
    """An italic f with a pair of brackets."""
    line(px, 5, 13, 8, 3, NAVY)
    line(px, 8, 3, 10, 2, NAVY)
    line(px, 4, 7, 9, 7, NAVY)
    line(px, 11, 6, 10, 9, INK)
    line(px, 10, 9, 11, 12, INK)
    line(px, 13, 6, 14, 9, INK)
    line(px, 14, 9, 13, 12, INK)


def g_folder(px):
    fill(px, 1, 3, 6, 4, GOLD)
    fill(px, 1, 4, 14, 13, GOLD)
    frame(px, 1, 4, 14, 13, BROWN)
    line(px, 1, 3, 6, 3, BROWN)
    line(px, 2, 6, 13, 6, (248, 216, 96))


def g_tree_dataset(px):
    """A drum of records."""
    fill(px, 3, 3, 12, 13, SKY)
    for y in (3, 13):
        line(px, 4, y, 11, y, NAVY)
    line(px, 2, 4, 2, 12, NAVY)
    line(px, 13, 4, 13, 12, NAVY)
    for y in (6, 9):
        line(px, 3, y, 12, y, NAVY)
    fill(px, 4, 4, 11, 5, (200, 224, 248))


def g_property(px):
    fill(px, 3, 3, 12, 12, WHITE)
    frame(px, 3, 3, 12, 12, NAVY)
    text_lines(px, 5, 10, (6, 9), NAVY)


def g_member(px):
    """A green diamond: a method or another member."""
    for i in range(5):
        line(px, 7 - i, 3 + i, 8 + i, 3 + i, GREEN)
        line(px, 7 - i, 12 - i, 8 + i, 12 - i, GREEN)


def g_class(px):
    fill(px, 2, 2, 13, 13, (248, 232, 160))
    frame(px, 2, 2, 13, 13, BROWN)
    fill(px, 3, 3, 12, 5, GOLD)
    text_lines(px, 4, 11, (8, 11), BROWN)


def g_event(px):
    """A lightning bolt."""
    for (x0, y0, x1, y1) in ((10, 1, 5, 8), (5, 8, 10, 8), (10, 8, 5, 15)):
        line(px, x0, y0, x1, y1, RED)
        line(px, x0 + 1, y0, x1 + 1, y1, GOLD)


def g_variable(px):
    fill(px, 2, 3, 13, 12, WHITE)
    frame(px, 2, 3, 13, 12, GREEN)
    line(px, 5, 5, 10, 10, INK)
    line(px, 10, 5, 5, 10, INK)


DESIGNER_GLYPHS.update({52: g_function, 66: g_folder, 72: g_tree_dataset, 73: g_property, 74: g_member,
                        78: g_class, 79: g_event, 80: g_variable})


# The report tree's own nodes in the object strip: the report, its three
# kinds of page and a band.
def g_report(px):
    sheet(px, 3, 1, 12, 14)
    fill(px, 5, 4, 10, 5, NAVY)
    text_lines(px, 5, 10, (8, 10, 12))


def g_report_page(px):
    sheet(px, 3, 1, 12, 14)
    frame(px, 5, 4, 10, 12, SKY)


def g_dialog_page(px):
    fill(px, 1, 2, 14, 13, LIGHT)
    frame(px, 1, 2, 14, 13, INK)
    fill(px, 2, 3, 13, 5, NAVY)
    fill(px, 8, 10, 12, 11, PAPER)
    frame(px, 8, 9, 12, 12, GREY)


def g_data_page(px):
    g_tree_dataset(px)


def g_band(px):
    fill(px, 1, 5, 14, 10, (232, 232, 232))
    frame(px, 1, 5, 14, 10, GREY)
    fill(px, 1, 5, 3, 10, NAVY)


OBJECT_GLYPHS = {34: g_report, 35: g_report_page, 36: g_dialog_page, 37: g_data_page, 40: g_band}


def designer_cell(number, disabled):
    if number not in DESIGNER_GLYPHS:
        return cell_pixels(16, number, disabled)
    px = [[BACKGROUND] * 16 for _ in range(16)]
    DESIGNER_GLYPHS[number](px)
    px[15][0] = BACKGROUND
    if disabled:
        px = [[c if c == BACKGROUND else (128, 128, 128) if sum(c) < 600 else (192, 192, 192) for c in row]
              for row in px]
    return px


def glyph_cell(glyphs, number):
    """The picture of a cell of a strip without disabled twins."""
    if number not in glyphs:
        return cell_pixels(16, number, False)
    px = [[BACKGROUND] * 16 for _ in range(16)]
    glyphs[number](px)
    px[15][0] = BACKGROUND
    return px


def preview_cell(number):
    return glyph_cell(PREVIEW_GLYPHS, number)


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
            if name == "PreviewButtons":
                cell = preview_cell(n)
            elif twin:
                cell = designer_cell(n // 2, n % 2 == 1)
            elif name == "ObjectButtons":
                cell = glyph_cell(OBJECT_GLYPHS, n)
            else:
                cell = cell_pixels(size, n // 2 if twin else n, twin and n % 2 == 1)
            for y in range(size):
                rows[y] += cell[y]
        write_bmp(os.path.join(OUT, name + ".bmp"), size * count, size, rows)


if __name__ == "__main__":
    main()
