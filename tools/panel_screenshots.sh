#!/usr/bin/env bash
# Pictures of the tower panel for docs/: a gun built and selected on level 3, in English and Russian, at
# 1366x768 and 800x600, through a virtual X server (Xvfb and xdotool).
# usage: tools/panel_screenshots.sh [ZORV_BINARY]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
zorv=${1:-$here/build/app/zorv}
shot() {
    local w=$1 h=$2 lang=$3 out=$4 x=$5 y=$6
    local tmp
    tmp=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 "${w}x${h}x24" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    local xvfb=$!
    for _ in $(seq 100); do
        [ -s "$tmp/display" ] && break
        sleep 0.05
    done
    DISPLAY=":$(cat "$tmp/display")" SDL_AUDIODRIVER=dummy "$zorv" --level 3 --seed 5 --frames 420 --software \
        --mute --lang "$lang" --prefs "$tmp" --screenshot "$out" >/dev/null 2>"$tmp/log" &
    local zpid=$!
    export DISPLAY=":$(cat "$tmp/display")"
    local wid
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZORV$' | head -n1)
    xdotool windowmove "$wid" 0 0
    xdotool windowsize "$wid" "$w" "$h"
    sleep 1
    # Build a gun on the cell at world (-6, 0, 2), then select it once it stands.
    for pause in 2.5 1; do
        xdotool mousemove --window "$wid" "$x" "$y"
        sleep 0.15
        xdotool click 1
        sleep "$pause"
    done
    wait "$zpid" || true
    kill "$xvfb"
    rm -rf "$tmp"
    echo "$out"
}
# The camera keeps its vertical view, so the cell's offset from the centre scales with the height.
shot 1366 768 en "$here/docs/panel_en_1366x768.png" 423 391
shot 1366 768 ru "$here/docs/panel_ru_1366x768.png" 423 391
shot 800 600 en "$here/docs/panel_en_800x600.png" 197 305
shot 800 600 ru "$here/docs/panel_ru_800x600.png" 197 305
