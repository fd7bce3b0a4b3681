#!/usr/bin/env python3
"""Figures of the real game window, measured from outside with public tools
(the window's state file and /proc), so any two builds compare alike.

  window_figures.py first-frame CARPARK [RUNS]   ms from start to the first frame shown
                                                 (--no-cache: each run with an empty cache folder;
                                                 --ratio: with and without, run by run, and their
                                                 ratio; --against CARPARK_B: that build in turn)
  window_figures.py idle CARPARK [SECONDS]       CPU seconds (all threads) of an idle board
  window_figures.py rate CARPARK [INTERVAL]      frames drawn a second, sampled every INTERVAL s

The first frame counts as shown when the state file appears: the window
writes it right after presenting its first frame. The idle board is level 1
(or the --level given) after its queue has run in, nothing touched. The rate
reads framesDrawn from the state file (written once a second) every INTERVAL
seconds (2) until the window quits, e.g. while it replays a level's recorded
solution (--level N --script FILE --quit-after-script); it prints each sample
and their median. --cores LIST pins the window to those cores (taskset -c),
as a two-core phone would have it. Needs a display (DISPLAY, e.g. an Xvfb
server); other arguments after CARPARK go to the game."""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    tick = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / tick  # utime + stime, every thread


CORES = None      # --cores: taskset -c CORES
NO_CACHE = False  # --no-cache: a fresh XDG_CACHE_HOME per start


def launch(carpark, data, extra, quit_after):
    state = os.path.join(data, "state.json")
    level = [] if "--level" in extra else ["--level", "1"]
    cmd = [carpark, "--size", "720x1280", "--state-file", state,
           "--quit-after", str(quit_after)] + level + extra
    if CORES:
        cmd = ["taskset", "-c", CORES] + cmd
    env = dict(os.environ, GALLIUM_DRIVER=os.environ.get("GALLIUM_DRIVER", "llvmpipe"))
    if NO_CACHE:
        env["XDG_CACHE_HOME"] = os.path.join(data, "cache")
        os.makedirs(env["XDG_CACHE_HOME"])
    return subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL), state


def first_frame_once(carpark, extra):
    with tempfile.TemporaryDirectory() as data:
        t0 = time.perf_counter()
        p, state = launch(carpark, data, extra, 30)
        while not os.path.exists(state) and p.poll() is None:
            time.sleep(0.001)
        ms = (time.perf_counter() - t0) * 1000
        p.kill()
        p.wait()
    return ms


def first_frame(carpark, runs, extra, ratio=False, against=None):
    global NO_CACHE
    builds = [carpark] + ([against] if against else [])
    caches = [False, True] if ratio else [NO_CACHE]
    # Run by run, every build and cache in turn, so the machine's load falls on all alike.
    times = {(b, c): [] for b in builds for c in caches}
    loads = []
    for _ in range(runs):
        for b in builds:
            for c in caches:
                NO_CACHE = c
                times[(b, c)].append(first_frame_once(b, extra))
        loads.append(os.getloadavg()[0])
    for b in builds:
        for c in caches:
            t = times[(b, c)]
            print("%sfirst frame%s: median %.1f ms, min %.1f, max %.1f (%d runs)" %
                  (b + ": " if against else "", " without a cache" if c else "",
                   statistics.median(t), min(t), max(t), runs))
        if ratio:
            print("%swithout / with the cache: %.2f" %
                  (b + ": " if against else "",
                   statistics.median(times[(b, True)]) / statistics.median(times[(b, False)])))
    print("load average %.1f to %.1f" % (min(loads), max(loads)))


def idle(carpark, seconds, extra):
    settle = 8.0
    with tempfile.TemporaryDirectory() as data:
        p, state = launch(carpark, data, extra, settle + seconds + 5)
        time.sleep(settle)
        c0, s0 = cpu_seconds(p.pid), json.load(open(state))
        time.sleep(seconds)
        c1, s1 = cpu_seconds(p.pid), json.load(open(state))
        p.kill()
        p.wait()
    drawn = ""
    if "framesDrawn" in s1:
        drawn = ", frames drawn %d" % (s1["framesDrawn"] - s0["framesDrawn"])
    print("idle %.0f s: %.2f CPU s (%.0f%% of a core)%s" %
          (seconds, c1 - c0, 100 * (c1 - c0) / seconds, drawn))


def rate(carpark, interval, extra):
    with tempfile.TemporaryDirectory() as data:
        p, state = launch(carpark, data, extra, 600)
        while not os.path.exists(state) and p.poll() is None:
            time.sleep(0.01)
        rates = []
        last = None
        while p.poll() is None:
            t = time.perf_counter()
            try:
                drawn = json.load(open(state))["framesDrawn"]
            except (OSError, ValueError, KeyError):
                drawn = None
            if drawn is not None and last is not None:
                rates.append((drawn - last[0]) / (t - last[1]))
            if drawn is not None:
                last = (drawn, t)
            time.sleep(interval)
        p.wait()
    if not rates:
        print("rate: no samples (did the window start?)")
        return
    print("drawn a second, every %.0f s: %s" % (interval, ", ".join("%.1f" % r for r in rates)))
    print("median %.1f, min %.1f (%d samples)" % (statistics.median(rates), min(rates), len(rates)))


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[1] not in ("first-frame", "idle", "rate"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    mode, carpark = sys.argv[1], sys.argv[2]
    number = sys.argv[3] if len(sys.argv) > 3 and not sys.argv[3].startswith("-") else None
    extra = sys.argv[4 if number else 3:]
    if "--cores" in extra:
        i = extra.index("--cores")
        CORES = extra[i + 1]
        del extra[i:i + 2]
    if "--no-cache" in extra:
        NO_CACHE = True
        extra.remove("--no-cache")
    ratio = "--ratio" in extra
    if ratio:
        extra.remove("--ratio")
    against = None
    if "--against" in extra:
        i = extra.index("--against")
        against = extra[i + 1]
        del extra[i:i + 2]
    if mode == "first-frame":
        first_frame(carpark, int(number or 9), extra, ratio, against)
    elif mode == "idle":
        idle(carpark, float(number or 60), extra)
    else:
        rate(carpark, float(number or 2), extra)
