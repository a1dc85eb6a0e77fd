#!/usr/bin/env python3
"""Draws the report engine's button strips into report/res/ as 24-bit
bitmaps on an olive background, which is the transparent colour (the
bottom-left pixel of each cell). The preview window's buttons get pictures
of what they do (printer, folder, arrows, magnifier, ...), the designer's
strip the marks it draws on the page (dataset, field, inherited object),
and both the designer and the object strip the palette's tools (pointer,
band, hand, zoom, text, format);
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
    "ObjectButtons": (16, 67),
    "WizardButtons": (32, 6),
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


# The designer's formatting toolbars and status bar.
def letter_b(px):
    line(px, 5, 3, 5, 12, INK); line(px, 6, 3, 6, 12, INK)
    line(px, 7, 3, 9, 3, INK); line(px, 7, 7, 9, 7, INK); line(px, 7, 12, 10, 12, INK)
    line(px, 10, 4, 10, 6, INK); line(px, 11, 8, 11, 11, INK)


def letter_i(px):
    line(px, 6, 3, 11, 3, INK); line(px, 4, 12, 9, 12, INK); line(px, 9, 3, 6, 12, INK); line(px, 10, 3, 7, 12, INK)


def letter_u(px):
    line(px, 5, 3, 5, 10, INK); line(px, 10, 3, 10, 10, INK); line(px, 6, 11, 9, 11, INK)
    line(px, 4, 13, 11, 13, INK)


def letter_a(px, c=INK):
    line(px, 4, 12, 8, 2, c); line(px, 11, 12, 8, 2, c); line(px, 6, 8, 10, 8, c)


def g_font(px):
    letter_a(px, NAVY)
    line(px, 2, 14, 13, 14, INK)


def g_font_color(px):
    letter_a(px)
    fill(px, 2, 13, 13, 15, RED)


def g_highlight(px):
    frame(px, 2, 3, 13, 12, INK)
    fill(px, 3, 4, 12, 11, GOLD)
    text_lines(px, 5, 10, [6, 9], INK)


def g_rotate(px):
    letter_a(px)
    line(px, 13, 12, 13, 3, BLUE_ROTATE)
    line(px, 12, 4, 14, 4, BLUE_ROTATE)


def align_lines(px, kind):
    for i, y in enumerate([3, 6, 9, 12]):
        width = 11 if kind == "block" or i % 2 == 0 else 7
        x0 = {"left": 2, "center": 2 + (11 - width) // 2, "right": 2 + 11 - width, "block": 2}[kind]
        line(px, x0, y, x0 + width, y, INK)


def align_box(px, where):
    frame(px, 2, 1, 13, 14, GREY)
    y = {"top": 3, "middle": 7, "bottom": 11}[where]
    text_lines(px, 4, 11, [y, y + 1], INK)


def frame_cell(px, sides):
    for x in range(2, 14, 2):
        for y in (2, 13):
            px[y][x] = GREY
    for y in range(2, 14, 2):
        for x in (2, 13):
            px[y][x] = GREY
    for side in sides:
        if side == "top":
            line(px, 2, 2, 13, 2, INK)
        if side == "bottom":
            line(px, 2, 13, 13, 13, INK)
        if side == "left":
            line(px, 2, 2, 2, 13, INK)
        if side == "right":
            line(px, 13, 2, 13, 13, INK)


def g_shadow(px):
    frame(px, 2, 2, 11, 11, INK)
    fill(px, 4, 12, 13, 13, GREY)
    fill(px, 12, 4, 13, 13, GREY)


def g_fill_color(px):
    frame(px, 2, 2, 13, 11, INK)
    fill(px, 3, 3, 12, 10, SKY)
    fill(px, 2, 13, 13, 15, GOLD)


def g_frame_color(px):
    frame(px, 2, 2, 13, 11, INK)
    fill(px, 2, 13, 13, 15, NAVY)


def g_frame_style(px):
    line(px, 2, 3, 13, 3, INK)
    for x in range(2, 14, 3):
        line(px, x, 7, x + 1, 7, INK)
    for x in range(2, 14, 2):
        px[11][x] = INK
    line(px, 2, 14, 13, 14, INK)


def g_show_grid(px):
    for y in range(2, 15, 3):
        for x in range(2, 15, 3):
            px[y][x] = INK


def g_align_to_grid(px):
    g_show_grid(px)
    fill(px, 5, 5, 11, 11, SKY)
    frame(px, 5, 5, 11, 11, NAVY)


def g_fit_to_grid(px):
    g_show_grid(px)
    frame(px, 4, 4, 11, 11, RED)


def g_position(px):
    line(px, 2, 7, 13, 7, INK)
    line(px, 7, 2, 7, 13, INK)
    frame(px, 5, 5, 9, 9, RED)


def g_size(px):
    frame(px, 2, 2, 13, 13, INK)
    line(px, 5, 10, 10, 5, RED)
    line(px, 8, 5, 10, 5, RED)
    line(px, 10, 5, 10, 7, RED)


BLUE_ROTATE = (0, 96, 192)
FORMAT_GLYPHS = {
    31: letter_b, 32: letter_i, 33: letter_u, 34: g_font, 35: g_font_color, 36: g_highlight, 37: g_rotate,
    38: lambda px: align_lines(px, "left"), 39: lambda px: align_lines(px, "center"),
    40: lambda px: align_lines(px, "right"), 41: lambda px: align_lines(px, "block"),
    42: lambda px: align_box(px, "top"), 43: lambda px: align_box(px, "middle"),
    44: lambda px: align_box(px, "bottom"),
    45: lambda px: frame_cell(px, ["top"]), 46: lambda px: frame_cell(px, ["bottom"]),
    47: lambda px: frame_cell(px, ["left"]), 48: lambda px: frame_cell(px, ["right"]),
    49: lambda px: frame_cell(px, ["top", "bottom", "left", "right"]), 50: lambda px: frame_cell(px, []),
    51: g_shadow, 55: g_fill_color, 56: g_frame_color, 57: g_frame_style, 58: g_show_grid,
    59: g_align_to_grid, 60: g_fit_to_grid, 62: g_position, 63: g_size,
}




def g_select(px):
    """The mouse pointer."""
    for y in range(11):
        line(px, 4, 2 + y, 4 + min(y, 7), 2 + y, WHITE)
        px[2 + y][4] = INK
        if y <= 7:
            px[2 + y][4 + y] = INK
    line(px, 4, 12, 7, 9, INK)
    line(px, 8, 9, 11, 9, INK)
    line(px, 7, 10, 9, 14, INK)
    line(px, 8, 10, 10, 14, INK)


def g_band(px):
    """Three bands of a page, the middle one new."""
    for y0, c in ((1, LIGHT), (6, SKY), (11, LIGHT)):
        fill(px, 1, y0, 14, y0 + 3, c)
        frame(px, 1, y0, 14, y0 + 3, INK)
    fill(px, 11, 6, 14, 9, GREEN)


def g_hand(px):
    """An open hand: four fingers over the palm."""
    for x, top in ((3, 4), (6, 2), (9, 2), (12, 4)):
        fill(px, x, top, x + 2, 9, PAPER)
        frame(px, x, top, x + 2, 9, INK)
    fill(px, 3, 9, 14, 14, PAPER)
    frame(px, 3, 9, 14, 14, INK)
    for x in (5, 8, 11):
        px[9][x] = INK
        px[10][x] = PAPER


def g_text_tool(px):
    """A text frame with a letter A."""
    frame(px, 1, 1, 14, 14, GREY)
    line(px, 4, 12, 7, 3, NAVY)
    line(px, 8, 3, 11, 12, NAVY)
    line(px, 5, 9, 10, 9, NAVY)
    px[3][7] = px[3][8] = NAVY


def g_format_tool(px):
    """A paint brush."""
    fill(px, 3, 1, 12, 5, GOLD)
    frame(px, 3, 1, 12, 5, BROWN)
    fill(px, 7, 6, 8, 7, GREY)
    fill(px, 7, 8, 8, 14, BROWN)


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


TREE_GLYPHS = {52: g_function, 66: g_folder, 72: g_tree_dataset, 73: g_property, 74: g_member,
               78: g_class, 79: g_event, 80: g_variable}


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


def g_tree_band(px):
    fill(px, 1, 5, 14, 10, (232, 232, 232))
    frame(px, 1, 5, 14, 10, GREY)
    fill(px, 1, 5, 3, 10, NAVY)


# The palette's objects: text, picture, subreport, system text, the lines
# and the shapes, and the two categories.
def g_memo(px):
    frame(px, 1, 2, 14, 13, INK)
    fill(px, 2, 3, 13, 12, PAPER)
    letter_a(px, NAVY)


def g_picture(px):
    fill(px, 1, 2, 14, 13, SKY)
    frame(px, 1, 2, 14, 13, INK)
    fill(px, 10, 4, 12, 6, GOLD)
    for i in range(6):
        line(px, 2 + i, 12 - i, 8 + i, 12 - i, GREEN)
    line(px, 8, 12, 13, 8, GREEN)
    fill(px, 9, 10, 13, 12, GREEN)


def g_subreport(px):
    sheet(px, 2, 1, 13, 14)
    fill(px, 5, 6, 10, 12, (232, 232, 232))
    frame(px, 5, 6, 10, 12, NAVY)
    text_lines(px, 6, 9, (8, 10), NAVY)


def g_plain_line(px):
    line(px, 1, 8, 14, 8, INK)
    line(px, 1, 9, 14, 9, INK)


def g_draw(px):
    frame(px, 1, 5, 9, 13, NAVY)
    ellipse(px, 9, 6, 5, 4, RED)


def ellipse(px, cx, cy, rx, ry, c, filled=False):
    for y in range(16):
        for x in range(16):
            d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
            if (d <= 1.0 if filled else 0.55 <= d <= 1.2):
                px[y][x] = c


def diagonal(px, start_arrow, end_arrow):
    line(px, 2, 13, 13, 2, INK)
    if end_arrow:
        line(px, 9, 2, 13, 2, INK)
        line(px, 13, 2, 13, 6, INK)
    if start_arrow:
        line(px, 2, 9, 2, 13, INK)
        line(px, 2, 13, 6, 13, INK)


def g_rectangle(px):
    fill(px, 2, 3, 13, 12, SKY)
    frame(px, 2, 3, 13, 12, NAVY)


def g_round_rectangle(px):
    g_rectangle(px)
    for (x, y) in ((2, 3), (13, 3), (2, 12), (13, 12)):
        px[y][x] = BACKGROUND


def g_ellipse(px):
    ellipse(px, 7.5, 7.5, 6.5, 5, SKY, True)
    ellipse(px, 7.5, 7.5, 6.5, 5, NAVY)


def g_triangle(px):
    for y in range(3, 13):
        half = (y - 3) * 6 // 9
        line(px, 7 - half, y, 8 + half, y, SKY)
    line(px, 7, 3, 1, 12, NAVY)
    line(px, 8, 3, 14, 12, NAVY)
    line(px, 1, 12, 14, 12, NAVY)


def g_diamond(px):
    for i in range(7):
        line(px, 7 - i, 1 + i, 8 + i, 1 + i, SKY)
        line(px, 7 - i, 14 - i, 8 + i, 14 - i, SKY)
    for (x0, y0, x1, y1) in ((7, 1, 1, 7), (8, 1, 14, 7), (1, 8, 7, 14), (14, 8, 8, 14)):
        line(px, x0, y0, x1, y1, NAVY)


def g_system_text(px):
    frame(px, 1, 2, 14, 13, INK)
    fill(px, 2, 3, 13, 12, PAPER)
    line(px, 4, 5, 11, 5, RED)
    line(px, 4, 5, 8, 8, RED)
    line(px, 8, 8, 4, 11, RED)
    line(px, 4, 11, 11, 11, RED)


def g_other(px):
    for x in (3, 7, 11):
        fill(px, x, 7, x + 1, 8, INK)


OBJECT_GLYPHS = {2: g_memo, 3: g_picture, 4: g_subreport, 5: g_plain_line, 6: g_draw,
                 7: lambda px: diagonal(px, False, False), 8: g_rectangle, 9: g_round_rectangle,
                 10: g_ellipse, 11: g_triangle, 31: g_diamond, 32: g_system_text,
                 34: g_report, 35: g_report_page, 36: g_dialog_page, 37: g_data_page, 40: g_tree_band,
                 63: lambda px: diagonal(px, False, True), 64: lambda px: diagonal(px, True, False),
                 65: lambda px: diagonal(px, True, True), 66: g_other}


# Pictures of the Standard toolbar's commands.

def plus(px, cx, cy, c=GREEN):
    line(px, cx - 2, cy, cx + 2, cy, c)
    line(px, cx, cy - 2, cx, cy + 2, c)


def g_new_report(px):
    sheet(px, 3, 1, 12, 14)


def g_preview_report(px):
    sheet(px, 1, 1, 10, 13)
    text_lines(px, 3, 8, (5, 7, 9))
    magnifier(px, 9, 9, 3)


def g_new_page(px):
    sheet(px, 1, 1, 10, 13)
    plus(px, 12, 12)


def g_new_dialog(px):
    fill(px, 1, 2, 11, 12, LIGHT)
    frame(px, 1, 2, 11, 12, INK)
    fill(px, 2, 3, 10, 4, NAVY)
    plus(px, 12, 12)


def g_delete_page(px):
    sheet(px, 1, 1, 10, 13)
    line(px, 9, 9, 14, 14, RED)
    line(px, 14, 9, 9, 14, RED)


def g_variables(px):
    fill(px, 2, 2, 13, 13, PAPER)
    frame(px, 2, 2, 13, 13, INK)
    for y in (5, 8, 11):
        line(px, 4, y, 5, y, RED)
        line(px, 7, y, 11, y, GREY)


def g_cut(px):
    for cx in (4, 11):
        frame(px, cx - 2, 10, cx + 1, 13, INK)
    line(px, 4, 9, 10, 1, INK)
    line(px, 11, 9, 5, 1, INK)


def g_copy(px):
    sheet(px, 1, 1, 9, 11)
    sheet(px, 5, 4, 14, 14)


def g_paste(px):
    fill(px, 2, 2, 11, 14, BROWN)
    fill(px, 5, 1, 8, 3, GREY)
    sheet(px, 6, 6, 14, 15)


def curved_arrow(px, to_left):
    xs = range(4, 12)
    for i, x in enumerate(xs):
        y = 9 - round(4 * (1 - ((x - 8) / 4) ** 2))
        px[y][x if to_left else 15 - x] = NAVY
        px[y + 1][x if to_left else 15 - x] = NAVY
    tip = 3 if to_left else 12
    triangle(px, tip, 9, 3, -1 if to_left else 1, NAVY)


def g_undo(px):
    curved_arrow(px, True)


def g_redo(px):
    curved_arrow(px, False)


def g_group(px):
    box(px, 3, 3, 7, 7)
    box(px, 8, 8, 12, 12)
    dashed(px, 1, 1, 14, 1)
    dashed(px, 1, 14, 14, 14)
    dashed(px, 1, 1, 1, 14)
    dashed(px, 14, 1, 14, 14)


def g_ungroup(px):
    box(px, 2, 2, 6, 6)
    box(px, 9, 9, 13, 13)
    dashed(px, 1, 8, 7, 8)
    dashed(px, 8, 1, 8, 7)


STANDARD_GLYPHS = {2: g_save, 3: g_new_report, 4: g_open, 5: g_preview_report, 6: g_new_page, 7: g_new_dialog,
                   8: g_delete_page, 9: g_page_setup, 10: g_variables, 11: g_cut, 12: g_copy, 13: g_paste,
                   14: g_undo, 15: g_redo, 16: g_group, 17: g_ungroup}


# Pictures of the Alignment palette: the objects as boxes, the edge or
# centre they are lined up on in red.

def box(px, x0, y0, x1, y1):
    fill(px, x0, y0, x1, y1, SKY)
    frame(px, x0, y0, x1, y1, NAVY)


def dashed(px, x0, y0, x1, y1):
    steps = max(abs(x1 - x0), abs(y1 - y0))
    for i in range(0, steps + 1, 2):
        px[y0 + (y1 - y0) * i // steps][x0 + (x1 - x0) * i // steps] = RED


def g_align_lefts(px):
    box(px, 3, 3, 10, 6)
    box(px, 3, 9, 13, 12)
    line(px, 2, 1, 2, 14, RED)


def g_align_horz_centers(px):
    box(px, 4, 3, 11, 6)
    box(px, 2, 9, 13, 12)
    dashed(px, 7, 1, 7, 14)


def g_align_rights(px):
    box(px, 5, 3, 12, 6)
    box(px, 2, 9, 12, 12)
    line(px, 13, 1, 13, 14, RED)


def g_align_tops(px):
    box(px, 3, 3, 6, 10)
    box(px, 9, 3, 12, 13)
    line(px, 1, 2, 14, 2, RED)


def g_align_vert_centers(px):
    box(px, 3, 4, 6, 11)
    box(px, 9, 2, 12, 13)
    dashed(px, 1, 7, 14, 7)


def g_align_bottoms(px):
    box(px, 3, 5, 6, 12)
    box(px, 9, 2, 12, 12)
    line(px, 1, 13, 14, 13, RED)


def g_space_horz(px):
    for x in (1, 6, 11):
        box(px, x, 5, x + 3, 10)


def g_space_vert(px):
    for y in (1, 6, 11):
        box(px, 5, y, 10, y + 3)


def g_center_horz(px):
    frame(px, 1, 3, 14, 12, GREY)
    box(px, 5, 5, 10, 10)
    dashed(px, 7, 1, 7, 14)


def g_center_vert(px):
    frame(px, 3, 1, 12, 14, GREY)
    box(px, 5, 5, 10, 10)
    dashed(px, 1, 7, 14, 7)


def g_same_width(px):
    box(px, 4, 2, 11, 5)
    box(px, 4, 8, 11, 11)
    line(px, 4, 14, 11, 14, RED)


def g_same_height(px):
    box(px, 2, 4, 5, 11)
    box(px, 8, 4, 11, 11)
    line(px, 14, 4, 14, 11, RED)


ALIGN_GLYPHS = {64: g_align_lefts, 65: g_align_horz_centers, 67: g_align_rights, 69: g_align_tops,
                70: g_align_vert_centers, 71: g_align_bottoms, 75: g_space_horz, 76: g_space_vert,
                77: g_center_horz, 81: g_center_vert, 82: g_same_width, 83: g_same_height}


TOOL_GLYPHS = {0: g_select, 1: g_band, 27: g_hand, 28: g_zoom_in, 29: g_text_tool, 30: g_format_tool}
DESIGNER_GLYPHS = {53: g_dataset, 54: g_field, 99: g_inherited, **TOOL_GLYPHS, **FORMAT_GLYPHS, **TREE_GLYPHS,
                   **ALIGN_GLYPHS, **STANDARD_GLYPHS}


# The code page's debugger buttons and the watch list's.
def disc(px, cx, cy, r, c):
    for y in range(16):
        for x in range(16):
            if ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 <= r:
                px[y][x] = c


def g_run(px):
    triangle(px, 12, 7, 6, 1, GREEN)


def g_trace_into(px):
    text_lines(px, 7, 14, (11, 14), GREY)
    line(px, 2, 2, 2, 11, NAVY)
    line(px, 3, 2, 3, 11, NAVY)
    line(px, 2, 11, 6, 11, NAVY)
    triangle(px, 7, 11, 3, 1, NAVY)


def g_evaluate(px):
    fill(px, 1, 3, 14, 12, (255, 248, 200))
    frame(px, 1, 3, 14, 12, INK)
    line(px, 4, 6, 11, 6, INK)
    line(px, 4, 9, 11, 9, INK)


def g_terminate(px):
    fill(px, 3, 3, 12, 12, RED)
    frame(px, 3, 3, 12, 12, (128, 0, 0))


def g_breakpoint(px):
    disc(px, 7.5, 7.5, 5, RED)


def g_run_to_cursor(px):
    triangle(px, 9, 7, 6, 1, GREEN)
    line(px, 13, 2, 13, 13, INK)
    line(px, 11, 2, 15, 2, INK)
    line(px, 11, 13, 15, 13, INK)


def eye(px):
    for x in range(1, 12):
        h = round(3.2 * (1 - ((x - 6) / 5.5) ** 2))
        line(px, x, 7 - h, x, 7 + h, WHITE)
        px[7 - h][x] = px[7 + h][x] = INK
    disc(px, 6, 7, 2, NAVY)


def g_add_watch(px):
    eye(px)
    fill(px, 11, 8, 13, 14, GREEN)
    fill(px, 9, 10, 15, 12, GREEN)


def g_delete_watch(px):
    eye(px)
    fill(px, 10, 10, 15, 12, RED)


DEBUG_GLYPHS = {90: g_run, 91: g_trace_into, 92: g_evaluate, 93: g_terminate, 94: g_breakpoint,
                95: g_run_to_cursor, 97: g_add_watch, 98: g_delete_watch}
DESIGNER_GLYPHS.update(DEBUG_GLYPHS)
# Pictures of the wizard strip, drawn on a 32 x 32 cell: the empty report,
# the report wizard and the report template.
def w_empty_report(px):
    sheet(px, 6, 2, 25, 29)


def w_report_wizard(px):
    sheet(px, 3, 2, 22, 29)
    fill(px, 6, 6, 17, 8, NAVY)
    fill(px, 6, 11, 19, 12, SKY)
    text_lines(px, 6, 19, (15, 18, 21, 24))
    line(px, 14, 30, 26, 18, BROWN)
    line(px, 15, 30, 27, 18, BROWN)
    for (dx, dy) in ((0, -3), (0, 3), (-3, 0), (3, 0), (0, 0), (-1, -1), (1, 1), (-1, 1), (1, -1)):
        px[16 + dy][28 + dx] = GOLD
    for (dx, dy) in ((0, -2), (0, 2), (-2, 0), (2, 0)):
        px[16 + dy][28 + dx] = GOLD


def w_template(px):
    sheet(px, 9, 1, 28, 25)
    sheet(px, 4, 6, 23, 30)
    fill(px, 7, 10, 18, 12, GREEN)
    text_lines(px, 7, 20, (16, 19, 22, 25), LIGHT)
    frame(px, 7, 15, 20, 26, GREY)


WIZARD_GLYPHS = {0: w_empty_report, 1: w_report_wizard, 5: w_template}


def wizard_cell(number):
    """The wizard strip's cell: its picture, or its numbered frame."""
    if number not in WIZARD_GLYPHS:
        return cell_pixels(32, number, False)
    px = [[BACKGROUND] * 32 for _ in range(32)]
    WIZARD_GLYPHS[number](px)
    px[31][0] = BACKGROUND
    return px


def glyph_cell(glyphs, number, disabled=False):
    """The cell's picture when there is one (greyed when disabled), else
    its numbered frame."""
    if number not in glyphs:
        return cell_pixels(16, number, disabled)
    px = [[BACKGROUND] * 16 for _ in range(16)]
    glyphs[number](px)
    px[15][0] = BACKGROUND
    if disabled:
        px = [[c if c == BACKGROUND else (128, 128, 128) if sum(c) < 600 else (192, 192, 192) for c in row]
              for row in px]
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
            if name == "PreviewButtons":
                cell = glyph_cell(PREVIEW_GLYPHS, n)
            elif twin:
                cell = glyph_cell(DESIGNER_GLYPHS, n // 2, n % 2 == 1)
            elif name == "ObjectButtons":
                cell = glyph_cell({**TOOL_GLYPHS, **OBJECT_GLYPHS}, n)
            elif name == "WizardButtons":
                cell = wizard_cell(n)
            else:
                cell = cell_pixels(size, n // 2 if twin else n, twin and n % 2 == 1)
            for y in range(size):
                rows[y] += cell[y]
        write_bmp(os.path.join(OUT, name + ".bmp"), size * count, size, rows)


if __name__ == "__main__":
    main()
