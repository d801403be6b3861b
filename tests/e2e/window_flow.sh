#!/usr/bin/env bash
# The game from launch to the next level, as a player meets it in a real window on a virtual X server:
# the menu opens, "Continue" starts level 1, the level is won, the result screen's "Continue" shows the
# local ad and opens level 2, and the stored progress says 2. The recorded session then replays headless
# to the same state. usage: window_flow.sh ZORV_BINARY
set -euo pipefail
zorv=$1
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
mkdir -p "$tmp/prefs" "$tmp/replay_prefs"
"$zorv" --software --mute --lang en --prefs "$tmp/prefs" --summary --record "$tmp/game.jsonl" \
    >"$tmp/window.json" 2>"$tmp/window.log" &
zpid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZORV$' | head -n1)
sleep 1
wait_for() { # a line in the game's log, for at most $2 seconds
    for _ in $(seq $(($2 * 10))); do
        grep -q "$1" "$tmp/window.log" && return 0
        sleep 0.1
    done
    echo "FAIL: no \"$1\" in the log"
    tail -20 "$tmp/window.log"
    exit 1
}
click() {
    xdotool mousemove --window "$wid" $1 $2
    sleep 0.15
    xdotool click 1
    sleep 0.3
}
# The menu's continue button (bottom of the left panel at 1366x768).
click 340 532
wait_for "GameControl: level 1" 10
# Level 1 opens with its lessons; this player skips them where the first panel's log says the button is.
wait_for "lesson tutorial_1: skip at" 60
skip=$(grep "lesson tutorial_1: skip at" "$tmp/window.log" | head -n1 |
    sed -n 's/.* at \([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)$/\1 \2 \3 \4/p' | awk '{ print int($1 + $3 / 2), int($2 + $4 / 2) }')
click $skip
wait_for "tutorial skipped" 10
sleep 1
xdotool key --window "$wid" f
# Level 1 ends after its fourth wave; the win is stored at once.
for _ in $(seq 900); do
    grep -q '"target_level"' "$tmp/prefs/prefs.json" 2>/dev/null && break
    sleep 0.1
done
stored() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("target_level", -1))' "$1"; }
if [ "$(stored "$tmp/prefs/prefs.json")" != 2 ]; then
    echo "FAIL: the win of level 1 was not stored"
    exit 1
fi
sleep 1
# The result screen's continue button.
click 683 504
wait_for "GameControl: level 2" 20
sleep 0.5
kill -TERM "$zpid"
wait "$zpid" || true
zpid=""
frames=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["frames"])' "$tmp/window.json")
"$zorv" --headless --lang en --prefs "$tmp/replay_prefs" --commands "$tmp/game.jsonl" --frames "$frames" \
    --summary >"$tmp/replay.json" 2>"$tmp/replay.log"
hash() { python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d["hash"], d["level"])' "$1"; }
w=$(hash "$tmp/window.json")
r=$(hash "$tmp/replay.json")
echo "window: $w, replay: $r"
if [ "$w" = "$r" ] && [ "$(stored "$tmp/replay_prefs/prefs.json")" = 2 ] && grep -q "GameControl: level 2" "$tmp/replay.log"; then
    echo "PASS: menu -> level 1 won -> continue -> level 2, stored progress 2, and the session replays"
    exit 0
fi
echo "FAIL"
cat "$tmp/game.jsonl"
exit 1
