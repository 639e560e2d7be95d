#!/usr/bin/env python3
"""make_ico.py OUT.ico IN.png... — packs PNG images into one Windows icon file (PNG entries,
as Windows Vista and later read them), for the programs' icon resource."""
import struct
import sys


def main():
    out, pngs = sys.argv[1], sys.argv[2:]
    images = [open(p, "rb").read() for p in pngs]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for img in images:
        width, height = struct.unpack(">II", img[16:24])  # from the IHDR chunk
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
        data += img
    with open(out, "wb") as f:
        f.write(header + entries + data)


if __name__ == "__main__":
    main()
