#!/usr/bin/env bash
# The research screen in a real window on a virtual X server: the HUD's perk button opens it and freezes
# the game, a click on a perk and on the purchase button buys it with the level's research points (the
# item turns to "researched"), the close button resumes the game, clicks on the dialog never reach the card
# hands under it, and the recorded game replays headless to the same state hash. Then the menu's research
# page: a click on a perk and on its purchase button buys it there too.
# usage: perk_screen.sh ZORV_BINARY
set -euo pipefail
zorv=$1
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
run=(--level 4 --seed 3 --frames 700 --prefs "$tmp" --summary --lang en)
"$zorv" "${run[@]}" --software --mute --record "$tmp/game.jsonl" >"$tmp/window.json" 2>"$tmp/window.log" &
zpid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZORV$' | head -n1)
wait_log "the player may act" 60
sleep 0.3
click() {
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.15
    xdotool click 1
    sleep "${3:-0.4}"
}
fail() {
    echo "FAIL: $1"
    cat "$tmp/game.jsonl" 2>/dev/null || true
    exit 1
}
# 1366x768: the perk button under the counters; the dialog's first item "Thicker Walls" at the top left
# of its grid, the purchase and close buttons at the bottom right.
click 36 88 0.6
wait_log "perks.open" 10 || fail "the perk button sent no command"
click 337 196
click 987 592 0.8
wait_log "shows as researched" 10 || fail "the bought perk's item did not change"
click 987 658 0.6
wait_log "perks.close" 10 || fail "the close button sent no command"
wait "$zpid"
zpid=""
"$zorv" "${run[@]}" --headless --commands "$tmp/game.jsonl" >"$tmp/replay.json" 2>"$tmp/replay.log"
actions=$(python3 -c '
import json, sys
print(" ".join(d["action"] + ":" + str(d.get("button", d.get("perk", "")))
               for d in (json.loads(l) for l in open(sys.argv[1]) if l.strip())))' "$tmp/game.jsonl")
echo "commands: $actions"
case "$actions" in
"press:perks.open perk:0 press:perks.close") ;;
*) fail "expected open, the purchase of perk 0 and close as commands" ;;
esac
grep -q "'Thicker Walls' shows as researched" "$tmp/window.log" || fail "no researched item"
python3 - "$tmp/window.json" "$tmp/replay.json" <<'PY' || fail "state after the purchase"
import json, sys
w, r = (json.load(open(f)) for f in sys.argv[1:3])
print("window:", w["hash"], w["commands_run"], "game_time", round(w["game_time"], 2))
print("replay:", r["hash"], r["commands_run"])
assert w["commands_applied"] == 3, "all three commands applied"
# Frozen while open the game creeps on at 1 %; after closing it ran on at full speed to the last frame.
assert w["game_time"] > 5, "the game did not resume"
assert w["hash"] == r["hash"], "the replay ended elsewhere"
PY
# The menu (1366x768): the research page at the right, its first perk at the top left of the grid and the
# purchase button under the grid at the right.
"$zorv" --frames 400 --prefs "$tmp/menu" --lang en --software --mute >/dev/null 2>"$tmp/window.log" &
zpid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZORV$' | head -n1)
sleep 0.5
click 852 168
click 1220 624 0.8
wait_log "'Thicker Walls' shows as researched" 10 || fail "no purchase in the menu"
wait "$zpid"
zpid=""
echo "PASS: the research screen opens from the HUD, buys by clicks, closes, the game replays; the menu sells"
