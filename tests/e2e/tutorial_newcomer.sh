#!/usr/bin/env bash
# A newcomer's first game in a real window on a virtual X server, on a fresh prefs folder: the menu's
# Continue opens level 1, whose lessons are followed by pressing and dragging exactly where the game says
# they point (each lesson panel logs its highlighted element's rectangle, and the drag lessons their drop
# point); level 1 is won at fast speed, the result screen's Continue opens level 2, whose lessons (the map
# switch, the factory drag, the closing panel) are followed the same way. usage: tutorial_newcomer.sh ZORV_BINARY [en|ru]
set -euo pipefail
zorv=$1
lang=${2:-en}
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
mkdir -p "$tmp/prefs"
"$zorv" --software --mute --lang "$lang" --prefs "$tmp/prefs" >"$tmp/window.log" 2>&1 &
zpid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZORV$' | head -n1)
sleep 1

count() { grep -c "$1" "$tmp/window.log" 2>/dev/null || true; }
# Waits for the $2-th line matching $1 and prints it.
wait_nth() {
    for _ in $(seq $(($3 * 10))); do
        if [ "$(count "$1")" -ge "$2" ]; then
            grep "$1" "$tmp/window.log" | sed -n "$2p"
            return 0
        fi
        sleep 0.1
    done
    echo "FAIL: no line $2 of \"$1\" in the game's log within $3 s" >&2
    tail -30 "$tmp/window.log" >&2
    exit 1
}
# The centre of the rectangle "x,y,w,h" at the end of a highlight line.
centre() { sed -n 's/.* at \([0-9-]*\),\([0-9-]*\),\([0-9]*\),\([0-9]*\)$/\1 \2 \3 \4/p' <<<"$1" |
    awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }'; }
point() { sed -n 's/.* at \([0-9-]*\),\([0-9-]*\)$/\1 \2/p' <<<"$1"; }
click() {
    xdotool mousemove --window "$wid" $1 $2
    sleep 0.15
    xdotool click 1
    sleep 0.3
}
drag() { # from x y to x y, in small moves as a hand would
    xdotool mousemove --window "$wid" $1 $2
    sleep 0.2
    xdotool mousedown 1
    sleep 0.3
    for i in $(seq 1 12); do
        xdotool mousemove --window "$wid" $(($1 + ($3 - $1) * i / 12)) $(($2 + ($4 - $2) * i / 12))
        sleep 0.05
    done
    sleep 0.4
    xdotool mouseup 1
    sleep 0.5
}
follow_next() { # the panel $1's next button, the $2-th time it shows
    local line
    line=$(wait_nth "lesson $1: highlight button next" "$2" 120)
    click $(centre "$line")
}
# A card command that dropped a card on a cell and went through.
dropped='"action":"card","hand":"[a-z]*","card":[0-9]*,"\(platform\|point\)".* applied'
follow_drag() { # the drag lesson $1: its card onto its drop point; a missed drop shows the lesson again
    local card drop n before
    for n in 1 2 3; do
        card=$(wait_nth "lesson $1: highlight card" $n 120)
        drop=$(wait_nth "lesson $1: drop at" $n 10)
        # The card breathes and the frame settles onto it first.
        sleep 4
        before=$(count "$dropped")
        drag $(centre "$card") $(point "$drop")
        sleep 2
        if [ "$(count "$dropped")" -gt "$before" ] && [ "$(count "lesson $1: highlight card")" -eq $n ]; then
            return 0
        fi
        echo "drop $n of $1 missed, the lesson shows again"
    done
    echo "FAIL: $1 was not followed"
    exit 1
}

# The menu's continue button (bottom of the left panel at 1366x768).
click 340 532
wait_nth "GameControl: level 1" 1 20 >/dev/null
follow_next tutorial_1 1
follow_next tutorial_1 2 _page2
follow_drag tutorial_2
follow_next tutorial2_2 1
wait_nth "command .*\"button\":\"tutorial.next\"" 3 10 >/dev/null
if [ "$(count 'tutorial skipped')" != 0 ]; then
    echo "FAIL: the lessons were skipped"
    exit 1
fi
xdotool key --window "$wid" f
# Level 1 ends after its fourth wave; the win is stored at once.
for _ in $(seq 1800); do
    grep -q '"target_level"' "$tmp/prefs/prefs.json" 2>/dev/null && break
    sleep 0.1
done
grep -q '"target_level": *2' "$tmp/prefs/prefs.json" || { echo "FAIL: level 1 was not won"; exit 1; }
sleep 1
# The result screen's continue button.
click 683 504
wait_nth "GameControl: level 2" 1 30 >/dev/null
line=$(wait_nth "lesson tutorial2_5: highlight button mode" 1 120)
click $(centre "$line")
follow_drag tutorial_3
follow_next tutorial_4 1
wait_nth '"button":"tutorial.next"} applied' 4 10 >/dev/null
if [ "$(count 'tutorial skipped')" != 0 ]; then
    echo "FAIL: the lessons were skipped"
    exit 1
fi
echo "PASS: level 1's and level 2's lessons followed where they pointed, level 1 won"
exit 0
