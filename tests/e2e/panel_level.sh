#!/usr/bin/env bash
# The tower panel in a real window on a virtual X server: a tower card dragged onto a free cell builds a
# gun, a click on it opens its panel, the priority button and a tap on the upgrade button go out as player commands, the sell
# button asks for confirmation and the dialog's yes sells: the gun is gone. The recorded game then replays
# headless to the same hash. (The refund's amount is checked by the panel's unit tests.)
# usage: panel_level.sh ZORV_BINARY
set -euo pipefail
zorv=$1
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
run=(--level 3 --seed 6 --frames 1100 --prefs "$tmp" --lang en --summary)
launch_level "${run[@]}"
# A tower card onto the first free cell the game names, then a click on the gun once built: its panel
# opens at the right.
gun=$(drag_card right) || fail "the tower card's drop built nothing"
sleep 2
click $gun 0.6
# Panel parts in the 1366x768 window, English: priority button, upgrade button 0.
click 1256 373 0.5
click 1112 314 0.8
# Open it again and sell: nothing is sold before the dialog's yes (left of the centre, below the question).
click $gun 0.6
click 1208 430 0.8
click 543 474 1.2
wait_exit
replay "${run[@]}"
grep -q '"action":"target_mode","mode":1' "$tmp/game.jsonl" || fail "the priority button sent no command"
grep -q '"action":"upgrade"' "$tmp/game.jsonl" || fail "the upgrade tap sent no command"
grep -q 'command {"step":[0-9]*,"frame":[0-9]*,"action":"upgrade".* applied' "$tmp/window.log" ||
    fail "the upgrade was refused"
python3 - "$tmp/game.jsonl" <<'PY' || fail "the sale did not follow the dialog's question and yes"
import json, sys
acts = [(d["action"], d.get("button", "")) for d in (json.loads(l) for l in open(sys.argv[1]) if l.strip())]
i = acts.index(("sell", ""))
sys.exit(0 if acts[i - 2:i] == [("press", "confirm.ask"), ("press", "confirm.yes")] else 1)
PY
grep -q 'command {"step":[0-9]*,"frame":[0-9]*,"action":"sell".* applied' "$tmp/window.log" ||
    fail "the sale was refused"
towers=$(summary "$tmp/window.json" towers_player)
[ "$towers" -eq 0 ] || fail "$towers of the player's towers stand after the sale"
same_end
echo "PASS: panel commands recorded, sold after the dialog's yes, and replayed to the same state"
