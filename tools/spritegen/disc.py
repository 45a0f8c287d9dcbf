#!/usr/bin/env python3
"""Writes content/sprites/disc.png: a white disc with a soft edge, tinted by the Image that
shows it (the blade's floating stick, its base and knob). Usage: python3 tools/spritegen/disc.py"""
import math
import pathlib
import struct
import zlib

SIZE = 128
EDGE = 1.5  # pixels of fade at the rim, so the disc stays round when scaled


def disc_rows():
    c = (SIZE - 1) / 2
    r = SIZE / 2 - 1
    for y in range(SIZE):
        row = bytearray([0])  # no filter
        for x in range(SIZE):
            d = math.hypot(x - c, y - c)
            a = max(0.0, min(1.0, (r - d) / EDGE + 0.5))
            row += bytes([255, 255, 255, round(a * 255)])
        yield bytes(row)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    out = pathlib.Path(__file__).resolve().parents[2] / "content" / "sprites" / "disc.png"
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(disc_rows()), 9))
    png += chunk(b"IEND", b"")
    out.write_bytes(png)
    print(f"wrote {out.relative_to(out.parents[2])} ({len(png)} bytes)")


if __name__ == "__main__":
    main()
