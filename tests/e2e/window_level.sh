#!/usr/bin/env bash
# Plays a level in a real window on a virtual X server with clicks and keys sent through the X server,
# records the player's commands, replays the record headless and checks that both runs end in the same
# state hash. usage: window_level.sh ZORV_BINARY
set -euo pipefail
zorv=$1
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
run=(--level 3 --seed 5 --frames 2000 --prefs "$tmp" --summary)
"$zorv" "${run[@]}" --software --mute --record "$tmp/game.jsonl" >"$tmp/window.json" 2>"$tmp/window.log" &
zpid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZORV$' | head -n1)
sleep 1
# Cards dragged from the tower hand (its slots at (900, 546) and (1005, 546) of the 1366x768 window) onto cells
# of the player's field (world points (-6,0,2), (-3,0,-2), (0,0,2)); then a click on the first tower
# (it selects it) and on open ground below the field (clears the selection).
drag() {
    xdotool mousemove --window "$wid" $3 546
    sleep 0.15
    xdotool mousedown 1
    sleep 0.4
    xdotool mousemove --window "$wid" $1 $2
    sleep 0.3
    xdotool mousemove --window "$wid" $1 $2
    sleep 0.2
    xdotool mouseup 1
    sleep 1.2
}
drag 423 391 900
# The money grows back for a second card of either slot.
sleep 8
drag 538 554 900
drag 683 391 1005
for xy in "423 391" "683 700"; do
    xdotool mousemove --window "$wid" $xy
    sleep 0.15
    xdotool click 1
    sleep 0.4
done
xdotool key --window "$wid" f
sleep 0.4
xdotool key --window "$wid" n
sleep 0.3
xdotool mousemove --window "$wid" 423 391
sleep 0.1
xdotool click 1
sleep 0.2
for k in u p space; do
    xdotool key --window "$wid" "$k"
    sleep 0.4
done
wait "$zpid"
zpid=""
"$zorv" "${run[@]}" --headless --commands "$tmp/game.jsonl" >"$tmp/replay.json" 2>"$tmp/replay.log"
hash() { python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d["hash"], d["commands_run"])' "$1"; }
towers=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["towers_player"])' "$tmp/window.json")
if [ "$towers" -lt 2 ]; then
    echo "FAIL: cards dragged onto the field built $towers towers"
    cat "$tmp/game.jsonl"
    exit 1
fi
w=$(hash "$tmp/window.json")
r=$(hash "$tmp/replay.json")
echo "window: $w, replay: $r ($(wc -l <"$tmp/game.jsonl") commands recorded)"
if [ "$w" = "$r" ] && [ "$(wc -l <"$tmp/game.jsonl")" -gt 5 ]; then
    echo "PASS: the recorded game replays to the same state"
    exit 0
fi
echo "FAIL"
cat "$tmp/game.jsonl"
exit 1
