#!/usr/bin/env python3
"""Starts the real game window under a virtual X server, clicks a free car of
level 1 with the mouse and checks from the game's state file that it left
the board; presses Escape and checks that it asks before quitting; then
replays a script in the window and checks that it ends in the state the
headless driver reaches; opens a replay link, played to its end and skipped
with Escape, and checks that the player's own game follows on their
untouched profile. Exit 77 (skipped) when xvfb-run or
xdotool are missing, or 1 under CI=true, where everything is installed first."""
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
# Polls the state file (written once a second) until the Python test on it holds, 15 s at most.
wait_for() {
  for i in $(seq 75); do
    python3 -c "import json,sys; s=json.load(open(sys.argv[1])); sys.exit(0 if ($1) else 1)" "$DATA/state.json" 2>/dev/null && return 0
    sleep 0.2
  done
  return 1
}
xdotool mousemove --window "$win" --sync "$x" "$y" click 1
wait_for 's["cars"][0]["hasSlot"]'
cp "$DATA/state.json" "$DATA/after.json"
xdotool key --window "$win" Escape
wait_for '"QuitPopup" in s["popups"]'
cp "$DATA/state.json" "$DATA/escape.json"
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
    # Escape with no popup open asks before quitting; the window stays.
    asked = json.load(open(os.path.join(data, "escape.json")))
    if "QuitPopup" not in asked["popups"] or asked["quitRequested"]:
        print("Escape did not ask 'Quit the game?': %s" % asked["popups"], file=sys.stderr)
        sys.exit(1)
    print("Escape asked 'Quit the game?'")

# A replay watched in the window plays the driver's frames: the same game as headless.
SCRIPT = "advance 4\ntap car 0\nadvance 2\nstate\n"
with tempfile.TemporaryDirectory() as data:
    env = dict(os.environ, GALLIUM_DRIVER="llvmpipe", ALSOFT_DRIVERS=os.environ.get("ALSOFT_DRIVERS", "null"))
    # Mesa's GL keeps a few bytes until exit; under ASan that alone would set the status.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    common = ["--levels", levels, "--script", "-"]
    seen = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 720x1280x24", carpark, "--size", "360x640",
                           "--data", data, "--quit-after-script"] + common,
                          input=SCRIPT, capture_output=True, text=True, env=env, timeout=120)
    headless = subprocess.run([carpark, "--headless"] + common, input=SCRIPT, capture_output=True, text=True,
                              timeout=60)
    if seen.returncode != 0 or not seen.stdout.strip():
        print("the window did not replay the script: %s" % seen.stderr, file=sys.stderr)
        sys.exit(1)
    a, b = json.loads(seen.stdout), json.loads(headless.stdout)
    for s in (a, b):
        s.pop("sounds")  # the window plays them on its device
        s.pop("framesDrawn")  # the window draws, headless does not
        for c in s["cars"]:
            c.pop("screen")  # another screen size
    if a != b:
        print("the window's replay ended elsewhere:\n%s\n%s" % (a, b), file=sys.stderr)
        sys.exit(1)
    print("the window's replay matches the headless run: t = %s" % a["t"])

# A replay link in the window: watched on a profile of its own, then the player's
# game on theirs, untouched; once to its end, once skipped with Escape.
def link(frames_before, car, tail):
    out = [1, 1, 1]
    for v in (frames_before, car, tail):
        while True:
            out.append((v & 0x7F) | (0x80 if v > 0x7F else 0))
            v >>= 7
            if not v:
                break
    import base64
    return "#replay=" + base64.urlsafe_b64encode(bytes(out)).decode().rstrip("=")

REPLAY = r'''
set -u
"$CARPARK" --size 360x640 --levels "$LEVELS" --data "$DATA" --replay "$LINK" --state-file "$DATA/state.json" \
    --quit-after 60 >"$DATA/out.txt" 2>"$DATA/log.txt" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
wait_for() {
  for i in $(seq 150); do
    python3 -c "import json,sys; s=json.load(open(sys.argv[1])); sys.exit(0 if ($1) else 1)" "$DATA/state.json" 2>/dev/null && return 0
    sleep 0.2
  done
  return 1
}
wait_for 's["scene"] == "GamePlay" and s["coin"] == 0' || { echo "no replay on screen"; exit 1; }
if [ "$SKIP" = 1 ]; then
  win=$(xdotool search --sync --name carpark | head -n 1)
  xdotool key --window "$win" Escape
fi
wait_for 's["coin"] == 77' || { echo "the player's game never came back"; exit 1; }
cp "$DATA/state.json" "$DATA/back.json"
'''

for skip, tail in ((0, 120), (1, 60 * 600)):
    with tempfile.TemporaryDirectory() as data:
        env = dict(os.environ, CARPARK=carpark, LEVELS=levels, DATA=data, GALLIUM_DRIVER="llvmpipe",
                   LINK=link(240, 0, tail), SKIP=str(skip), ALSOFT_DRIVERS=os.environ.get("ALSOFT_DRIVERS", "null"))
        env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        # The player's own profile: 77 coins.
        subprocess.run([carpark, "--headless", "--levels", levels, "--data", data, "--script", "-"],
                       input="pref coin 77\n", capture_output=True, text=True, timeout=60, check=True)
        r = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 720x1280x24", "bash", "-c", REPLAY], env=env,
                           capture_output=True, text=True, timeout=120)
        how = "skipped" if skip else "played to its end"
        if r.returncode != 0 or not os.path.exists(os.path.join(data, "back.json")):
            print("the window's replay (%s) did not hand over: %s %s" % (how, r.stdout, open(os.path.join(data, "log.txt")).read()),
                  file=sys.stderr)
            sys.exit(1)
        mine = subprocess.run([carpark, "--headless", "--levels", levels, "--data", data, "--script", "-"],
                              input="state\n", capture_output=True, text=True, timeout=60)
        profile = json.loads(mine.stdout)
        if profile["coin"] != 77 or profile["currentLevel"] != 1:
            print("the replay (%s) changed the player's profile: coin %s, level %s" %
                  (how, profile["coin"], profile["currentLevel"]), file=sys.stderr)
            sys.exit(1)
        print("the window's replay link, %s, handed over to the player's game" % how)
