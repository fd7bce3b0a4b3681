#!/usr/bin/env python3
"""Puts two screenshots side by side for the look notes: each cropped to the
same box, shrunk by a whole factor (the mean of each square of pixels) and
written as one PNG with a thin white gap, filtered row by row so the file
stays small. Needs only the standard library.

  pngpair.py BEFORE.png AFTER.png OUT.png [X Y W H] [--shrink N]

X Y W H is the box in the pictures' own pixels (default: all of it); N the
factor (default 1). With one input (AFTER given as -) it crops and shrinks
that one alone.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from colorblind import read_png  # noqa: E402

GAP = 8


def crop_shrink(rows, box, n):
    x, y, w, h = box
    w, h = w // n * n, h // n * n
    out = []
    for ry in range(y, y + h, n):
        band = [rows[ry + k] for k in range(n)]
        line = bytearray()
        for rx in range(x, x + w, n):
            for c in range(3):
                s = 0
                for r in band:
                    for k in range(n):
                        s += r[3 * (rx + k) + c]
                line.append((s + n * n // 2) // (n * n))
        out.append(bytes(line))
    return w // n, h // n, out


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def filtered(rows):
    # Per row the filter whose output sums smallest (signed), as encoders do.
    prev, raw = bytes(len(rows[0])), bytearray()
    for r in rows:
        left = bytes(3) + r[:-3]
        upleft = bytes(3) + prev[:-3]
        cand = [
            (0, r),
            (1, bytes((v - a) & 255 for v, a in zip(r, left))),
            (2, bytes((v - b) & 255 for v, b in zip(r, prev))),
            (4, bytes((v - paeth(a, b, c)) & 255 for v, a, b, c in zip(r, left, prev, upleft))),
        ]
        f, data = min(cand, key=lambda fc: sum(v if v < 128 else 256 - v for v in fc[1]))
        raw.append(f)
        raw += data
        prev = r
    return bytes(raw)


def write_png(path, w, h, rows):
    def chunk(t, c):
        return struct.pack(">I", len(c)) + t + c + struct.pack(">I", zlib.crc32(t + c) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(filtered(rows), 9)) + chunk(b"IEND", b""))


def main(argv):
    n = 1
    if "--shrink" in argv:
        i = argv.index("--shrink")
        n = int(argv[i + 1])
        del argv[i:i + 2]
    if len(argv) not in (3, 7) or n < 1:
        sys.exit(__doc__)
    pictures = [read_png(p) for p in argv[:2] if p != "-"]
    w0, h0 = pictures[0][0], pictures[0][1]
    box = tuple(int(v) for v in argv[3:7]) if len(argv) == 7 else (0, 0, w0, h0)
    for w, h, _ in pictures:
        if box[0] < 0 or box[1] < 0 or box[0] + box[2] > w or box[1] + box[3] > h:
            sys.exit(f"box {box} is outside a {w}x{h} picture")
    parts = [crop_shrink(rows, box, n) for _, _, rows in pictures]
    w, h = parts[0][0], parts[0][1]
    gap = bytes([255] * 3 * GAP)
    rows = [gap.join(p[2][y] for p in parts) for y in range(h)]
    write_png(argv[2], w * len(parts) + GAP * (len(parts) - 1), h, rows)


if __name__ == "__main__":
    main(sys.argv[1:])
