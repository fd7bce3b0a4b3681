#!/usr/bin/python3
"""Cuts fonts down to the characters the game can show, for the web download.

    subset-fonts.py --out DIR --scan DIR [--scan DIR ...] FONT.ttf [FONT.ttf ...]

Kept: printable ASCII (numbers, names, every English text) plus each non-ASCII
character found in the scanned code and asset files, so a new text that brings
one along is not cut. Hinting and the OpenType layout tables are dropped (the
renderer bakes distance fields and reads only the 'kern' table); each output
keeps its input's file name.
"""
import argparse
import os
import sys

from fontTools import subset

SCANNED = (".cpp", ".h", ".json")


def characters(roots):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in files:
                if not name.endswith(SCANNED):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(c for c in f.read() if ord(c) > 0x7F and c.isprintable())
    return "".join(sorted(chars))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--scan", action="append", default=[])
    ap.add_argument("fonts", nargs="+")
    args = ap.parse_args()
    text = characters(args.scan)
    os.makedirs(args.out, exist_ok=True)
    for font in args.fonts:
        out = os.path.join(args.out, os.path.basename(font))
        options = subset.Options()
        options.hinting = False
        options.legacy_kern = True
        options.layout_features = []
        options.name_IDs = []
        options.notdef_outline = True
        options.drop_tables += ["GSUB", "GPOS", "GDEF", "FFTM"]
        f = subset.load_font(font, options)
        s = subset.Subsetter(options)
        s.populate(text=text)
        s.subset(f)
        subset.save_font(f, out, options)
    return 0


if __name__ == "__main__":
    sys.exit(main())
