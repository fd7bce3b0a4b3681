#!/usr/bin/env python3
"""Starts the real game window under a virtual X server, clicks a free car of
level 1 with the mouse and checks from the game's state file that it left
the board. Exit 77 (skipped) when xvfb-run or xdotool are missing, or 1 under
CI=true, where everything is installed first."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

carpark, levels = sys.argv[1], sys.argv[2]
if not shutil.which("xvfb-run") or not shutil.which("xdotool"):
    on_ci = os.environ.get("CI") == "true"
    print("xvfb-run or xdotool missing: " + ("failed" if on_ci else "skipped"), file=sys.stderr)
    sys.exit(1 if on_ci else 77)

INNER = r'''
set -u
"$CARPARK" --size 720x1280 --levels "$LEVELS" --data "$DATA" --state-file "$DATA/state.json" --quit-after 40 \
    2>"$DATA/log.txt" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
for i in $(seq 100); do
  [ -s "$DATA/state.json" ] && python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); sys.exit(0 if s["passsengerInPos"] else 1)' "$DATA/state.json" 2>/dev/null && break
  sleep 0.2
done
win=$(xdotool search --sync --name carpark | head -n 1)
read x y < <(python3 -c 'import json,sys; c=json.load(open(sys.argv[1]))["cars"][0]; print(int(c["screen"][0]), int(c["screen"][1]))' "$DATA/state.json")
xdotool mousemove --window "$win" --sync "$x" "$y" click 1
sleep 3
cp "$DATA/state.json" "$DATA/after.json"
'''

with tempfile.TemporaryDirectory() as data:
    env = dict(os.environ, CARPARK=carpark, LEVELS=levels, DATA=data, GALLIUM_DRIVER="llvmpipe",
               ALSOFT_DRIVERS=os.environ.get("ALSOFT_DRIVERS", "null"))
    r = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 720x1280x24", "bash", "-c", INNER], env=env, timeout=120)
    after = os.path.join(data, "after.json")
    if not os.path.exists(after):
        print("the game never wrote its state", file=sys.stderr)
        print(open(os.path.join(data, "log.txt")).read() if os.path.exists(os.path.join(data, "log.txt")) else "", file=sys.stderr)
        sys.exit(1)
    car = json.load(open(after))["cars"][0]
    if not car["hasSlot"]:
        print("car 0 did not leave the board after the click: %s" % car, file=sys.stderr)
        sys.exit(1)
    print("car 0 left the board: %s" % car["pos"])
