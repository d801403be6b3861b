#!/usr/bin/env bash
# A tower selected by a click in a real window is sold through the confirm dialog: the dialog freezes the
# game while it is open, its YES button (clicked through the X server) sells, and closing it resumes the
# game. The recorded game, replayed headless, ends in the same state hash.
# usage: window_confirm.sh ZORV_BINARY
set -euo pipefail
zorv=$1
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
run=(--level 3 --seed 11 --frames 1900 --prefs "$tmp" --lang ru --summary)
"$zorv" "${run[@]}" --software --mute --record "$tmp/game.jsonl" >"$tmp/window.json" 2>"$tmp/window.log" &
zpid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZORV$' | head -n1)
# The level-start popup counts down 2.5 s of game time before the player may act.
wait_log "the player may act" 60
sleep 0.3
click() {
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.15
    xdotool click 1
    sleep 0.4
}
# Two towers on the player's field (world points (-6,0,2) and (0,0,2)), then a click on the first one.
click 456 320
# The next card is dealt, and the money grows back, before the second build.
sleep 8
click 683 320
click 456 320
# Sell: the dialog asks first. Its YES button sits left of the centre, below the question.
xdotool key --window "$wid" s
sleep 0.8
click 543 474
wait "$zpid"
zpid=""
"$zorv" "${run[@]}" --headless --commands "$tmp/game.jsonl" >"$tmp/replay.json" 2>"$tmp/replay.log"
fail() {
    echo "FAIL: $1"
    cat "$tmp/game.jsonl"
    exit 1
}
actions=$(python3 -c '
import json, sys
print(" ".join(json.loads(l)["action"] + (":on" if json.loads(l).get("pause") else "") for l in open(sys.argv[1]) if l.strip()))
' "$tmp/game.jsonl")
echo "commands: $actions"
case "$actions" in
*"select pause:on press pause sell"*) ;;
*) fail "expected a selection, a freeze, a resume and a sale in this order" ;;
esac
towers=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["towers_player"])' "$tmp/window.json")
[ "$towers" -eq 1 ] || fail "$towers towers left after selling one of two"
hash() { python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d["hash"], d["commands_run"])' "$1"; }
w=$(hash "$tmp/window.json")
r=$(hash "$tmp/replay.json")
echo "window: $w, replay: $r"
[ "$w" = "$r" ] || fail "the replay ends elsewhere"
echo "PASS: sold through the confirm dialog, and the recorded game replays to the same state"
