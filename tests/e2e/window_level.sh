#!/usr/bin/env bash
# Plays a level in a real window on a virtual X server with card drags, clicks and keys sent through the X server,
# records the player's commands, replays the record headless and checks that both runs end in the same
# state hash. The camera is moved on the way: a Tab switch to the enemy map and back (player commands, so
# they are recorded), then a drag that pans and a wheel turn that zooms (view only: the replay keeps the
# rest view and must still end in the same hash). usage: window_level.sh ZORV_BINARY
set -euo pipefail
zorv=$1
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
run=(--level 4 --seed 6 --frames 2900 --prefs "$tmp" --summary)
launch_level "${run[@]}"
# Tower cards dragged onto free cells the game names (each waits for the money to grow back to its
# price), a click on the first tower (it selects it) and open ground below the field (clears the selection).
first=$(drag_card right) || fail "the first tower card's drop built nothing"
drag_card right >/dev/null || fail "the second tower card's drop built nothing"
drag_card right >/dev/null || echo "the third tower card was not built"
click $first 0.4
click 683 662 0.4
xdotool key --window "$wid" f
sleep 0.4
xdotool key --window "$wid" n
sleep 0.3
xdotool mousemove --window "$wid" $first
sleep 0.1
xdotool click 1
sleep 0.2
for k in u p space; do
    xdotool key --window "$wid" "$k"
    sleep 0.4
done
# To the enemy map and back: each flight takes about half a second.
for _ in 1 2; do
    xdotool key --window "$wid" Tab
    sleep 1
done
# A drag to the left over open ground pans the view to the right; the wheel turned up zooms in.
xdotool mousemove --window "$wid" 683 450
sleep 0.1
xdotool mousedown 1
for x in 643 603 563 523 483; do
    sleep 0.05
    xdotool mousemove --window "$wid" $x 450
done
sleep 0.1
xdotool mouseup 1
sleep 0.2
xdotool click 4
sleep 0.5
wait_exit
replay "${run[@]}"
towers=$(summary "$tmp/window.json" towers_player)
[ "$towers" -ge 2 ] || fail "card drags onto the field built $towers towers"
switches=$(grep -c '"switch_map"' "$tmp/game.jsonl" || true)
[ "$switches" -eq 2 ] || fail "$switches map switches recorded, 2 sent"
# The window's view was panned and zoomed; the replay, which has no view input, was not.
if ! python3 - "$tmp/window.json" "$tmp/replay.json" <<'PY'
import json, sys
w, r = (json.load(open(p)) for p in sys.argv[1:3])
problems = []
if not w["camera_x"] > 0.1:
    problems.append("the drag did not pan the window's view: camera_x %s" % w["camera_x"])
if not w["camera_fov"] < 44:
    problems.append("the wheel did not zoom the window's view: camera_fov %s" % w["camera_fov"])
if abs(r["camera_x"]) > 1e-3 or r["camera_fov"] != 45:
    problems.append("the replay's view moved: camera_x %s, camera_fov %s" % (r["camera_x"], r["camera_fov"]))
if not (w["camera_towers_screen"] and r["camera_towers_screen"]):
    problems.append("both runs end on the own map")
for p in problems:
    print("FAIL:", p)
sys.exit(1 if problems else 0)
PY
then
    exit 1
fi
echo "view: window camera_x, fov $(summary "$tmp/window.json" camera_x camera_fov); replay camera_x, fov $(summary "$tmp/replay.json" camera_x camera_fov)"
same_end
recorded=$(wc -l <"$tmp/game.jsonl")
[ "$recorded" -gt 5 ] || fail "$recorded commands recorded"
echo "PASS: the recorded game replays to the same state ($recorded commands recorded)"
