#!/usr/bin/env bash
# The tower panel in a real window on a virtual X server: a click builds a gun, a second click on it opens
# its panel, the priority button and a tap on the upgrade button go out as player commands, the sell
# button asks for confirmation (nothing is sold without a yes), and the panel is on screen at the end.
# The recorded game then replays headless to the same state hash.
# usage: panel_level.sh ZORV_BINARY IMAGE_TOOL SCREENSHOT
set -euo pipefail
zorv=$1 tool=$2 out=$3
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
mkdir -p "$(dirname "$out")"
rm -f "$out"
run=(--level 3 --seed 5 --frames 900 --prefs "$tmp" --lang en --summary)
"$zorv" "${run[@]}" --software --mute --record "$tmp/game.jsonl" --screenshot "$out" \
    >"$tmp/window.json" 2>"$tmp/window.log" &
zpid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZORV$' | head -n1)
sleep 1
click() {
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.15
    xdotool click 1
    sleep "$3"
}
# The gun on the cell at world (-6, 0, 2), then the gun itself once built: its panel opens at the right.
click 423 391 2.5
click 423 391 0.6
# Panel parts in the 1366x768 window, English: priority button, upgrade button 0.
click 1256 299 0.5
click 1112 240 0.8
# Open it again and ask to sell: with no confirm dialog in the scene nothing is sold.
click 423 391 0.6
click 1208 356 0.5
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
if grep -q '"action":"sell"' "$tmp/game.jsonl"; then
    fail "sold without a yes"
fi
hash() { python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d["hash"], d["commands_run"])' "$1"; }
w=$(hash "$tmp/window.json")
r=$(hash "$tmp/replay.json")
echo "window: $w, replay: $r"
[ "$w" = "$r" ] || fail "the replay ends in another state"
# The panel is up at the end: the sell button's orange under the pointer's last click.
read -r red green blue < <("$tool" probe "$out" 1150 356)
echo "sell button pixel: $red $green $blue"
if [ "$red" -gt 130 ] && [ "$red" -gt $((green + 40)) ] && [ "$green" -gt $((blue + 20)) ]; then
    echo "PASS: panel commands recorded and replayed, the panel on screen"
    exit 0
fi
fail "no panel on the final frame"
