#!/usr/bin/env python3
"""Draws the Twinfold icon: two overlapping folders, the front one carrying a
pair of opposed arrows. Writes twinfold.ico (16, 32 and 48 px as bitmaps,
256 px as PNG, the usual layout since Windows Vista) and twinfold-<size>.png
for the Linux launcher, all into the folder given (default: this script's).

Python 3 standard library only. The build does not run it: after a change
to the drawing, run it here and commit the files it writes with it.
"""

import os
import struct
import sys
import zlib

SIZES = (16, 32, 48, 256)

# Shapes in a unit square, y downwards. A folder is a body and a tab.
BACK = ((0.04, 0.14, 0.70, 0.66, 0.06), (0.04, 0.06, 0.32, 0.20, 0.04))
FRONT = ((0.28, 0.42, 0.96, 0.94, 0.06), (0.28, 0.34, 0.56, 0.48, 0.04))
ARROWS = (
    # Right, on the upper half of the front folder's body.
    ((0.38, 0.575), (0.72, 0.575), (0.72, 0.52), (0.88, 0.62), (0.72, 0.72),
     (0.72, 0.665), (0.38, 0.665)),
    # Left, below it.
    ((0.86, 0.755), (0.52, 0.755), (0.52, 0.70), (0.36, 0.80), (0.52, 0.90),
     (0.52, 0.845), (0.86, 0.845)),
)
EDGE = 0.035  # width of the dark rim that keeps the folders apart

BACK_FILL = (0x2E, 0x6C, 0xB4)
BACK_RIM = (0x17, 0x36, 0x5C)
FRONT_FILL = (0xF2, 0xAE, 0x2E)
FRONT_RIM = (0x7A, 0x4E, 0x08)
ARROW_FILL = (0xFF, 0xFF, 0xFF)


def in_rounded(box, x, y, grow=0.0):
    x0, y0, x1, y1, r = box
    x0, y0, x1, y1, r = x0 - grow, y0 - grow, x1 + grow, y1 + grow, r + grow
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    dx = max(x0 + r - x, 0.0, x - (x1 - r))
    dy = max(y0 + r - y, 0.0, y - (y1 - r))
    return dx * dx + dy * dy <= r * r


def in_folder(folder, x, y, grow=0.0):
    return any(in_rounded(part, x, y, grow) for part in folder)


def in_polygon(points, x, y):
    inside = False
    for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
        if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
            inside = not inside
    return inside


def colour_at(x, y):
    """The topmost layer's colour at a point, or None where it is clear."""
    if any(in_polygon(arrow, x, y) for arrow in ARROWS):
        return ARROW_FILL
    if in_folder(FRONT, x, y):
        return FRONT_FILL
    if in_folder(FRONT, x, y, EDGE):
        return FRONT_RIM
    if in_folder(BACK, x, y):
        return BACK_FILL
    if in_folder(BACK, x, y, EDGE):
        return BACK_RIM
    return None


def render(size):
    """Rows of (r, g, b, a) pixels, each the mean of a grid of samples."""
    grid = 4 if size > 64 else 8
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = hits = 0
            for sy in range(grid):
                for sx in range(grid):
                    c = colour_at((px + (sx + 0.5) / grid) / size,
                                  (py + (sy + 0.5) / grid) / size)
                    if c:
                        r, g, b, hits = r + c[0], g + c[1], b + c[2], hits + 1
            if hits:
                row.append((r // hits, g // hits, b // hits,
                            hits * 255 // (grid * grid)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(
            ">I", zlib.crc32(body))

    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(rows):
    """An icon bitmap: 32-bit BGRA bottom-up, then the 1-bit AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0,
                         0, 0, 0)
    pixels = b"".join(
        bytes(v for r, g, b, a in row for v in (b, g, r, a))
        for row in reversed(rows))
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + pixels + bytes(mask)


def ico(images):
    """images: (size, encoded image) pairs, smallest first."""
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = len(head) + 16 * len(images)
    entries = b""
    for size, data in images:
        side = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data),
                               offset)
        offset += len(data)
    return head + entries + b"".join(data for _, data in images)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(
        os.path.abspath(__file__))
    images = []
    for size in SIZES:
        rows = render(size)
        encoded = png(rows)
        with open(os.path.join(out, "twinfold-%d.png" % size), "wb") as f:
            f.write(encoded)
        images.append((size, encoded if size >= 256 else dib(rows)))
    with open(os.path.join(out, "twinfold.ico"), "wb") as f:
        f.write(ico(images))


if __name__ == "__main__":
    main()
