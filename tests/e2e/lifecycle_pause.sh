#!/usr/bin/env bash
# The app's life on a phone, pushed into a running window through SDL's own event queue: going to the
# background opens the pause menu and stops the sound, coming back leaves the game paused, a low-memory
# event drops the glyph images and the game still draws its labels. The run is recorded; its replay
# without a window meets the same menu, so the background's press is a player command like Esc's.
# usage: lifecycle_pause.sh ZORV_BINARY
set -euo pipefail
zorv=$1
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
# Recorded runs advance the simulated frame time every frame, so frame numbers are game moments: the
# level-start popup lets the player act after about 2.5 s (150 frames).
cat >"$tmp/script.txt" <<'SCRIPT'
# background, then back, then short of memory while paused
at frame 300: background
at frame 420: foreground
at frame 470: low_memory
SCRIPT
run=(--level 2 --seed 3 --frames 540 --prefs "$tmp/prefs" --summary)
"$zorv" "${run[@]}" --software --record "$tmp/game.jsonl" --input-script "$tmp/script.txt" \
    --screenshot "$tmp/paused.png" >"$tmp/window.json" 2>"$tmp/window.log" &
zpid=$!
wait "$zpid"
zpid=""
"$zorv" "${run[@]}" --headless --commands "$tmp/game.jsonl" >"$tmp/replay.json" 2>"$tmp/replay.log"
python3 - "$tmp/window.json" "$tmp/replay.json" "$tmp/window.log" "$tmp/game.jsonl" <<'PY'
import json, sys
w, r = (json.load(open(p)) for p in sys.argv[1:3])
log = open(sys.argv[3]).read()
rec = open(sys.argv[4]).read()
problems = []
if not w["pause_menu_open"]:
    problems.append("the pause menu is not open after background and foreground")
if w["time_scale"] > 0.05:
    problems.append("the game runs at time scale %s after coming back" % w["time_scale"])
for line in ("app: in the background (Level): pause menu open, sound stopped",
             "app: in the foreground, still paused", "app: short of memory"):
    if line not in log:
        problems.append("no \"%s\" in the log" % line)
if rec.count('"pause.toggle"') != 1:
    problems.append("expected one recorded pause press, got:\n" + rec)
if not r["pause_menu_open"] or r["hash"] != w["hash"]:
    problems.append("the replay ends elsewhere: window %s, replay %s, menu %s" % (w["hash"], r["hash"], r["pause_menu_open"]))
for p in problems:
    print("FAIL:", p)
if problems:
    print(log[-3000:])
sys.exit(1 if problems else 0)
PY
mkdir -p "${ZORV_SHOTS:-$tmp}"
cp "$tmp/paused.png" "${ZORV_SHOTS:-$tmp}/lifecycle_paused.png"
echo "PASS: background opens the pause menu and silences the game; it stays paused when back"
