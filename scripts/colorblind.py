#!/usr/bin/env python3
"""Shows a screenshot as people with the three dichromacies see it: the
picture, then protanopia, deuteranopia and tritanopia side by side, each the
picture through the Machado, Oliveira and Fernandes (2009) matrix of full
severity, applied in linear RGB. Needs only the standard library.

  colorblind.py IN.png OUT.png
"""
import struct
import sys
import zlib

MATRICES = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
}


def read_png(path):
    d = open(path, "rb").read()
    assert d[:8] == b"\x89PNG\r\n\x1a\n", path + ": not a PNG"
    i, idat = 8, b""
    while i < len(d):
        n, t = struct.unpack(">I4s", d[i:i + 8])
        c = d[i + 8:i + 8 + n]
        i += 12 + n
        if t == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", c[:10])
            assert depth == 8 and ctype in (2, 6), "8-bit RGB or RGBA only"
            ch = 3 if ctype == 2 else 4
        elif t == b"IDAT":
            idat += c
    raw = zlib.decompress(idat)
    stride = w * ch
    rows, prev, p = [], bytearray(stride), 0
    for _ in range(h):
        f = raw[p]
        line = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - ch] if x >= ch else 0
            b = prev[x]
            c = prev[x - ch] if x >= ch else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                pp = a + b - c
                pa, pb, pc = abs(pp - a), abs(pp - b), abs(pp - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[k] for x in range(w) for k in (x * ch, x * ch + 1, x * ch + 2)))
        prev = line
    return w, h, rows


def write_png(path, w, h, rows):
    raw = b"".join(b"\x00" + r for r in rows)
    def chunk(t, c):
        return struct.pack(">I", len(c)) + t + c + struct.pack(">I", zlib.crc32(t + c) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


TO_LINEAR = [((v / 255) / 12.92 if v / 255 <= 0.04045 else ((v / 255 + 0.055) / 1.055) ** 2.4) for v in range(256)]


def to_srgb(c):
    c = min(1.0, max(0.0, c))
    c = 12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
    return int(round(c * 255))


def simulate(rows, m):
    cache, out = {}, []
    for r in rows:
        line = bytearray(len(r))
        for i in range(0, len(r), 3):
            key = r[i:i + 3]
            v = cache.get(key)
            if v is None:
                l = [TO_LINEAR[k] for k in key]
                v = bytes(to_srgb(sum(m[j][k] * l[k] for k in range(3))) for j in range(3))
                cache[key] = v
            line[i:i + 3] = v
        out.append(bytes(line))
    return out


def main():
    w, h, rows = read_png(sys.argv[1])
    panels = [rows] + [simulate(rows, m) for m in MATRICES.values()]
    gap = b"\xff\xff\xff" * 8
    write_png(sys.argv[2], w * 4 + 8 * 3, h, [gap.join(p[y] for p in panels) for y in range(h)])


if __name__ == "__main__":
    main()
