#!/usr/bin/env python3
"""Draws data/toolkr.png, the program's icon: a printer with a coupon and its green lamp."""
import struct
import zlib
from pathlib import Path

SIZE = 128


def in_rounded(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x < x1 and y0 <= y < y1):
        return False
    cx = min(max(x, x0 + r), x1 - 1 - r)
    cy = min(max(y, y0 + r), y1 - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def pixel(x, y):
    c = (0, 0, 0, 0)
    if in_rounded(x, y, 4, 4, 124, 124, 22):
        c = (24, 62, 112, 255)  # tile
    if in_rounded(x, y, 36, 14, 92, 60, 4):
        c = (245, 245, 245, 255)  # paper going in
    if in_rounded(x, y, 16, 44, 112, 96, 10):
        c = (190, 196, 204, 255)  # printer body
    if in_rounded(x, y, 28, 84, 100, 92, 2):
        c = (60, 64, 70, 255)  # paper slot
    if in_rounded(x, y, 40, 88, 88, 120, 3):
        c = (255, 255, 255, 255)  # coupon
    for line in (96, 102, 108, 114):
        if 46 <= x < 82 and line <= y < line + 2 and y < 118:
            c = (120, 120, 120, 255)  # coupon lines
    if (x - 96) ** 2 + (y - 56) ** 2 <= 25:
        c = (40, 200, 70, 255)  # lamp
    return c


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


rows = b"".join(
    b"\x00" + bytes(v for x in range(SIZE) for v in pixel(x, y)) for y in range(SIZE))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
Path(__file__).resolve().parent.parent.joinpath("data", "toolkr.png").write_bytes(png)
