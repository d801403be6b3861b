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
