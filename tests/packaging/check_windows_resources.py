"""The Windows resources, compiled as a MinGW build compiles them.

    check_windows_resources.py RC_FILE C_PREPROCESSOR

Compiles the script with x86_64-w64-mingw32-windres into a .res file and
reads that file back: the version block (numbers, the one string table and
its entries, the translation) and the icon, whose images must be those of
vorlix-timer.ico. Without MinGW's gcc, windres gets the given C preprocessor.
Exits 77 (skipped) when windres is not installed.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

from checks import SKIP, Checks
WINDRES = "x86_64-w64-mingw32-windres"
RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16

STRINGS = {
    "ProductName": "Vorlix Timer_104",
    "InternalName": "Vorlix Timer_104",
    "OriginalFilename": "Vorlix Timer_104.exe",
    "FileVersion": "1.00",
    "ProductVersion": "1.00",
}


def align(pos):
    return (pos + 3) & ~3


def res_id(data, pos):
    """A resource type or name: 0xFFFF and a number, or a zero-ended UTF-16 name."""
    if struct.unpack_from("<H", data, pos)[0] == 0xFFFF:
        return struct.unpack_from("<H", data, pos + 2)[0], pos + 4
    end = pos
    while struct.unpack_from("<H", data, end)[0]:
        end += 2
    return data[pos:end].decode("utf-16-le"), end + 2


def resources(data):
    """{(type, name): data} of a .res file, skipping its empty leading entry."""
    found, pos = {}, 0
    while pos < len(data):
        size, header = struct.unpack_from("<II", data, pos)
        kind, at = res_id(data, pos + 8)
        name, _ = res_id(data, at)
        if size:
            found[(kind, name)] = data[pos + header:pos + header + size]
        pos = align(pos + header + size)
    return found


def version_node(data, pos):
    """One node of VS_VERSIONINFO: (key, value bytes, children, end)."""
    length, value_length, text = struct.unpack_from("<HHH", data, pos)
    end = pos + length
    key_end = pos + 6
    while struct.unpack_from("<H", data, key_end)[0]:
        key_end += 2
    key = data[pos + 6:key_end].decode("utf-16-le")
    value_at = align(key_end + 2)
    value = data[value_at:value_at + (value_length * 2 if text else value_length)]
    children, at = [], align(value_at + len(value))
    while at < end:
        child = version_node(data, at)
        children.append(child)
        at = align(child[3])
    return key, value, children, end


def main():
    rc, preprocessor = sys.argv[1:3]
    if not shutil.which(WINDRES):
        print(WINDRES, "is not installed (binutils-mingw-w64-x86-64)")
        return SKIP
    check = Checks()

    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "vorlix-timer.res")
        argv = [WINDRES, rc, "-O", "res", "-o", out]
        if not shutil.which("x86_64-w64-mingw32-gcc"):
            argv += [f"--preprocessor={preprocessor}"] + [
                f"--preprocessor-arg={arg}" for arg in ("-E", "-xc", "-DRC_INVOKED")]
        subprocess.run(argv, check=True)
        with open(out, "rb") as f:
            found = resources(f.read())

    versions = [data for (kind, _), data in found.items() if kind == RT_VERSION]
    check(len(versions) == 1, f"{len(versions)} version resources")
    if versions:
        key, fixed, blocks, _ = version_node(versions[0], 0)
        check(key == "VS_VERSION_INFO", f"version resource keyed {key!r}")
        signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
        check(signature == 0xFEEF04BD, "no VS_FIXEDFILEINFO")
        check((file_ms, file_ls) == (0x00010000, 0), f"FILEVERSION {file_ms:#x},{file_ls:#x}")
        check((product_ms, product_ls) == (0x00010000, 0), f"PRODUCTVERSION {product_ms:#x},{product_ls:#x}")
        blocks = {block[0]: block for block in blocks}
        check(sorted(blocks) == ["StringFileInfo", "VarFileInfo"], f"blocks {sorted(blocks)}")
        if "StringFileInfo" in blocks:
            tables = {table[0]: table for table in blocks["StringFileInfo"][2]}
            check(list(tables) == ["040904b0"], f"string tables {list(tables)}")
            if "040904b0" in tables:
                strings = {entry[0]: entry[1].decode("utf-16-le").rstrip("\0")
                           for entry in tables["040904b0"][2]}
                check(strings == STRINGS, f"strings {strings}")
        if "VarFileInfo" in blocks:
            variables = {var[0]: var[1] for var in blocks["VarFileInfo"][2]}
            check(variables == {"Translation": struct.pack("<HH", 0x409, 1200)},
                  f"VarFileInfo {variables}")

    groups = [data for (kind, _), data in found.items() if kind == RT_GROUP_ICON]
    check(len(groups) == 1, f"{len(groups)} icon groups")
    if groups:
        with open(os.path.join(os.path.dirname(rc), "vorlix-timer.ico"), "rb") as f:
            ico = f.read()
        count = struct.unpack_from("<H", ico, 4)[0]
        check(struct.unpack_from("<H", groups[0], 4)[0] == count, "the icon group's image count")
        for i in range(min(count, struct.unpack_from("<H", groups[0], 4)[0])):
            w, h, colours, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
            entry = struct.unpack_from("<BBBBHHIH", groups[0], 6 + 14 * i)
            check(entry[:7] == (w, h, colours, 0, planes, bits, size), f"icon group entry {i + 1}")
            check(found.get((RT_ICON, entry[7])) == ico[offset:offset + size],
                  f"icon image {i + 1} is not the .ico's")
    return check.status


if __name__ == "__main__":
    sys.exit(main())
