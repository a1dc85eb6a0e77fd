#!/usr/bin/env python3
"""Writes the small metafiles that the tests draw and the fuzz targets start
from, built record by record: fuzz/corpus/metafile_emf/ (EMF) and
fuzz/corpus/metafile_wmf/ (WMF). Each sound sample draws on a frame of
192 x 96 pixels (2 x 1 inches) a blue square from (8, 8) to (88, 88) and a
red circle from (104, 8) to (184, 88), without outlines, some with more
drawn after them; the others are broken on purpose, too costly to draw,
or hold text that would end the
converters' text element and link a picture file (LINK_PLACEHOLDER, which
the tests replace with the path of a file that must not be opened), or link
a PNG whose data holds an SVG naming that file and a FIFO
(FIFO_PLACEHOLDER). Run it
again after changing a sample.

With --office it also has LibreOffice (soffice) convert office_drawing.svg
into office_placeable.wmf, and writes the same without its placeable header
as office_plain.wmf: a metafile as an office suite writes one; and
office_picture.svg, a blue square beside an embedded green picture, into
office_picture.emf."""

import base64
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")
BLUE, RED, BLACK = (0, 0, 255), (255, 0, 0), (0, 0, 0)
LINK_PLACEHOLDER = "L" * 48
LINKED_PICTURE = '<image xlink:href="%s" width="96" height="96"/>' % LINK_PLACEHOLDER
FIFO_PLACEHOLDER = "F" * 48


def linking_svg():
    """An SVG whose images name the picture and a FIFO, each placeholder at
    a multiple of three bytes so that its base64 is a run of its own."""
    def aligned(text):
        return text + " " * (-len(text) % 3)
    image = aligned('<image width="96" height="96" xlink:href="')
    return (aligned('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                    'width="96" height="96">') + image + LINK_PLACEHOLDER + aligned('"/>') + image
            + FIFO_PLACEHOLDER + '"/></svg>')


# A PNG data link whose data Qt takes from a second "base64,": the SVG.
NESTED_LINK = ('<image xlink:href="data:image/png;base64,iVBORw0KGgoAAAAN,base64,%s" width="96" height="96"/>'
               % base64.b64encode(linking_svg().encode()).decode())


def colorref(rgb):
    return struct.pack("<BBBB", rgb[0], rgb[1], rgb[2], 0)


# ---- EMF -------------------------------------------------------------------

def emr(kind, payload):
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def emf_header(bounds, frame, records_size, count, handles):
    device = struct.pack("<ii", 960, 480)  # pixels of the reference device
    millimetres = struct.pack("<ii", 254, 127)  # at 96 pixels an inch
    payload = (struct.pack("<4i", *bounds) + struct.pack("<4i", *frame)
               + struct.pack("<IIIIHHIII", 0x464D4520, 0x10000, records_size, count, handles, 0, 0, 0, 0)
               + device + millimetres + struct.pack("<III", 0, 0, 0) + struct.pack("<ii", 254000, 127000))
    return emr(1, payload)


def emf(records, handles, bounds=(8, 8, 184, 88), frame=(0, 0, 5080, 2540)):
    records = records + [emr(14, struct.pack("<III", 0, 16, 20))]  # EOF
    body = b"".join(records)
    size = 108 + len(body)
    return emf_header(bounds, frame, size, len(records) + 1, handles) + body


def emf_brush(index, rgb):
    return emr(39, struct.pack("<II", index, 0) + colorref(rgb) + struct.pack("<I", 0))


def emf_select(index):
    return emr(37, struct.pack("<I", index))


NULL_PEN = 0x80000008


def emf_shapes():
    return [emf_select(NULL_PEN),
            emf_brush(1, BLUE), emf_select(1), emr(43, struct.pack("<4i", 8, 8, 88, 88)),
            emf_brush(2, RED), emf_select(2), emr(42, struct.pack("<4i", 104, 8, 184, 88))]


def emf_text(text, height=-16, face="Liberation Sans"):
    """A font, a text colour and one EXTTEXTOUTW record."""
    face = face.encode("utf-16-le").ljust(64, b"\0")
    logfont = struct.pack("<iiiii8B", height, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0) + face
    font = emr(82, struct.pack("<I", 3) + logfont)
    chars = text.encode("utf-16-le")
    chars += b"\0" * (-len(chars) % 4)
    string_at = 76
    dx_at = string_at + len(chars)
    emrtext = (struct.pack("<ii", 20, 60) + struct.pack("<III", len(text), string_at, 0)
               + struct.pack("<4i", 0, 0, -1, -1) + struct.pack("<I", dx_at))
    dx = struct.pack("<%di" % len(text), *([9] * len(text)))
    out = emr(84, struct.pack("<4i", 20, 44, 120, 64) + struct.pack("<Iff", 1, 0.0, 0.0) + emrtext + chars + dx)
    return [font, emf_select(3), emr(24, colorref(BLACK)), emr(18, struct.pack("<I", 1)), out]


def emf_text_ansi(text):
    """One EXTTEXTOUTA record in the font of the emf_text before it."""
    chars = text.encode("ascii")
    count = len(chars)
    chars += b"\0" * (-len(chars) % 4)
    string_at = 76
    emrtext = (struct.pack("<ii", 20, 60) + struct.pack("<III", count, string_at, 0)
               + struct.pack("<4i", 0, 0, -1, -1) + struct.pack("<I", string_at + len(chars)))
    dx = struct.pack("<%di" % count, *([9] * count))
    return emr(83, struct.pack("<4i", 20, 44, 120, 64) + struct.pack("<Iff", 1, 0.0, 0.0) + emrtext + chars + dx)


def emf_saved_states(count):
    return [emr(33, b"")] * count  # SAVEDC


def emf_zigzag(count, height):
    """A polygon zigzagging height pixels up and down across the frame."""
    points = [(8 + i * 176 // count, 8 + i % 2 * height) for i in range(count)]
    return emr(86, struct.pack("<4iI", 0, 0, 192, 96, count) + b"".join(struct.pack("<hh", *p) for p in points))


def emf_wide_lines(width, count):
    """A pen width pixels wide and count lines across the frame."""
    pen = emr(38, struct.pack("<IIiiI", 1, 0, width, 0, 0))
    lines = [emr(54, struct.pack("<ii", 192, 4)), emr(54, struct.pack("<ii", 0, 4))] * (count // 2)
    return [pen, emf_select(1), emr(27, struct.pack("<ii", 0, 4))] + lines


def emf_bitmap(side):
    """A bitmap declaring side x side pixels of 24 bits, holding 8 x 8."""
    bits = 8 * 8 * 3
    info = struct.pack("<iiiHHIIiiII", 40, side, side, 1, 24, 0, bits, 0, 0, 0, 0)
    payload = struct.pack("<4i6i4I2I2i", 0, 0, 15, 15, 0, 0, 0, 0, 8, 8, 80, 40, 120, bits, 0, 0x00CC0020, 16, 16)
    return emr(81, payload + info + b"\x7f" * bits)


def emf_stretched_bitmap(box):
    """A bitmap of one pixel stretched over box (left, top, width, height)."""
    info = struct.pack("<iiiHHIIiiII", 40, 1, 1, 1, 24, 0, 4, 0, 0, 0, 0)
    payload = (struct.pack("<4i", 0, 0, 191, 95) + struct.pack("<6i", box[0], box[1], 0, 0, 1, 1)
               + struct.pack("<6I", 80, 40, 120, 4, 0, 0x00CC0020) + struct.pack("<2i", box[2], box[3]))
    return emr(81, payload + info + b"\x00\xc0\x00\x00")


def emf_gradient(box):
    """A green gradient filling box (left, top, right, bottom) from left to right."""
    vertices = (struct.pack("<ii4H", box[0], box[1], 0, 0x8000, 0, 0)
                + struct.pack("<ii4H", box[2], box[3], 0, 0xFF00, 0, 0))
    return emr(118, struct.pack("<4i3I", *box, 2, 1, 0) + vertices + struct.pack("<II", 0, 1))


NULL_BRUSH = 0x80000005


def emf_polygon():
    points = [(96, 4), (188, 92), (4, 92)]
    payload = struct.pack("<4iI", 4, 4, 188, 92, len(points)) + b"".join(struct.pack("<hh", *p) for p in points)
    return [emf_brush(4, (0, 160, 0)), emf_select(4), emr(86, payload)]


# ---- WMF -------------------------------------------------------------------

def wmr(function, *words, raw=b""):
    payload = struct.pack("<%dh" % len(words), *words) + raw
    return struct.pack("<IH", 3 + len(payload) // 2, function) + payload


def placeable(left, top, right, bottom, inch):
    words = struct.pack("<IH4hHI", 0x9AC6CDD7, 0, left, top, right, bottom, inch, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", words):
        checksum ^= word
    return words + struct.pack("<H", checksum)


def wmf(records, objects, largest=None):
    records = records + [wmr(0)]  # EOF
    body = b"".join(records)
    largest = largest or max(len(r) for r in records) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(body)) // 2, objects, largest, 0)
    return header + body


def wmf_brush(rgb):
    return wmr(0x02FC, 0, raw=colorref(rgb) + struct.pack("<h", 0))


def wmf_shapes(unit):
    """Objects: 0 the null pen, then each brush in slot 1 after the last
    is deleted. unit is the logical units of a pixel."""
    u = unit
    return [wmr(0x0103, 8),  # MM_ANISOTROPIC
            wmr(0x020B, 0, 0), wmr(0x020C, 96 * u, 192 * u),  # window origin, extent (y, x)
            wmr(0x02FA, 5, 0, 0, raw=colorref(BLACK)), wmr(0x012D, 0),  # null pen
            wmf_brush(BLUE), wmr(0x012D, 1), wmr(0x041B, 88 * u, 88 * u, 8 * u, 8 * u),
            wmr(0x01F0, 1),
            wmf_brush(RED), wmr(0x012D, 1), wmr(0x0418, 88 * u, 184 * u, 8 * u, 104 * u)]


def wmf_text(unit, text):
    face = b"Liberation Sans".ljust(32, b"\0")
    font = wmr(0x02FB, -16 * unit, 0, 0, 0, 400, raw=struct.pack("<8B", 0, 0, 0, 1, 0, 0, 0, 0) + face)
    chars = text.encode("ascii")
    chars += b"\0" * (len(chars) % 2)
    out = wmr(0x0521, len(text), raw=chars + struct.pack("<hh", 60 * unit, 20 * unit))
    return [font, wmr(0x012D, 2), wmr(0x0209, raw=colorref(BLACK)), out]


def wmf_stretched_bitmap(box):
    """A bitmap of one pixel stretched over box (left, top, width, height)."""
    info = struct.pack("<iiiHHIIiiII", 40, 1, 1, 1, 24, 0, 4, 0, 0, 0, 0)
    return wmr(0x0F43, 0x0020, 0x00CC, 0, 1, 1, 0, 0, box[3], box[2], box[1], box[0],
               raw=info + b"\x00\xc0\x00\x00")


# ---- An office suite's WMF --------------------------------------------------

OFFICE_SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="240" height="120" viewBox="0 0 240 120">
  <rect x="0" y="0" width="240" height="120" fill="#ffffff"/>
  <rect x="8" y="8" width="80" height="60" fill="#0000ff" stroke="#000000" stroke-width="2"/>
  <ellipse cx="144" cy="38" rx="40" ry="30" fill="#ff0000"/>
  <polygon points="200,8 232,68 168,68" fill="#00a000"/>
  <text x="8" y="100" font-family="Liberation Sans" font-size="20" fill="#000000">现金 Cash &amp; &lt;1&gt; é</text>
</svg>
"""


def png(width, height, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


OFFICE_PICTURE_SVG = """<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" \
width="192" height="96" viewBox="0 0 192 96">
  <rect x="0" y="0" width="192" height="96" fill="#ffffff"/>
  <rect x="8" y="8" width="80" height="80" fill="#0000ff"/>
  <image x="104" y="8" width="80" height="80" xlink:href="data:image/png;base64,%s"/>
</svg>
""" % base64.b64encode(png(16, 16, (0, 160, 0))).decode()


def office_converted(svg_path, kind):
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, HOME=folder)
        subprocess.run(["soffice", "--headless", "--convert-to", kind, "--outdir", folder, svg_path],
                       check=True, env=env, stdout=subprocess.DEVNULL)
        name = os.path.splitext(os.path.basename(svg_path))[0] + "." + kind
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()


# ---- Files -----------------------------------------------------------------

def write(folder, name, data):
    os.makedirs(os.path.join(ROOT, folder), exist_ok=True)
    with open(os.path.join(ROOT, folder, name), "wb") as f:
        f.write(data)


def main():
    shapes = emf(emf_shapes(), 3)
    write("metafile_emf", "shapes.emf", shapes)
    write("metafile_emf", "text_polygon.emf", emf(emf_polygon() + emf_shapes() + emf_text("Cash 123"), 5))
    write("metafile_emf", "record_past_end.emf", shapes[:-20] + struct.pack("<5I", 14, 4000, 0, 16, 20))
    write("metafile_emf", "no_eof.emf", shapes[:-20])
    write("metafile_emf", "truncated.emf", shapes[:120])
    write("metafile_emf", "frame_too_large.emf", emf(emf_shapes(), 3, frame=(0, 0, 2 ** 30, 2540)))
    write("metafile_emf", "header_past_end.emf", shapes[:96])
    write("metafile_emf", "description_past_end.emf",
          shapes[:60] + struct.pack("<II", 0, len(shapes) + 16) + shapes[68:])
    write("metafile_emf", "saved_states_deep.emf", emf(emf_shapes() + emf_saved_states(300), 3))
    # Too costly to draw, each beside the same drawing made cheap: filling
    # the frame, the rasterizer's rows or glyphs too often, or declaring a
    # bitmap of too many pixels.
    def rectangles(box):
        return emf(emf_shapes() + [emr(43, struct.pack("<4i", *box))] * 2000, 3)
    write("metafile_emf", "fills_frame_often.emf", rectangles((0, 0, 192, 96)))
    write("metafile_emf", "fills_corner_often.emf", rectangles((8, 8, 16, 16)))
    write("metafile_emf", "wide_pen_lines.emf", emf(emf_shapes() + emf_wide_lines(96, 3000), 3))
    write("metafile_emf", "thin_pen_lines.emf", emf(emf_shapes() + emf_wide_lines(1, 3000), 3))
    write("metafile_emf", "zigzag_polygon.emf", emf(emf_shapes() + [emf_zigzag(2000, 80)], 3))
    write("metafile_emf", "zigzag_polygon_flat.emf", emf(emf_shapes() + [emf_zigzag(2000, 2)], 3))
    for name, height in (("text_tall_font.emf", -96), ("text_lines.emf", -16)):
        text = emf_text("Cash 123.45 ", height)
        write("metafile_emf", name, emf(emf_shapes() + text + [text[-1]] * 59, 5))
    write("metafile_emf", "bitmap_declared_huge.emf", emf(emf_shapes() + [emf_bitmap(30000)], 3))
    write("metafile_emf", "bitmap_small.emf", emf(emf_shapes() + [emf_bitmap(8)], 3))
    # Too costly to draw for what it fills: bitmaps of a pixel stretched
    # over the frame, gradients filling it, and rectangles and gradients
    # that a text record's characters add to the converter's SVG; each
    # beside the same made small.
    for name, box in (("bitmaps_stretched_often.emf", (0, 0, 192, 96)), ("bitmaps_stretched_small.emf", (8, 8, 8, 8))):
        write("metafile_emf", name, emf(emf_shapes() + [emf_stretched_bitmap(box)] * 300, 3))
    for name, box in (("gradients_fill_frame.emf", (0, 0, 192, 96)), ("gradients_fill_corner.emf", (8, 8, 16, 16))):
        write("metafile_emf", name, emf(emf_shapes() + [emf_gradient(box)] * 300, 3))
    injected = ("]]></text><defs><radialGradient id='g' cx='0.5' cy='0.5' r='0.5'><stop offset='0' stop-color='lime'/>"
                "<stop offset='1' stop-color='lime'/></radialGradient></defs>%s<text><![CDATA[")
    rectangles = "<rect width='192' height='96' fill='url(#g)' opacity='0.5'/>" * 300
    write("metafile_emf", "text_gradient_rects.emf", emf(emf_shapes() + emf_text(injected % rectangles, -1), 5))
    # Cheap to draw at a page's size, too costly at a poster's: rectangles
    # over the frame with neither brush nor pen.
    write("metafile_emf", "outlines_frame_often.emf",
          emf([emf_select(NULL_BRUSH)] + [emr(43, struct.pack("<4i", 0, 0, 192, 96))] * 1000 + emf_shapes(), 3))
    write("metafile_emf", "text_link.emf", emf(emf_shapes() + emf_text("]]></text>%s<text><![CDATA[" % LINKED_PICTURE), 5))
    write("metafile_emf", "text_nested_link.emf",
          emf(emf_shapes() + emf_text("]]></text>%s<text><![CDATA[" % NESTED_LINK), 5))
    write("metafile_emf", "text_ansi_link.emf",
          emf(emf_shapes() + emf_text("Cash")[:-1] + [emf_text_ansi("]]></text>%s<text><![CDATA[" % LINKED_PICTURE)], 5))
    # A face that would end its attribute and the text element.
    write("metafile_emf", "face_markup.emf",
          emf(emf_shapes() + emf_text("Cash", face='"/><rect width="99" height="99"'), 5))

    twips = 15  # 1440 units an inch
    write("metafile_wmf", "shapes_placeable.wmf",
          placeable(0, 0, 192 * twips, 96 * twips, 1440) + wmf(wmf_shapes(twips), 2))
    write("metafile_wmf", "shapes_plain.wmf", wmf(wmf_shapes(1), 2))
    write("metafile_wmf", "text_placeable.wmf",
          placeable(0, 0, 192, 96, 96) + wmf(wmf_shapes(1) + wmf_text(1, "Cash 123"), 3))
    plain = wmf(wmf_shapes(1), 2)
    write("metafile_wmf", "record_past_end.wmf", plain[:-6] + struct.pack("<IH", 900, 0x041B))
    write("metafile_wmf", "no_units_per_inch.wmf", placeable(0, 0, 192, 96, 0) + plain)
    write("metafile_wmf", "largest_record_huge.wmf", wmf(wmf_shapes(1), 2, largest=0x6B000000))
    write("metafile_wmf", "saved_states_deep.wmf", wmf(wmf_shapes(1) + [wmr(0x001E)] * 300, 2))
    write("metafile_wmf", "fills_frame_often.wmf", wmf(wmf_shapes(1) + [wmr(0x041B, 96, 192, 0, 0)] * 2000, 2))
    write("metafile_wmf", "fills_corner_often.wmf", wmf(wmf_shapes(1) + [wmr(0x041B, 16, 16, 8, 8)] * 2000, 2))
    for name, box in (("bitmaps_stretched_often.wmf", (0, 0, 192, 96)), ("bitmaps_stretched_small.wmf", (8, 8, 8, 8))):
        write("metafile_wmf", name, wmf(wmf_shapes(1) + [wmf_stretched_bitmap(box)] * 300, 2))
    write("metafile_wmf", "text_long.wmf", placeable(0, 0, 192, 96, 96) + wmf(wmf_shapes(1) + wmf_text(1, "Cash " * 60), 3))
    write("metafile_wmf", "text_link.wmf",
          placeable(0, 0, 192, 96, 96) + wmf(wmf_shapes(1) + wmf_text(1, "</text>%s<text>" % LINKED_PICTURE), 3))
    write("metafile_wmf", "text_nested_link.wmf",
          placeable(0, 0, 192, 96, 96) + wmf(wmf_shapes(1) + wmf_text(1, "</text>%s<text>" % NESTED_LINK), 3))

    write("metafile_wmf", "office_drawing.svg", OFFICE_SVG.encode("utf-8"))
    write("metafile_emf", "office_picture.svg", OFFICE_PICTURE_SVG.encode("ascii"))
    if "--office" in sys.argv:
        made = office_converted(os.path.join(ROOT, "metafile_wmf", "office_drawing.svg"), "wmf")
        write("metafile_wmf", "office_placeable.wmf", made)
        write("metafile_wmf", "office_plain.wmf", made[22:])
        write("metafile_emf", "office_picture.emf",
              office_converted(os.path.join(ROOT, "metafile_emf", "office_picture.svg"), "emf"))


if __name__ == "__main__":
    main()
