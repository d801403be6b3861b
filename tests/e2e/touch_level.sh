#!/usr/bin/env bash
# A level won with touches alone under --touch: a tap on the first lesson's skip button, then finger drags
# from the tower hand onto cells of the field, pushed into SDL's event queue at fixed frames, build every
# tower level 1 is won with; a mouse drag of
# a card sent through the X server on the way must do nothing; a two-finger spread at the end zooms the
# view. The recorded commands replay without a window to the same end.
# usage: touch_level.sh ZORV_BINARY
set -euo pipefail
zorv=$1
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
# A recorded run advances the simulated frame time every frame, so a frame is a fixed moment of the level.
python3 - >"$tmp/touch.txt" <<'PY'
W, H = 1366, 768  # the window, in points
out = []
def f(frame, phase, x, y, finger=0):
    out.append("at frame %d: finger %s %d %.4f %.4f" % (frame, phase, finger, x / W, y / H))
FIRST = 960
def drag(frame, src, dst):
    f(frame, "down", *src)
    for i in range(1, 21):
        t = i / 20
        f(frame + i, "move", src[0] + (dst[0] - src[0]) * t, src[1] + (dst[1] - src[1]) * t)
    f(frame + 30, "up", *dst)
# Level 1 opens its first lesson at frame 846 (seed 3; the game logs "lesson tutorial_1: skip at
# 505,230,236,48"): the finger taps its skip button once it has faded in.
f(900, "down", 623, 254)
f(906, "up", 623, 254)
# Cells of the field beside the path; the two tower cards of the right hand take turns.
spots = [(600, 450), (480, 340), (760, 340), (560, 330), (700, 440), (840, 440), (430, 450), (640, 320)]
for i, s in enumerate(spots):
    drag(FIRST + 420 * i, (900 if i % 2 else 1005, 545), s)
# Two fingers spread apart, before the level's end: the view zooms in.
p = 4300
f(p, "down", 560, 420, 0)
f(p, "down", 800, 420, 1)
for i in range(1, 16):
    f(p + i, "move", 560 - 12 * i, 420, 0)
    f(p + i, "move", 800 + 12 * i, 420, 1)
f(p + 20, "up", 380, 420, 0)
f(p + 20, "up", 980, 420, 1)
print("\n".join(out))
PY
run=(--level 1 --seed 3 --frames 6000 --prefs "$tmp/prefs" --summary)
"$zorv" "${run[@]}" --software --mute --touch --record "$tmp/game.jsonl" --input-script "$tmp/touch.txt" \
    --screenshot "$tmp/won.png" >"$tmp/window.json" 2>"$tmp/window.log" &
zpid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZORV$' | head -n1)
wait_log "the player may act" 60
# The mouse drags the left hand's first card onto the field: ignored under --touch.
xdotool mousemove --window "$wid" 350 545 mousedown 1
for x in 380 420 460 500; do
    sleep 0.03
    xdotool mousemove --window "$wid" "$x" 450
done
xdotool mouseup 1
wait "$zpid"
zpid=""
"$zorv" "${run[@]}" --headless --commands "$tmp/game.jsonl" >"$tmp/replay.json" 2>"$tmp/replay.log"
python3 - "$tmp/window.json" "$tmp/replay.json" "$tmp/game.jsonl" <<'PY'
import json, sys
w, r = (json.load(open(p)) for p in sys.argv[1:3])
cmds = [json.loads(l) for l in open(sys.argv[3]) if l.strip()]
problems = []
if w["winner"] != "player":
    problems.append("the level ended with winner %s, lives %s : %s" % (w["winner"], w["player_life"], w["enemy_life"]))
builds = [c for c in cmds if c["action"] == "card" and "platform" in c]
if len(builds) < 3 or w["towers_player"] < 3:
    problems.append("%d touch drops built %d towers" % (len(builds), w["towers_player"]))
# Every card command came from a scripted finger: takes at 960 + 420 k, drops 30 frames later.
if not any(c["action"] == "press" and c.get("button") == "tutorial.skip" for c in cmds):
    problems.append("the tap on the lesson's skip button made no command")
for c in cmds:
    if c["action"] == "card" and (c["frame"] - 960) % 420 not in (0, 30):
        problems.append("a card command at frame %d no finger made (the mouse?)" % c["frame"])
    if c["action"] == "card" and not c.get("take") and c.get("hand") != "right":
        problems.append("a left-hand card was played: %s" % c)
if not w["camera_fov"] < 44:
    problems.append("the two-finger spread did not zoom: fov %s" % w["camera_fov"])
# The replay stops at the level's end while the window plays on to its last frame: the ends compare, not
# the hashes.
if r["winner"] != "player" or r["towers_player"] != w["towers_player"]:
    problems.append("the replay ends elsewhere: %s, %s towers" % (r["winner"], r["towers_player"]))
for p in problems:
    print("FAIL:", p)
print("touch drops that built: %d; towers %d; lives %s : %s; fov %s" % (len(builds), w["towers_player"], w["player_life"], w["enemy_life"], w["camera_fov"]))
sys.exit(1 if problems else 0)
PY
mkdir -p "${ZORV_SHOTS:-$tmp}"
cp "$tmp/won.png" "${ZORV_SHOTS:-$tmp}/touch_won.png"
echo "PASS: a level won with touches alone"
