# Sourced by the window tests: checks Xvfb, xdotool and the tools in $extra_tools, makes a scratch folder
# $tmp, starts a virtual X server of 1366x768 and exports its DISPLAY. A machine that cannot run one skips the test (exit 77): that
# says nothing about the game. The caller sets zpid to the game's process so that it is stopped on exit.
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
