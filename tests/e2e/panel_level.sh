#!/usr/bin/env bash
# The tower panel in a real window on a virtual X server: a click builds a gun, a second click on it opens
# its panel, the priority button and a tap on the upgrade button go out as player commands, the sell
# button asks for confirmation and the dialog's yes sells: the gun is gone. The recorded game then replays
# headless to the same hash. (The refund's amount is checked by the panel's unit tests.)
# usage: panel_level.sh ZORV_BINARY
set -euo pipefail
zorv=$1
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
run=(--level 3 --seed 6 --frames 800 --prefs "$tmp" --lang en --summary)
"$zorv" "${run[@]}" --software --mute --record "$tmp/game.jsonl" \
    >"$tmp/window.json" 2>"$tmp/window.log" &
zpid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZORV$' | head -n1)
# The level-start popup counts down 2.5 s of game time before the player may act.
wait_log "the player may act" 60
sleep 0.3
click() {
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.15
    xdotool click 1
    sleep "$3"
}
# The gun on the cell at world (-6, 0, 2), then the gun itself once built: its panel opens at the right.
click 456 320 2.5
click 456 320 0.6
# Panel parts in the 1366x768 window, English: priority button, upgrade button 0.
click 1256 299 0.5
click 1112 240 0.8
# Open it again and sell: nothing is sold before the dialog's yes (left of the centre, below the question).
click 456 320 0.6
click 1208 356 0.8
click 543 474 1.2
wait "$zpid"
zpid=""
"$zorv" "${run[@]}" --headless --commands "$tmp/game.jsonl" >"$tmp/replay.json" 2>"$tmp/replay.log"
fail() {
    echo "FAIL: $1"
    cat "$tmp/game.jsonl"
    exit 1
}
grep -q '"action":"target_mode","mode":1' "$tmp/game.jsonl" || fail "the priority button sent no command"
grep -q '"action":"upgrade"' "$tmp/game.jsonl" || fail "the upgrade tap sent no command"
grep -q 'command {"step":[0-9]*,"frame":[0-9]*,"action":"upgrade".* applied' "$tmp/window.log" ||
    fail "the upgrade was refused"
python3 - "$tmp/game.jsonl" <<'PY' || fail "the sale did not follow the dialog's freeze"
import json, sys
acts = [json.loads(l)["action"] for l in open(sys.argv[1]) if l.strip()]
i = acts.index("sell")
sys.exit(0 if "pause" in acts[:i] and acts[i - 1] == "pause" else 1)
PY
grep -q 'command {"step":[0-9]*,"frame":[0-9]*,"action":"sell".* applied' "$tmp/window.log" ||
    fail "the sale was refused"
towers=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["towers_player"])' "$tmp/window.json")
[ "$towers" -eq 0 ] || fail "$towers of the player's towers stand after the sale"
hash() { python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d["hash"], d["commands_run"])' "$1"; }
w=$(hash "$tmp/window.json")
r=$(hash "$tmp/replay.json")
echo "window: $w, replay: $r"
[ "$w" = "$r" ] || fail "the replay ends in another state"
echo "PASS: panel commands recorded, sold after the dialog's yes, and replayed to the same state"
