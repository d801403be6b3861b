# Sourced by the window tests: checks Xvfb, xdotool and the tools in $extra_tools, makes a scratch folder
# $tmp, starts a virtual X server of 1366x768 and exports its DISPLAY. A machine that cannot run one skips the test (exit 77): that
# says nothing about the game. The game's process in zpid (launch sets it) is stopped on exit. Below: the
# steps every window test repeats (launch, wait for the log, click, replay, compare the end states).
for t in Xvfb xdotool ${extra_tools:-}; do
    if ! command -v "$t" >/dev/null; then
        echo "SKIP: $t is not installed (make test installs it)"
        exit 77
    fi
done
tmp=$(mktemp -d)
xvfb=""
zpid=""
cleanup() {
    [ -n "$zpid" ] && kill "$zpid" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
    echo "SKIP: Xvfb did not start:"
    cat "$tmp/xvfb.log"
    exit 77
fi
export DISPLAY=":$(cat "$tmp/display")"
export SDL_AUDIODRIVER=dummy

# Waits until the game's log ($tmp/window.log) has a line matching $1, for at most $2 seconds: the game's own
# clock runs slower than the wall's on a slow machine, so scripts wait for what the game says.
wait_log() {
    for _ in $(seq $(($2 * 10))); do
        grep -q "$1" "$tmp/window.log" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "FAIL: no \"$1\" in the game's log within $2 s"
    tail -20 "$tmp/window.log"
    exit 1
}

# Starts the game ($zorv) in a window with the options "$@", recording its commands to $tmp/game.jsonl,
# its summary to $tmp/window.json and its log to $tmp/window.log; sets zpid and the window's id wid.
launch() {
    "$zorv" "$@" --software --mute --record "$tmp/game.jsonl" >"$tmp/window.json" 2>"$tmp/window.log" &
    zpid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZORV$' | head -n1)
}

# launch, then wait out the level-start popup: it counts down 2.5 s of game time before the player may act.
launch_level() {
    launch "$@"
    wait_log "the player may act" 60
    sleep 0.3
}

# A left click at window point ($1, $2), then a wait of $3 seconds (0.3 without it) for the game to answer.
click() {
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.15
    xdotool click 1
    sleep "${3:-0.3}"
}

# Waits for the game to end by itself (its --frames).
wait_exit() {
    wait "$zpid"
    zpid=""
}

# Replays the recorded commands headless with the options "$@": summary in $tmp/replay.json.
replay() {
    "$zorv" "$@" --headless --commands "$tmp/game.jsonl" >"$tmp/replay.json" 2>"$tmp/replay.log"
}

# The values of the keys $2... of the JSON summary $1, on one line.
summary() {
    python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(*(d[k] for k in sys.argv[2:]))' "$@"
}

fail() {
    echo "FAIL: $1"
    # E2E_KEEP=DIR keeps the run's files to look at.
    [ -z "${E2E_KEEP:-}" ] || cp -r "$tmp/." "$E2E_KEEP"
    cat "$tmp/game.jsonl"
    exit 1
}

# The window's and the replay's end state (hash and commands run) agree, or the test fails.
same_end() {
    local w r
    w=$(summary "$tmp/window.json" hash commands_run)
    r=$(summary "$tmp/replay.json" hash commands_run)
    echo "window: $w, replay: $r"
    [ "$w" = "$r" ] || fail "${1:-the replay ends in another state}"
}

# The cards of hand $1 ("left" or "right") where they last came to rest, read from the game's log: one
# "ID X Y COST" line a card. The hands tell their places in one burst of lines each time they settle.
hand_cards() {
    python3 - "$tmp/window.log" "$1" <<'PY'
import re, sys
rest, last = {}, -2
for n, line in enumerate(open(sys.argv[1], errors="replace")):
    m = re.search(r"card hand: at rest, card (\d+) \((.*), ([\d.]+)\) (left|right) code (\d+) at window (-?\d+) (-?\d+)", line)
    if m:
        if n != last + 1:
            rest = {}
        last = n
        rest[(m.group(4), int(m.group(5)))] = (m.group(1), m.group(6), m.group(7), int(float(m.group(3))))
for (side, code), card in sorted(rest.items()):
    if side == sys.argv[2]:
        print(*card)
PY
}

# Moves the pointer from window point ($1, $2) to ($3, $4) in ten steps, as a hand does.
glide() {
    for i in $(seq 1 10); do
        xdotool mousemove --window "$wid" $(($1 + ($3 - $1) * i / 10)) $(($2 + ($4 - $2) * i / 10))
        sleep 0.05
    done
}

# Builds by dragging a card, as the player does: presses the card, lifts it in steps, waits until the view
# rests and the game names the free cells on it, glides to window point ($2, $3) (left out: the first free
# cell the game names) and lets go. $1 is a hand, "left" or "right" (its cheapest card at rest), or a
# card's id. Prints the drop point "X Y" and returns 0 when the drop built, 1 otherwise. A press the game
# refuses (a card beyond the money) is tried again 2 s later, $card_tries times in all (10 unless set).
# Needs python3 in $extra_tools.
drag_card() {
    local id="" x y cost side from cell tx ty line try
    for _ in $(seq 300); do
        grep -q "card hand: at rest" "$tmp/window.log" 2>/dev/null && break
        sleep 0.1
    done
    for side in left right; do
        if [ "$1" = "$side" ]; then
            read -r id x y cost < <(hand_cards "$side" | sort -k4 -n | head -n1) || true
            break
        fi
        read -r id x y cost < <(hand_cards "$side" | grep "^$1 ") && break
        id=""
    done
    [ -n "$id" ] || { echo "drag_card: no card $1 at rest in a hand" >&2; return 1; }
    for try in $(seq "${card_tries:-10}"); do
        from=$(($(wc -l <"$tmp/window.log") + 1))
        xdotool mousemove --window "$wid" "$x" "$y"
        sleep 0.2
        xdotool mousedown 1
        glide "$x" "$y" "$x" $((y - 120))
        cell=""
        for _ in $(seq 200); do
            cell=$(tail -n +"$from" "$tmp/window.log" | grep -m1 "card drag: free cell" || true)
            [ -n "$cell" ] && break
            tail -n +"$from" "$tmp/window.log" | grep -q '"card":'"$id"',"take":true} refused' && break
            sleep 0.1
        done
        [ -n "$cell" ] && break
        xdotool mouseup 1
        sleep 0.3
        if ! tail -n +"$from" "$tmp/window.log" | grep -q '"card":'"$id"',"take":true} refused'; then
            echo "drag_card: the drag of card $id offered no cell" >&2
            return 1
        fi
        echo "drag_card: the game refused to take card $id up (try $try)" >&2
        [ "$try" -lt "${card_tries:-10}" ] && sleep 2
    done
    [ -n "$cell" ] || return 1
    tx=${2:-$(awk '{print $(NF-1)}' <<<"$cell")}
    ty=${3:-$(awk '{print $NF}' <<<"$cell")}
    glide "$x" $((y - 120)) "$tx" "$ty"
    sleep 0.3
    xdotool mouseup 1
    line=""
    for _ in $(seq 100); do
        line=$(tail -n +"$from" "$tmp/window.log" | grep -n '"action":"card","hand":"[a-z]*","card":'"$id"'[,}].*} \(applied\|refused\)$' |
            grep -v '"take":true' | head -n1 || true)
        [ -n "$line" ] && break
        sleep 0.1
    done
    echo "$tx $ty"
    [ -n "$line" ] || { echo "drag_card: the drop of card $id sent no command" >&2; return 1; }
    echo "drag_card: card $id dropped at $tx $ty: ${line##*\} }" >&2
    case "$line" in *'"platform"'*applied | *'"point"'*applied) ;; *) return 1 ;; esac
    # The played card's slot is dealt a new one: the hands settle before the next press.
    from=$((from + ${line%%:*}))
    for _ in $(seq 300); do
        tail -n +"$from" "$tmp/window.log" | grep -q "card hand: at rest" && return 0
        sleep 0.1
    done
    echo "drag_card: the hands did not settle after the drop of card $id" >&2
}
