#!/usr/bin/env python3
"""Kills the headless game with SIGKILL at random moments while it plays the
recorded solutions of several levels in a row on a --data store, and checks the
store after every kill: integrity_check is ok and the saved level is never
behind a win the game had already reported (a state line with "won": true):
it is the level that win leads to (a later win may not have been reported).

  kill_test.py CARPARK ASSETS [--kills N] [--levels N] [--seed S]
"""
import argparse
import json
import os
import random
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

# From a recording's win screen to the next level: the no-thanks button grows
# in, then the coins fly and the next level is built.
NEXT = "advance 3\npress PlayScreen/WinPopup/card/noThankButton\nadvance 5\n"


def saved_level(db):
    if not os.path.exists(db):
        return None
    con = sqlite3.connect(db)
    try:
        ok = con.execute("PRAGMA integrity_check").fetchone()[0]
        if ok != "ok":
            raise SystemExit(f"kill_test: {db}: integrity_check says {ok}")
        # A kill during the first start can leave the file before its table:
        # nothing is saved yet, and the game makes the table on its next start.
        if not con.execute("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'").fetchone():
            return None
        row = con.execute("SELECT int_value FROM prefs WHERE key = 'level'").fetchone()
        return row[0] if row else None
    finally:
        con.close()


def next_level(level, count):
    """The level a win on `level` leads to: after the last text but one, 25."""
    return level + 1 if level < count - 1 else 25


def script_from(solutions, level, count):
    parts = []
    for n in range(level, level + count):
        path = os.path.join(solutions, f"level_{n:03d}.txt")
        if not os.path.exists(path):
            break
        with open(path) as f:
            parts.append(f.read())
    # The rating offer would cover the win popup now and then: rated already.
    return "pref rateGame 1\n" + NEXT.join(parts) + "quit\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("carpark")
    ap.add_argument("assets")
    ap.add_argument("--kills", type=int, default=30)
    ap.add_argument("--levels", type=int, default=6, help="solutions played in a row")
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    solutions = os.path.join(a.assets, "levels", "solutions")
    count = len([f for f in os.listdir(os.path.join(a.assets, "levels")) if f.endswith(".json")])
    data = tempfile.mkdtemp(prefix="carpark-kill-")
    db = os.path.join(data, "prefs.db")
    # How long a whole run takes, so that kills land all over it.
    start = time.monotonic()
    subprocess.run([a.carpark, "--headless", "--assets", a.assets, "--data", tempfile.mkdtemp(),
                    "--level", "2"],
                   input=script_from(solutions, 2, a.levels), text=True, capture_output=True,
                   check=True)
    span = max(time.monotonic() - start, 0.05)
    print(f"kill_test: a run of {a.levels} levels takes {span:.2f} s")

    wins = 0
    for k in range(a.kills):
        level = saved_level(db) or 2
        if not os.path.exists(os.path.join(solutions, f"level_{level:03d}.txt")):
            level = 2  # played past the recordings: start over on a fresh store
            for suffix in ("", "-wal", "-shm"):
                if os.path.exists(db + suffix):
                    os.remove(db + suffix)
        args = [a.carpark, "--headless", "--assets", a.assets, "--data", data]
        if saved_level(db) is None:
            args += ["--level", str(level)]
        p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        reported = []

        def read():
            for line in p.stdout:
                if line.startswith("{"):
                    st = json.loads(line)
                    if st.get("won"):
                        reported.append(st["currentLevel"])

        reader = threading.Thread(target=read)
        reader.start()
        try:
            p.stdin.write(script_from(solutions, level, a.levels))
            p.stdin.close()
        except BrokenPipeError:
            pass
        time.sleep(rng.uniform(0, span * 1.1))
        p.kill()
        p.wait()
        reader.join()
        now = saved_level(db)
        wins += len(reported)
        # The store holds the level the last reported win leads to, or the one
        # after it when a later win was saved but killed before it was printed.
        if reported and now not in (reported[-1], next_level(reported[-1], count)):
            print(f"kill_test: kill {k + 1}: the game reported a win leading to level "
                  f"{reported[-1]} but the store says {now}", file=sys.stderr)
            return 1
    print(f"kill_test: {a.kills} kills, {wins} reported wins, store intact and never behind")
    return 0


if __name__ == "__main__":
    sys.exit(main())
