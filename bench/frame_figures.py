#!/usr/bin/env python3
"""The frame's figures that the machine's load does not move, for one or more
builds side by side: instructions of a frame of the busiest level and of an
empty frame (clear and end) at 720 x 1280 on llvmpipe, drawn on the calling
thread (LP_NUM_THREADS=0) and counted by callgrind, their ratio, and the
fragments per pixel of the busiest level's frame (overdraw, counted by the GL),
and a frame of the same level while its first cars drive (each counted frame
one game frame on, so nothing can be reused from the frame before).

  frame_figures.py FRAME_FIGURES [FRAME_FIGURES...] [--frames K]

FRAME_FIGURES is a build's bench/frame_figures program. Needs valgrind."""
import json
import os
import re
import subprocess
import sys
import tempfile


def run(program, extra, callgrind):
    env = dict(os.environ, GALLIUM_DRIVER="llvmpipe", LP_NUM_THREADS="0")
    cmd = [program] + extra
    out_file = None
    if callgrind:
        out_file = tempfile.mktemp(prefix="carpark-callgrind-")
        cmd = ["valgrind", "--tool=callgrind", "--toggle-collect=*DrawFrames*",
               "--callgrind-out-file=" + out_file] + cmd
    p = subprocess.run(cmd, env=env, capture_output=True, text=True, check=True)
    line = [x for x in p.stdout.splitlines() if x.startswith("{")][-1]
    figures = json.loads(line)
    if out_file:
        with open(out_file) as f:
            text = f.read()
        os.unlink(out_file)
        m = re.search(r"^(?:summary|totals):\s*(\d+)", text, re.M)
        figures["instructionsPerFrame"] = int(m.group(1)) / figures["frames"]
    return figures


def main():
    args = sys.argv[1:]
    frames = 3
    if "--frames" in args:
        i = args.index("--frames")
        frames = int(args[i + 1])
        del args[i:i + 2]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    print("load average %.1f %.1f %.1f" % os.getloadavg())
    for program in args:
        base = ["--frames", str(frames)]
        busy = run(program, base, True)
        empty = run(program, base + ["--empty"], True)
        moving = run(program, base + ["--moving"], True)
        over = run(program, ["--frames", "5"], False)
        print("%s: level %d, %d draw calls: %.1f M instructions a frame, empty frame %.2f M, "
              "%.1f x; %.2f fragments per pixel" %
              (program, busy["level"], busy["drawCalls"], busy["instructionsPerFrame"] / 1e6,
               empty["instructionsPerFrame"] / 1e6,
               busy["instructionsPerFrame"] / empty["instructionsPerFrame"],
               over["fragmentsPerPixel"]))
        print("%s: the same level while its first three cars drive: %.1f M instructions a "
              "frame, %.1f x the empty frame" %
              (program, moving["instructionsPerFrame"] / 1e6,
               moving["instructionsPerFrame"] / empty["instructionsPerFrame"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
