#!/usr/bin/env bash
# The game from launch to the next level, as a player meets it in a real window on a virtual X server:
# the menu opens, "Continue" starts level 1, the computer player wins it (doing nothing loses it), the
# result screen's "Continue" shows the
# local ad and opens level 2, and the stored progress says 2. The recorded session then replays headless
# to the same state. usage: window_flow.sh ZORV_BINARY
set -euo pipefail
zorv=$1
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
mkdir -p "$tmp/prefs" "$tmp/replay_prefs"
launch --lang en --prefs "$tmp/prefs" --summary --autoplay
sleep 1
# The menu's continue button (bottom of the left panel at 1366x768).
click 340 532
wait_log "GameControl: level 1" 10
sleep 1
xdotool key --window "$wid" f
# Level 1 ends after its fourth wave, some ninety game seconds in; the bot's win is stored at once.
for _ in $(seq 1800); do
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
wait_log "GameControl: level 2" 20
sleep 0.5
kill -TERM "$zpid"
wait "$zpid" || true
zpid=""
frames=$(summary "$tmp/window.json" frames)
replay --lang en --prefs "$tmp/replay_prefs" --frames "$frames" --summary
w=$(summary "$tmp/window.json" hash level)
r=$(summary "$tmp/replay.json" hash level)
echo "window: $w, replay: $r"
if [ "$w" = "$r" ] && [ "$(stored "$tmp/replay_prefs/prefs.json")" = 2 ] && grep -q "GameControl: level 2" "$tmp/replay.log"; then
    echo "PASS: menu -> level 1 won -> continue -> level 2, stored progress 2, and the session replays"
    exit 0
fi
fail "the replay or the stored progress differs"
