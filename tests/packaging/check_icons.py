"""The committed icon files against their source and against each other.

    check_icons.py ASSETS_DIR

1. assets/make_icons.py, run again, makes the same pictures as the committed
   files, so nobody edits a generated file by hand or forgets to regenerate.
2. vorlix-timer.ico holds exactly the three images Windows needs, and the
   two 16-colour ones, read back by icoutils' icotool, are the PNGs that Qt
   and the icon theme get.
3. The scalable SVG paints the same 32x32 picture as the PNG.

Exits 77 (skipped) when everything it could check passed but icotool is
missing.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

from checks import SKIP, Checks


def png_pixels(path):
    """(width, height, rows of (r, g, b, a)) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace}")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x:x + channels]) + ((255,) if channels == 3 else ())
                     for x in range(0, stride, channels)])
        previous = line
    # Every fully transparent pixel is the same, whatever colour it hides.
    return [[p if p[3] else (0, 0, 0, 0) for p in row] for row in rows]


def svg_pixels(path, size):
    """Paints the SVG's rectangles, in order, on a transparent size x size grid."""
    grid = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for element in ET.parse(path).getroot().iter():
        tag = element.tag.rsplit("}", 1)[-1]
        if tag in ("svg", "title"):
            continue
        if tag != "rect":
            raise ValueError(f"{path}: unexpected <{tag}>")
        x, y = int(element.get("x", 0)), int(element.get("y", 0))
        w, h = int(element.get("width")), int(element.get("height"))
        fill = element.get("fill").lstrip("#")
        colour = tuple(int(fill[i:i + 2], 16) for i in (0, 2, 4)) + (255,)
        for row in range(y, y + h):
            for col in range(x, x + w):
                grid[row][col] = colour
    return grid


def ico_directory(path):
    """(width, height, colours, bits per pixel) of each image, from both the
    directory entry and the image's own bitmap header, which must agree."""
    with open(path, "rb") as f:
        data = f.read()
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    if (reserved, kind) != (0, 1):
        raise ValueError(f"{path}: not an icon file")
    images = []
    for i in range(count):
        w, h, colours, _, planes, bits, size, offset = struct.unpack(
            "<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        hsize, bw, bh, bplanes, bbits = struct.unpack("<IiiHH", data[offset:offset + 16])
        if (hsize, bw, bh, bplanes, bbits) != (40, w, 2 * h, 1, bits) or planes != 1:
            raise ValueError(f"{path}: image {i + 1}: bitmap header disagrees with the directory")
        images.append((w, h, colours, bits))
    return images


def main():
    assets = sys.argv[1]
    icons = os.path.join(assets, "icons")
    check = Checks()

    with tempfile.TemporaryDirectory() as tmp:
        fresh = os.path.join(tmp, "fresh")
        subprocess.run([sys.executable, "-B", os.path.join(assets, "make_icons.py"), fresh], check=True)
        for name in ("vorlix-timer.ico", "icons/vorlix-timer.svg"):
            with open(os.path.join(assets, name), "rb") as a, open(os.path.join(fresh, name), "rb") as b:
                check(a.read() == b.read(), f"{name} differs from what assets/make_icons.py makes")
        for name in ("icons/vorlix-timer-16.png", "icons/vorlix-timer-32.png"):
            check(png_pixels(os.path.join(assets, name)) == png_pixels(os.path.join(fresh, name)),
                  f"{name} differs from what assets/make_icons.py makes")

        ico = os.path.join(assets, "vorlix-timer.ico")
        images = ico_directory(ico)
        check(images == [(32, 32, 16, 4), (32, 32, 2, 1), (16, 16, 16, 4)],
              f"vorlix-timer.ico holds {images}, not 32x32 16 colours, 32x32 2 colours, 16x16 16 colours")

        panel = png_pixels(os.path.join(icons, "vorlix-timer-32.png"))
        check(svg_pixels(os.path.join(icons, "vorlix-timer.svg"), 32) == panel,
              "vorlix-timer.svg does not paint the picture of vorlix-timer-32.png")

        if not shutil.which("icotool"):
            print("icotool (icoutils) is not installed: the .ico's pictures were not read back")
            return 1 if check.failures else SKIP
        out = os.path.join(tmp, "extracted")
        os.mkdir(out)
        subprocess.run(["icotool", "-x", "-o", out, ico], check=True)
        extracted = {name.split("_")[-2]: os.path.join(out, name) for name in os.listdir(out)}
        check(sorted(extracted) == ["1", "2", "3"], f"icotool found images {sorted(extracted)}")
        if "1" in extracted and "3" in extracted:
            check(png_pixels(extracted["1"]) == panel,
                  "the .ico's 32x32 16-colour image is not vorlix-timer-32.png")
            check(png_pixels(extracted["3"]) == png_pixels(os.path.join(icons, "vorlix-timer-16.png")),
                  "the .ico's 16x16 image is not vorlix-timer-16.png")
        if "2" in extracted:
            colours = {p for row in png_pixels(extracted["2"]) for p in row}
            check(colours == {(0, 0, 0, 0), (0, 0, 0, 255), (255, 255, 255, 255)},
                  f"the .ico's 2-colour image is not black and white on clear: {sorted(colours)}")
    return check.status


if __name__ == "__main__":
    sys.exit(main())
