#!/usr/bin/env python3
"""Draws the program's icon and writes every file made from it.

The pictures are the pixel grids below, in the 16 colours of the classic
Windows palette, so the .ico stays small and looks the same everywhere:

  - 32x32, 16 colours: the name panel (grey, dark-red frame, blue lettering)
    above two dark-blue handles with red leads, on green;
  - 32x32, 2 colours and 16x16, 16 colours: a small white window with a title
    bar and a drop shadow. The 16x16 one is what title bars show.

Writes, beside this script unless a folder is given:
  vorlix-timer.ico               the three images, for the Windows executable
  icons/vorlix-timer-16.png      16x16 picture, for Qt and the hicolor theme
  icons/vorlix-timer-32.png      32x32 colour picture, likewise
  icons/vorlix-timer.svg         the 32x32 colour picture as vector squares

Needs nothing but Python 3's standard library (Debian: python3); icoutils'
icotool -l is handy to look at the result. The build uses the committed files.
"""

import os
import struct
import sys
import zlib

PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, DARK_RED, GREEN, DARK_BLUE, GREY, DARK_GREY, RED, BLUE, WHITE = 0, 1, 2, 4, 7, 8, 9, 12, 15
CLEAR = None  # a transparent pixel

# Capitals five pixels high for the name panel; M needs five columns to read.
FONT = {
    'V': ["X.X", "X.X", "X.X", "X.X", ".X."],
    'O': ["XXX", "X.X", "X.X", "X.X", "XXX"],
    'R': ["XX.", "X.X", "XX.", "X.X", "X.X"],
    'L': ["X..", "X..", "X..", "X..", "XXX"],
    'I': ["XXX", ".X.", ".X.", ".X.", "XXX"],
    'X': ["X.X", "X.X", ".X.", "X.X", "X.X"],
    'T': ["XXX", ".X.", ".X.", ".X.", ".X."],
    'M': ["X...X", "XX.XX", "X.X.X", "X...X", "X...X"],
    'E': ["XXX", "X..", "XX.", "X..", "XXX"],
}


def grid(size, fill):
    return [[fill] * size for _ in range(size)]


def rect(img, x0, y0, x1, y1, colour):
    """Fills the inclusive rectangle x0..x1, y0..y1."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = colour


def text(img, x, y, word, colour):
    for letter in word:
        for dy, row in enumerate(FONT[letter]):
            for dx, cell in enumerate(row):
                if cell == 'X':
                    img[y + dy][x + dx] = colour
        x += len(FONT[letter][0]) + 1


def panel_picture():
    img = grid(32, GREEN)
    # The name panel: dark-red frame, a bevel, grey face, two lines of letters.
    rect(img, 1, 1, 30, 17, DARK_RED)
    rect(img, 2, 2, 29, 16, WHITE)
    rect(img, 3, 3, 29, 16, DARK_GREY)
    rect(img, 3, 3, 28, 15, GREY)
    text(img, 4, 4, "VORLIX", BLUE)
    text(img, 5, 10, "TIMER", BLUE)
    # Two handles, shaded as cylinders: lit left of centre, dark on the right.
    for x0, outward in ((5, -1), (21, +1)):
        rect(img, x0 + 1, 19, x0 + 4, 19, DARK_BLUE)
        rect(img, x0, 20, x0 + 5, 26, DARK_BLUE)
        rect(img, x0 + 1, 20, x0 + 1, 26, BLUE)
        rect(img, x0 + 5, 20, x0 + 5, 26, BLACK)
        rect(img, x0 + 1, 27, x0 + 4, 27, DARK_BLUE)
        img[27][x0 + 4] = BLACK
        # The lead leaves the bottom of the handle and bends outwards.
        centre = x0 + 2 if outward < 0 else x0 + 3
        img[28][centre] = RED
        img[29][centre] = RED
        img[30][centre + outward] = RED
        img[31][centre + 2 * outward] = RED
        img[31][centre + 3 * outward] = RED
    return img


def window_picture(size, frame, title, body, shadow):
    """A window with a title bar and a shadow below and to the right."""
    img = grid(size, CLEAR)
    if size == 32:
        left, top, right, bottom, bar, offset = 4, 6, 25, 24, 4, 2
    else:
        left, top, right, bottom, bar, offset = 1, 1, 12, 12, 2, 2
    rect(img, left + offset, top + offset, right + offset, bottom + offset, shadow)
    rect(img, left, top, right, bottom, frame)
    rect(img, left + 1, top + bar + 2, right - 1, bottom - 1, body)
    rect(img, left + 1, top + 1, right - 1, top + bar, title)
    if size == 32:
        # The system-menu box at the left end of the title bar.
        rect(img, left + 2, top + 2, left + 4, top + bar - 1, body)
    return img


# --- PNG -------------------------------------------------------------------

def png(img):
    size = len(img)
    raw = bytearray()
    for row in img:
        raw.append(0)  # no filter
        for cell in row:
            raw += bytes(PALETTE[cell] + (255,)) if cell is not None else b"\0\0\0\0"

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# --- ICO -------------------------------------------------------------------

def packed_rows(img, bits, index):
    """Bottom-up rows of `bits`-bit pixels, each padded to 4 bytes, as BMP wants."""
    out = bytearray()
    for row in reversed(img):
        value, count, line = 0, 0, bytearray()
        for cell in row:
            value = (value << bits) | index(cell)
            count += bits
            if count == 8:
                line.append(value)
                value, count = 0, 0
        line += bytes(-len(line) % 4)
        out += line
    return out


def ico_image(img, palette):
    """One icon image: BITMAPINFOHEADER, palette, colour bits, then the mask."""
    size = len(img)
    bits = 4 if len(palette) == 16 else 1
    lookup = {c: i for i, c in enumerate(palette)}
    colours = packed_rows(img, bits, lambda c: 0 if c is None else lookup[c])
    mask = packed_rows(img, 1, lambda c: 1 if c is None else 0)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0,
                         len(colours) + len(mask), 0, 0, 0, 0)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in (PALETTE[c] for c in palette))
    return len(palette), bits, header + table + colours + mask


def ico(images):
    """images: (picture, palette) pairs, in the order they go into the file."""
    entries = [(len(img),) + ico_image(img, palette) for img, palette in images]
    offset = 6 + 16 * len(entries)
    out = bytearray(struct.pack("<HHH", 0, 1, len(entries)))
    for size, colours, bits, data in entries:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, colours % 256, 0, 1, bits,
                           len(data), offset)
        offset += len(data)
    for *_, data in entries:
        out += data
    return bytes(out)


# --- SVG -------------------------------------------------------------------

def svg(img, title):
    """The commonest colour fills the square; every run of other pixels in a row
    becomes one square-edged rectangle on top."""
    size = len(img)
    cells = [cell for row in img for cell in row]
    ground = max(set(cells), key=cells.count)
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size * 4}" height="{size * 4}" '
        f'viewBox="0 0 {size} {size}" shape-rendering="crispEdges">',
        f'  <title>{title}</title>',
    ]
    if ground is not None:
        r, g, b = PALETTE[ground]
        lines.append(f'  <rect width="{size}" height="{size}" fill="#{r:02x}{g:02x}{b:02x}"/>')
    for y, row in enumerate(img):
        x = 0
        while x < size:
            end = x
            while end < size and row[end] == row[x]:
                end += 1
            if row[x] not in (None, ground):
                r, g, b = PALETTE[row[x]]
                lines.append(f'  <rect x="{x}" y="{y}" width="{end - x}" height="1" '
                             f'fill="#{r:02x}{g:02x}{b:02x}"/>')
            x = end
    lines.append('</svg>')
    return "\n".join(lines) + "\n"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)

    panel = panel_picture()
    mono = window_picture(32, BLACK, BLACK, WHITE, BLACK)
    small = window_picture(16, BLACK, DARK_BLUE, WHITE, DARK_GREY)
    files = {
        "vorlix-timer.ico": ico([(panel, list(range(16))), (mono, [BLACK, WHITE]),
                                 (small, list(range(16)))]),
        "icons/vorlix-timer-16.png": png(small),
        "icons/vorlix-timer-32.png": png(panel),
        "icons/vorlix-timer.svg": svg(panel, "Vorlix Timer_104").encode(),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
