#!/usr/bin/env bash
# A tower built by a card drag and selected by a click in a real window is sold through the confirm dialog: asking is a press that
# opens the dialog and freezes the game, its YES button (clicked through the X server) resumes it and sells. The recorded game, replayed headless, ends in the same state hash.
# usage: window_confirm.sh ZORV_BINARY
set -euo pipefail
zorv=$1
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
run=(--level 3 --seed 11 --frames 1900 --prefs "$tmp" --lang ru --summary)
launch_level "${run[@]}"
# Two towers on free cells the game names, then a click on the first one. The second card waits for the
# money to grow back to its price.
first=$(drag_card right) || fail "the first tower card's drop built nothing"
drag_card right >/dev/null || fail "the second tower card's drop built nothing"
click $first 0.4
# Sell: the dialog asks first. Its YES button sits left of the centre, below the question.
xdotool key --window "$wid" s
sleep 0.8
click 543 474 0.4
wait_exit
replay "${run[@]}"
actions=$(python3 -c '
import json, sys
print(" ".join(json.loads(l)["action"] + (":" + json.loads(l)["button"] if json.loads(l).get("button") else "") for l in open(sys.argv[1]) if l.strip()))
' "$tmp/game.jsonl")
echo "commands: $actions"
case "$actions" in
*"select press:confirm.ask press:confirm.yes sell"*) ;;
*) fail "expected a selection, the question (freezing), the yes (resuming) and a sale in this order" ;;
esac
towers=$(summary "$tmp/window.json" towers_player)
[ "$towers" -eq 1 ] || fail "$towers towers left after selling one of two"
same_end "the replay ends elsewhere"
echo "PASS: sold through the confirm dialog, and the recorded game replays to the same state"
