"""Screenshots of a private X server as PNG files, with nothing but xwd and
the standard library."""

import struct
import subprocess
import zlib


def _png(width, height, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def grab(env, window="root"):
    """What the window shows (the whole screen by default): width, height
    and rows of red, green and blue bytes."""
    argv = ["xwd", "-silent"] + (["-root"] if window == "root" else ["-id", window, "-frame"])
    xwd = subprocess.run(argv, env=env, capture_output=True, timeout=10, check=True).stdout
    fields = struct.unpack(">25I", xwd[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    bits_per_pixel, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
    byte_order = fields[7]
    if bits_per_pixel not in (24, 32):
        raise ValueError(f"xwd gave {bits_per_pixel} bits a pixel")
    step = bits_per_pixel // 8
    pixels = xwd[header_size + 12 * ncolors:]
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        # TrueColor: blue, green, red (and a pad byte) with the least
        # significant byte first, the other way round otherwise.
        red, green, blue = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
        row = bytearray(width * 3)
        row[0::3], row[1::3], row[2::3] = line[red::step], line[green::step], line[blue::step]
        rows.append(bytes(row))
    return width, height, rows


def save(env, path, window="root"):
    """Writes what the window shows (the whole screen by default) to path."""
    with open(path, "wb") as f:
        f.write(_png(*grab(env, window)))
