#!/usr/bin/env bash
# Starts the demo in a real window on a virtual X server, clicks its button through the X server and checks
# from the final screenshot that the button turned to its pressed look (green, from blue).
set -euo pipefail
zorv=$1 tool=$2 out=$3
source "$(dirname "$0")/virtual_x.sh"
mkdir -p "$(dirname "$out")"
rm -f "$out"
"$zorv" --scene demo --frames 480 --software --prefs "$tmp" --screenshot "$out" &
zpid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZORV$' | head -n1)
sleep 0.5
# The button "Нажми меня / Press me" sits at (186, 139) of the 1366x768 window (panel at the top left).
xdotool mousemove --window "$wid" 186 139
sleep 0.2
xdotool click 1
wait "$zpid"
zpid=""
read -r r g b < <("$tool" probe "$out" 60 139)
echo "button pixel after the click: $r $g $b"
if [ "$g" -gt 110 ] && [ "$g" -gt $((r + 50)) ] && [ "$g" -gt $((b + 30)) ]; then
    echo "PASS: the button shows its pressed state"
else
    echo "FAIL: the button did not change to green"
    exit 1
fi
