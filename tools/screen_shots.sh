#!/usr/bin/env bash
# Pictures of the HUD, the pause menu, the end of a level, the menu, the research screen and the tower
# panel for docs/, in English and Russian at 1366x768 and 800x600. Each is the last frame of a seeded
# headless run drawn by the software rasteriser (the window draws the same triangles), with the presses given as player
# commands so that every picture comes back the same.
# usage: tools/screen_shots.sh [ZORV_BINARY]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
zorv=${1:-$here/build/app/zorv}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The research screen open, one perk bought (the game creeps on at 1 % while it is open).
printf '%s\n' '{"step":150,"action":"press","button":"perks.open"}' '{"step":151,"action":"perk","perk":0}' \
    >"$tmp/perks.jsonl"
echo '{"step":200,"action":"press","button":"pause.toggle"}' >"$tmp/pause.jsonl"
# Level 4 played by nobody ends at step 3437 with seed 3; a command still to come keeps the run going
# while the end screen fades in.
echo '{"step":3470,"action":"select"}' >"$tmp/gameover.jsonl"
# A laser built from the first tower card on level 3, then selected: the tower panel at the right edge.
printf '%s\n' '{"step":160,"action":"card","hand":"right","slot":1,"point":[-6.0,0,2.0]}' \
    '{"step":400,"action":"select","point":[-6.0,0,2.0]}' >"$tmp/panel.jsonl"
shot() {
    local name=$1 size=$2 lang=$3
    shift 3
    local out="$here/docs/${name}_${lang}_${size}.png"
    rm -rf "$tmp/prefs"
    "$zorv" --headless --mute --size "$size" --lang "$lang" --prefs "$tmp/prefs" --screenshot "$out" "$@" \
        >/dev/null 2>"$tmp/log" || { cat "$tmp/log"; exit 1; }
    echo "$out"
}
for size in 1366x768 800x600; do
    for lang in en ru; do
        shot menu "$size" "$lang" --scene Menu --frames 30
        shot hud "$size" "$lang" --level 4 --seed 3 --frames 420
        shot pause "$size" "$lang" --level 4 --seed 3 --frames 300 --commands "$tmp/pause.jsonl"
        shot gameover "$size" "$lang" --level 4 --seed 3 --commands "$tmp/gameover.jsonl"
        shot perks "$size" "$lang" --level 4 --seed 3 --frames 330 --commands "$tmp/perks.jsonl"
        shot panel "$size" "$lang" --level 3 --seed 5 --frames 560 --commands "$tmp/panel.jsonl"
    done
done
