#!/usr/bin/env bash
# Esc in a real window on a virtual X server: the first press opens the pause menu and freezes the game,
# the second closes it and the game runs on. Both presses are player commands; the recorded game replays
# headless to the same hash, and pictures of the replay taken between the presses and after the second
# show the menu's resume button and then the game without it.
# usage: window_pause.sh ZORV_BINARY
set -euo pipefail
zorv=$1
extra_tools=python3
here=$(cd "$(dirname "$0")" && pwd)
image_tool=$(dirname "$zorv")/../tests/e2e/zorv_image_tool
source "$here/virtual_x.sh"
run=(--level 4 --seed 3 --prefs "$tmp" --summary --lang en)
"$zorv" "${run[@]}" --frames 600 --software --mute --record "$tmp/game.jsonl" >"$tmp/window.json" \
    2>"$tmp/window.log" &
zpid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZORV$' | head -n1)
wait_log "the player may act" 60
fail() {
    echo "FAIL: $1"
    cat "$tmp/game.jsonl" 2>/dev/null || true
    exit 1
}
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" || true
xdotool key --window "$wid" Escape
wait_log "pause.toggle" 10 || fail "Esc sent no command"
sleep 1
xdotool key --window "$wid" Escape
sleep 1
wait "$zpid"
zpid=""
frames=$(python3 -c '
import json, sys
print(" ".join(str(d["frame"]) for d in (json.loads(l) for l in open(sys.argv[1]) if l.strip())
               if d.get("button") == "pause.toggle"))' "$tmp/game.jsonl")
set -- $frames
[ $# -eq 2 ] || fail "expected two pause.toggle presses, got: $frames"
open_frame=$1 close_frame=$2
[ $((close_frame - open_frame)) -gt 30 ] || fail "the presses came too close for the fade"
"$zorv" "${run[@]}" --frames 600 --headless --commands "$tmp/game.jsonl" >"$tmp/replay.json" 2>/dev/null
# The replay stopped between the presses (after the fade-in) and after the second (after the fade-out).
"$zorv" "${run[@]}" --frames $((open_frame + 25)) --headless --commands "$tmp/game.jsonl" \
    --screenshot "$tmp/open.png" >"$tmp/open.json" 2>/dev/null
"$zorv" "${run[@]}" --frames $((close_frame + 25)) --headless --commands "$tmp/game.jsonl" \
    --screenshot "$tmp/closed.png" >"$tmp/closed.json" 2>/dev/null
# 1366x768: the resume button at the top of the centred menu panel is blue.
blue() { read -r r g b < <("$image_tool" probe "$1" 590 224); [ "$b" -gt 180 ] && [ "$r" -lt 90 ]; }
blue "$tmp/open.png" || fail "no pause menu after the first Esc"
! blue "$tmp/closed.png" || fail "the pause menu stayed after the second Esc"
python3 - "$tmp/window.json" "$tmp/replay.json" "$tmp/open.json" "$tmp/closed.json" <<'PY' || fail "summaries"
import json, sys
w, r, o, c = (json.load(open(f)) for f in sys.argv[1:5])
print("window:", w["hash"], "replay:", r["hash"])
assert w["hash"] == r["hash"], "the replay ended elsewhere"
# Frozen, the game creeps on at 1 %: 25 frames of the menu add almost no game time; after closing it runs.
assert w["game_time"] - c["game_time"] > 1, "the game did not resume after the second Esc"
PY
echo "PASS: Esc opens and closes the pause menu as commands, and the game replays"
