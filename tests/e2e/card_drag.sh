#!/usr/bin/env bash
# The card hands with the mouse in a real window on a virtual X server, on level 4 (no lessons): a tower
# card pressed, dragged in steps and released on a free cell builds its tower, costs its price, goes to
# the discard pile and a new card is dealt; a factory card dropped in the yard on the enemy's map builds
# a factory whose units join the blue waves; a right click during a drag calls it off. Card and cell
# places come from the game's own log lines. The recorded game then replays headless to the same hash.
# usage: card_drag.sh ZORV_BINARY
set -euo pipefail
zorv=$1
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
run=(--level 4 --seed 5 --seconds 75 --prefs "$tmp" --lang en --summary)
"$zorv" "${run[@]}" --software --mute --record "$tmp/game.jsonl" \
    >"$tmp/window.json" 2>"$tmp/window.log" &
zpid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZORV$' | head -n1)
fail() {
    echo "FAIL: $1" >&2
    # E2E_KEEP=DIR keeps the run's files to look at.
    [ -z "${E2E_KEEP:-}" ] || cp -r "$tmp/." "$E2E_KEEP"
    grep -E "card|command|refused" "$tmp/window.log" | tail -60 >&2
    exit 1
}
wait_log "the player may act" 60
# Lines of the log from line $1 on that match $2.
since() { tail -n +"$1" "$tmp/window.log" | grep -E "$2" || true; }
lines() { wc -l <"$tmp/window.log"; }
# The last resting place of the hands: "ID X Y COST" of the cards of one hand.
hand() {
    python3 - "$tmp/window.log" "$1" <<'PY'
import re, sys
rest = {}
for line in open(sys.argv[1], errors="replace"):
    m = re.search(r"card hand: at rest, card (\d+) \((.*), ([\d.]+)\) (left|right) code (\d+) at window (-?\d+) (-?\d+)", line)
    if m:
        if m.group(5) == "2" and m.group(4) == "left":
            rest = {}
        rest[(m.group(4), int(m.group(5)))] = (int(m.group(1)), int(m.group(6)), int(m.group(7)), float(m.group(3)))
for (side, code), (cid, x, y, cost) in sorted(rest.items()):
    if side == sys.argv[2]:
        print(cid, x, y, int(cost))
PY
}
# Moves the pointer from ($1,$2) to ($3,$4) in ten steps, as a hand does.
glide() {
    for i in $(seq 1 10); do
        xdotool mousemove --window "$wid" $(($1 + ($3 - $1) * i / 10)) $(($2 + ($4 - $2) * i / 10))
        sleep 0.05
    done
}
# Presses card ($1 $2), lifts it a little, and waits for the cells the game offers; prints "X Y" of the
# first one.
take() {
    local from
    from=$(lines)
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    glide "$1" "$2" "$1" $(($2 - 120))
    for _ in $(seq 200); do
        cell=$(since "$from" "card drag: free cell" | head -n1)
        [ -n "$cell" ] && break
        sleep 0.1
    done
    [ -n "$cell" ] || { echo "no drop cell offered during the drag of the card at $1 $2" >&2; return 1; }
    echo "$cell" >&2
    echo "$cell" | awk '{print $(NF-1), $NF}'
}
applied_cards() { grep -c 'command {[^}]*"action":"card"[^}]*"p[a-z]*":[^}]*} applied' "$tmp/window.log" || true; }

# 1. The cheapest tower card onto a free cell of the own battlefield.
sleep 0.5
read -r tid tx ty tcost < <(hand right | sort -k4 -n | head -n1)
[ -n "${tid:-}" ] || fail "no tower card at rest in the right hand"
before=$(applied_cards)
cx=""; read -r cx cy < <(take "$tx" "$ty") || true
[ -n "${cx:-}" ] || fail "the tower card's drag offered no cell"
glide "$tx" $((ty - 120)) "$cx" "$cy"
sleep 0.3
xdotool mouseup 1
for _ in $(seq 100); do
    [ "$(applied_cards)" -gt "$before" ] && break
    sleep 0.1
done
[ "$(applied_cards)" -gt "$before" ] || fail "the tower card's drop built nothing"
wait_log "dealt to the right hand" 30
sleep 1.5
hand right | grep -qv "^$tid " || fail "no new tower card in the right hand"
! hand right | grep -q "^$tid " || fail "the played tower card is still in the hand"

# 2. A factory card into the yard on the enemy's map.
read -r fid fx fy fcost < <(hand left | sort -k4 -n | head -n1)
[ -n "${fid:-}" ] || fail "no factory card at rest in the left hand"
before=$(applied_cards)
cx=""; read -r cx cy < <(take "$fx" "$fy") || true
[ -n "${cx:-}" ] || fail "the factory card's drag offered no cell"
glide "$fx" $((fy - 120)) "$cx" "$cy"
sleep 0.3
xdotool mouseup 1
for _ in $(seq 100); do
    [ "$(applied_cards)" -gt "$before" ] && break
    sleep 0.1
done
[ "$(applied_cards)" -gt "$before" ] || fail "the factory card's drop built nothing"
sleep 2

# 3. A tower card taken up and called off with the right button. The money may first have to grow back
# to its price: a refused press says so in the log, and the player presses again a little later.
read -r kid kx ky kcost < <(hand right | sort -k4 -n | head -n1)
cx=""
for attempt in $(seq 12); do
    from=$(lines)
    read -r cx cy < <(take "$kx" "$ky") && break
    xdotool mouseup 1
    since "$from" '"card":'"$kid"',"take":true} refused' | grep -q . || fail "the third card's drag offered no cell"
    cx=""
    sleep 2
done
[ -n "$cx" ] || fail "the third card was never taken up"
glide "$kx" $((ky - 120)) "$cx" "$cy"
sleep 0.3
xdotool click 3
sleep 0.3
xdotool mouseup 1
wait_log '"card":'"$kid"',"cancel":true} applied' 30
sleep 1.5
hand right | grep -q "^$kid " || fail "the called-off card is not back in its slot"

# A called-off drag leaves the game running: the window reaches its 75 s of game time (paused, it would
# creep on at 1 %).
for _ in $(seq 1200); do
    kill -0 "$zpid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$zpid" 2>/dev/null && fail "the game did not run on after the called-off drag"
wait "$zpid"
zpid=""
"$zorv" "${run[@]}" --headless --commands "$tmp/game.jsonl" >"$tmp/replay.json" 2>"$tmp/replay.log"
# The same game without the factory: its units are the blue ones the waves gain.
python3 - "$tmp/game.jsonl" "$fid" >"$tmp/no_factory.jsonl" <<'PY'
import json, sys
for line in open(sys.argv[1]):
    c = json.loads(line)
    if not (c["action"] == "card" and c.get("card") == int(sys.argv[2]) and c.get("hand") == "left"):
        sys.stdout.write(line)
PY
"$zorv" "${run[@]}" --headless --commands "$tmp/no_factory.jsonl" >"$tmp/no_factory.json" 2>/dev/null
python3 - "$tmp/window.json" "$tmp/replay.json" "$tmp/no_factory.json" "$tcost" <<'PY' || fail "the end state is wrong"
import json, sys
w, r, n = (json.load(open(f)) for f in sys.argv[1:4])
print("window:", w["hash"], "replay:", r["hash"], "towers:", w["towers_player"],
      "blue with the factory:", w["spawned_blue"], "without:", n["spawned_blue"])
assert w["towers_player"] == 2, "a tower and a factory stand"
assert w["hash"] == r["hash"] and w["commands_run"] == r["commands_run"], "the replay ends in another state"
assert w["spawned_blue"] > n["spawned_blue"], "the factory's units did not join the blue waves"
PY
grep -q '"action":"card","hand":"right","card":'"$tid"',"take":true' "$tmp/game.jsonl" || fail "no take-up recorded"
echo "PASS: tower and factory cards dragged and built, a drag called off, replayed to the same state"
