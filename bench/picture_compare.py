#!/usr/bin/env python3
"""Draws four boards offscreen as the window draws them on a software GL
(--msaa 0, 720 x 1280) and compares each, pixel by pixel, with the picture the
renderer drew before (bench/pictures/before/, drawn by main at 7739c8a with
the same screens; a later change of a screen's look
is a difference too: draw the pictures again with --shoot from the commit
before it, or list it in INTENDED). The
boards are pinned: level texts 1, 12, 24 and 33 as they were then, each played
by the first three taps of its recording and 0.7 s of driving
(bench/pictures/*.txt), so remade levels change nothing here.

  picture_compare.py CARPARK [OUT_DIR]     compare; exit 1 on an unlisted difference
  picture_compare.py --shoot CARPARK DIR   only draw the four pictures into DIR

A pixel differs when any channel differs by more than TOLERANCE levels. Every
difference that is meant is listed in INTENDED with its reason; anything else
fails. Needs only the standard library (and offscreen GL for the game)."""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "scripts"))
from colorblind import read_png  # noqa: E402

PICTURES = os.path.join(here, "pictures")
LEVELS = ["level_001", "level_012", "level_024", "level_033"]
TOLERANCE = 2
# Differences that are meant: picture -> (most differing pixels, why).
FACETS = ("the cars' rounded edges in one facet, a square skirt and wheels with eight sides "
          "(docs/performance.md, \"The frame on a software GL\"), square bumpers and wheels "
          "with their rim and hub on the outer side only (\"Today's busiest level\"): outlines "
          "and highlights shift by a pixel or two")
INTENDED = {"level_001": (1750, FACETS), "level_012": (10900, FACETS),
            "level_024": (20900, FACETS), "level_033": (18800, FACETS)}


def shoot(carpark, out_dir):
    env = dict(os.environ, GALLIUM_DRIVER=os.environ.get("GALLIUM_DRIVER", "llvmpipe"))
    paths = []
    for i, name in enumerate(LEVELS, start=1):
        path = os.path.join(out_dir, name + ".png")
        cmd = [carpark, "--levels", PICTURES, "--level", str(i), "--msaa", "0",
               "--size", "720x1280", "--screenshot", path,
               "--script", os.path.join(PICTURES, name + ".txt")]
        subprocess.run(cmd, env=env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        paths.append(path)
    return paths


def compare(a_path, b_path):
    wa, ha, a = read_png(a_path)
    wb, hb, b = read_png(b_path)
    if (wa, ha) != (wb, hb):
        return {"size": ((wa, ha), (wb, hb))}
    count, worst = 0, 0
    box = [wa, ha, -1, -1]
    for y in range(ha):
        ra, rb = a[y], b[y]
        if ra == rb:
            continue
        for x in range(wa):
            d = max(abs(ra[3 * x + c] - rb[3 * x + c]) for c in range(3))
            if d > TOLERANCE:
                count += 1
                worst = max(worst, d)
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
    return {"pixels": count, "worst": worst, "box": box if count else None}


def main():
    args = sys.argv[1:]
    if args and args[0] == "--shoot" and len(args) == 3:
        os.makedirs(args[2], exist_ok=True)
        for p in shoot(args[1], args[2]):
            print(p)
        return 0
    if len(args) not in (1, 2) or args[0].startswith("-"):
        print(__doc__, file=sys.stderr)
        return 2
    out_dir = args[1] if len(args) == 2 else tempfile.mkdtemp(prefix="carpark-pictures-")
    os.makedirs(out_dir, exist_ok=True)
    failed = False
    for name, path in zip(LEVELS, shoot(args[0], out_dir)):
        r = compare(os.path.join(PICTURES, "before", name + ".png"), path)
        if "size" in r:
            print("%s: size %s against %s" % (name, r["size"][1], r["size"][0]))
            failed = True
            continue
        allowed, why = INTENDED.get(name, (0, ""))
        verdict = "same" if r["pixels"] == 0 else ("intended: " + why if r["pixels"] <= allowed
                                                   else "DIFFERS")
        print("%s: %d pixels differ (worst %d levels, box %s): %s" %
              (name, r["pixels"], r["worst"], r["box"], verdict))
        failed |= r["pixels"] > allowed
    print("pictures in " + out_dir)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
