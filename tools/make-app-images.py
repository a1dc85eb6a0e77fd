#!/usr/bin/env python3
"""Renders the program's own pictures into app/images/: the main window's
background (background.jpg, through ImageMagick's convert) and the 16 x 16
toolbar icons and button glyphs (PNG with alpha). Everything is drawn here
from simple shapes; run it again after changing a drawing."""

import math
import os
import struct
import subprocess
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "images")
SCALE = 4  # supersampling factor of the icons


class Canvas:
    """An RGBA canvas; shapes cover pixels whose centre lies inside them."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.px = [list(background) for _ in range(width * height)]

    def blend(self, x, y, color):
        if not (0 <= x < self.w and 0 <= y < self.h):
            return
        r, g, b, a = color
        dst = self.px[y * self.w + x]
        alpha = a / 255.0
        out_a = alpha + dst[3] / 255.0 * (1 - alpha)
        if out_a == 0:
            return
        for i, c in enumerate((r, g, b)):
            dst[i] = round((c * alpha + dst[i] * dst[3] / 255.0 * (1 - alpha)) / out_a)
        dst[3] = round(out_a * 255)

    def fill(self, inside, color, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(y1) + 1)):
            for x in range(max(0, int(x0)), min(self.w, int(x1) + 1)):
                if inside(x + 0.5, y + 0.5):
                    self.blend(x, y, color)

    def rect(self, x0, y0, x1, y1, color):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, color, (x0, y0, x1, y1))

    def circle(self, cx, cy, r, color):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, color, (cx - r, cy - r, cx + r, cy + r))

    def ellipse(self, cx, cy, rx, ry, color):
        self.fill(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, color,
                  (cx - rx, cy - ry, cx + rx, cy + ry))

    def line(self, x0, y0, x1, y1, width, color):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= (width / 2) ** 2

        pad = width
        self.fill(inside, color, (min(x0, x1) - pad, min(y0, y1) - pad, max(x0, x1) + pad, max(y0, y1) + pad))

    def downsample(self, factor):
        small = Canvas(self.w // factor, self.h // factor)
        for y in range(small.h):
            for x in range(small.w):
                acc = [0.0] * 4
                for sy in range(factor):
                    for sx in range(factor):
                        p = self.px[(y * factor + sy) * self.w + x * factor + sx]
                        a = p[3] / 255.0
                        acc[0] += p[0] * a
                        acc[1] += p[1] * a
                        acc[2] += p[2] * a
                        acc[3] += a
                n = factor * factor
                a = acc[3] / n
                small.px[y * small.w + x] = ([round(acc[i] / acc[3]) for i in range(3)] + [round(a * 255)]
                                             if acc[3] else [0, 0, 0, 0])
        return small

    def save_png(self, path, alpha=True):
        rows = bytearray()
        for y in range(self.h):
            rows += b"\x00"
            for x in range(self.w):
                p = self.px[y * self.w + x]
                rows += bytes(p if alpha else p[:3])

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6 if alpha else 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
                    + chunk(b"IEND", b""))


def icon(name, draw):
    big = Canvas(16 * SCALE, 16 * SCALE)
    draw(big, SCALE)
    big.downsample(SCALE).save_png(os.path.join(OUT, name + ".png"))


BLUE = (40, 90, 170, 255)
DARK = (50, 50, 60, 255)
GREEN = (30, 150, 60, 255)
RED = (200, 40, 40, 255)
GOLD = (220, 170, 40, 255)
PAPER = (250, 250, 240, 255)


def journal(c, s):  # a ledger page with a pencil
    c.rect(2 * s, 1 * s, 12 * s, 15 * s, DARK)
    c.rect(2.8 * s, 1.8 * s, 11.2 * s, 14.2 * s, PAPER)
    for row in range(4, 14, 3):
        c.line(4 * s, row * s, 10 * s, row * s, 0.8 * s, BLUE)
    c.line(14.5 * s, 3 * s, 8 * s, 12.5 * s, 2.2 * s, GOLD)
    c.line(8.6 * s, 11.6 * s, 7.5 * s, 13.5 * s, 1.2 * s, DARK)


def users(c, s):  # two people
    c.circle(11 * s, 5 * s, 2.3 * s, (90, 130, 200, 255))
    c.ellipse(11 * s, 12.5 * s, 4 * s, 3.8 * s, (90, 130, 200, 255))
    c.circle(6 * s, 5.5 * s, 2.8 * s, BLUE)
    c.ellipse(6 * s, 14 * s, 5 * s, 4.5 * s, BLUE)
    c.rect(0, 15.6 * s, 16 * s, 16 * s, (0, 0, 0, 0))


def password(c, s):  # a key
    c.circle(5 * s, 8 * s, 4 * s, GOLD)
    c.circle(4.2 * s, 8 * s, 1.4 * s, (255, 255, 255, 255))
    c.rect(8 * s, 7 * s, 15 * s, 9 * s, GOLD)
    c.rect(12 * s, 9 * s, 13.5 * s, 12 * s, GOLD)
    c.rect(9.5 * s, 9 * s, 11 * s, 11 * s, GOLD)


def repair(c, s):  # a database drum with a green arrow
    drum = (110, 120, 140, 255)
    c.rect(2 * s, 3 * s, 12 * s, 13 * s, drum)
    c.ellipse(7 * s, 13 * s, 5 * s, 2 * s, drum)
    c.ellipse(7 * s, 3 * s, 5 * s, 2 * s, (170, 180, 200, 255))
    c.ellipse(7 * s, 8 * s, 5 * s, 1.6 * s, (140, 150, 170, 255))
    c.rect(2 * s, 6.4 * s, 12 * s, 8 * s, drum)
    for a in range(0, 270, 8):
        t = math.radians(a)
        c.circle((11.5 + 3.2 * math.cos(t)) * s, (11.5 + 3.2 * math.sin(t)) * s, 0.9 * s, GREEN)
    c.line(14.7 * s, 11.5 * s, 13.2 * s, 9.6 * s, 1.6 * s, GREEN)
    c.line(14.7 * s, 11.5 * s, 16 * s, 9.8 * s, 1.6 * s, GREEN)


def exit_door(c, s):  # a door with an arrow leaving it
    c.rect(2 * s, 1 * s, 9 * s, 15 * s, (150, 100, 60, 255))
    c.rect(3 * s, 2 * s, 8 * s, 14 * s, (190, 140, 90, 255))
    c.circle(7 * s, 8.5 * s, 0.7 * s, DARK)
    c.line(8 * s, 8 * s, 15 * s, 8 * s, 2 * s, RED)
    c.line(15 * s, 8 * s, 12 * s, 5 * s, 2 * s, RED)
    c.line(15 * s, 8 * s, 12 * s, 11 * s, 2 * s, RED)


def check(c, s):  # a tick
    c.line(2.5 * s, 8.5 * s, 6.5 * s, 12.5 * s, 2.6 * s, GREEN)
    c.line(6.5 * s, 12.5 * s, 13.5 * s, 3.5 * s, 2.6 * s, GREEN)


def cross(c, s):  # a cross
    c.line(3.5 * s, 3.5 * s, 12.5 * s, 12.5 * s, 2.6 * s, RED)
    c.line(12.5 * s, 3.5 * s, 3.5 * s, 12.5 * s, 2.6 * s, RED)


def background(path):
    """A calm landscape: sky, sun, two rows of hills and a lake."""
    w, h = 800, 450
    c = Canvas(w, h, (255, 255, 255, 255))
    for y in range(h):
        t = y / h
        row = (round(120 + 110 * t), round(170 + 70 * t), round(235 + 15 * t), 255)
        for x in range(w):
            c.px[y * w + x] = list(row)
    c.circle(620, 110, 48, (255, 236, 170, 255))
    c.circle(620, 110, 64, (255, 245, 200, 90))

    def hills(base, amplitude, period, phase, color):
        c.fill(lambda x, y: y >= base - amplitude * math.sin(x / period + phase), color, (0, base - amplitude, w, h))

    hills(300, 40, 90, 0.5, (120, 170, 130, 255))
    hills(340, 30, 60, 2.0, (80, 140, 90, 255))
    c.rect(0, 380, w, h, (90, 140, 190, 255))
    for k in range(12):
        c.line(40 + k * 65, 400 + (k % 3) * 12, 80 + k * 65, 400 + (k % 3) * 12, 2, (170, 200, 230, 255))
    png = path + ".png"
    c.save_png(png, alpha=False)
    subprocess.run(["convert", png, "-quality", "85", path], check=True)
    os.remove(png)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw in [("journal", journal), ("users", users), ("password", password), ("repair", repair),
                       ("exit", exit_door), ("ok", check), ("cancel", cross)]:
        icon(name, draw)
    background(os.path.join(OUT, "background.jpg"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
