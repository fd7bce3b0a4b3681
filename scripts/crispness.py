#!/usr/bin/env python3
"""Puts the same crop of two screenshots side by side, each scaled up with
nearest neighbour so single pixels show. With FACTOR, the second picture is
first scaled up by FACTOR with bilinear filtering, as a browser shows a
drawing buffer smaller than its canvas. Needs only the standard library.

  crispness.py OUT.png SCALE X,Y,W,H A.png B.png [FACTOR]

X, Y, W, H are in A's pixels (and in B's after its FACTOR)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from colorblind import read_png, write_png  # noqa: E402


def crop(rows, x, y, w, h):
    return [r[x * 3:(x + w) * 3] for r in rows[y:y + h]]


def crop_scaled(rows, src_w, src_h, factor, x, y, w, h):
    """The crop of the picture scaled by `factor`, bilinear, pixel centres aligned."""
    out = []
    for oy in range(y, y + h):
        sy = min(max((oy + 0.5) / factor - 0.5, 0), src_h - 1)
        y0 = int(sy)
        y1, fy = min(y0 + 1, src_h - 1), sy - int(sy)
        line = bytearray()
        for ox in range(x, x + w):
            sx = min(max((ox + 0.5) / factor - 0.5, 0), src_w - 1)
            x0 = int(sx)
            x1, fx = min(x0 + 1, src_w - 1), sx - int(sx)
            for k in range(3):
                a = rows[y0][x0 * 3 + k] * (1 - fx) + rows[y0][x1 * 3 + k] * fx
                b = rows[y1][x0 * 3 + k] * (1 - fx) + rows[y1][x1 * 3 + k] * fx
                line.append(int(round(a * (1 - fy) + b * fy)))
        out.append(bytes(line))
    return out


def nearest(rows, s):
    out = []
    for r in rows:
        line = b"".join(r[i:i + 3] * s for i in range(0, len(r), 3))
        out.extend([line] * s)
    return out


def main():
    if len(sys.argv) not in (6, 7):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    out, scale = sys.argv[1], int(sys.argv[2])
    x, y, w, h = (int(v) for v in sys.argv[3].split(","))
    _, _, a = read_png(sys.argv[4])
    bw, bh, b = read_png(sys.argv[5])
    left = crop(a, x, y, w, h)
    if len(sys.argv) == 7:
        right = crop_scaled(b, bw, bh, float(sys.argv[6]), x, y, w, h)
    else:
        right = crop(b, x, y, w, h)
    left, right = nearest(left, scale), nearest(right, scale)
    gap = b"\x80\x80\x80" * 8
    write_png(out, w * scale * 2 + 8, h * scale, [l + gap + r for l, r in zip(left, right)])


if __name__ == "__main__":
    main()
