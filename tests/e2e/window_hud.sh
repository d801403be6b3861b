#!/usr/bin/env bash
# The HUD in a real window on a virtual X server, in Russian: clicks on the speed and pause buttons change
# the game's speed as player commands, tower cards pressed beyond the player's money are refused with the
# popup in Russian (and its plain text in the log), and the recorded game replays headless to the same state hash.
# usage: window_hud.sh ZORV_BINARY
set -euo pipefail
zorv=$1
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
run=(--level 4 --seed 3 --frames 1500 --prefs "$tmp" --summary --lang ru)
launch_level "${run[@]}"
# Tower cards dragged onto free cells until the money runs out: the press on a card beyond it is refused.
# (Fast play puts the hands away, so the cards come first.)
built=0
for _ in $(seq 8); do
    card_tries=1 drag_card right >/dev/null || break
    built=$((built + 1))
done
echo "tower cards built before the money ran out: $built"
[ "$built" -ge 1 ] || fail "no tower card built"
# The speed button, then pause and resume with the pause button (1366x768: the top strip's buttons).
click 832 32
click 896 32 0.5
click 896 32
wait_exit
replay "${run[@]}"
actions=$(python3 -c '
import json, sys
print(" ".join(json.loads(l)["action"] + ("=" + str(json.loads(l).get("speed", json.loads(l).get("pause", "")))
                                          if json.loads(l)["action"] in ("speed", "pause") else "")
               for l in open(sys.argv[1]) if l.strip()))' "$tmp/game.jsonl")
echo "commands: $actions"
case "$actions" in
*"speed=fast pause=True pause=False speed=fast"*) ;;
*) fail "the speed and pause buttons did not send speed, freeze, resume and back to fast" ;;
esac
grep -q "message: Недостаточно денег" "$tmp/window.log" || fail "no refusal in Russian in the log"
if grep -q "message: .*<" "$tmp/window.log"; then
    fail "markup in the log"
fi
same_end "the replay ended elsewhere"
echo "PASS: HUD buttons are commands, the refusal shows in Russian, the game replays"
