#!/usr/bin/env bash
# A card dragged in a real window on a virtual X server: while it is held over the player's field, the
# field's free cells are marked and a ghost of the tower stands under the pointer in the valid colour.
# The run ends with the card still held, so its last frame (written to OUT) shows the drag.
# usage: window_drag.sh ZORV_BINARY OUT.png
set -euo pipefail
zorv=$1
out=$2
extra_tools=python3
source "$(dirname "$0")/virtual_x.sh"
"$zorv" --level 3 --seed 6 --frames 600 --prefs "$tmp" --lang en --software --mute --screenshot "$out" \
    >"$tmp/window.json" 2>"$tmp/window.log" &
zpid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZORV$' | head -n1)
wait_log "the player may act" 60
sleep 0.3
# The first card of the tower hand (bottom right), taken up and carried over a cell of the player's field.
xdotool mousemove --window "$wid" 900 545
sleep 0.15
xdotool mousedown 1
for xy in "800 480" "650 400" "560 340"; do
    sleep 0.1
    xdotool mousemove --window "$wid" $xy
done
# Held there, with the pointer stirring by a pixel so the drag sees it, until the run's frames are done.
while kill -0 "$zpid" 2>/dev/null; do
    xdotool mousemove --window "$wid" 561 340 2>/dev/null || true
    sleep 0.1
    xdotool mousemove --window "$wid" 560 340 2>/dev/null || true
    sleep 0.1
done
wait "$zpid" || true
zpid=""
xdotool mouseup 1 2>/dev/null || true
grep -q 'the player may act' "$tmp/window.log"
[ -s "$out" ] || { echo "FAIL: no picture written"; exit 1; }
# Strongly green pixels: the marked cells all over the field, and the ghost near the pointer.
python3 - "$out" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, w, h, idat = 8, 0, 0, b""
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR":
        w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
        assert depth == 8 and ctype in (2, 6), "8-bit RGB(A) expected"
        bpp = 3 if ctype == 2 else 4
    elif kind == b"IDAT":
        idat += body
    pos += 12 + n
raw = zlib.decompress(idat)
rows, prev, stride = [], bytearray(w * bpp), w * bpp
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
def green(x, y):
    r, g, b = rows[y][x * bpp:x * bpp + 3]
    return g > r + 40 and g > b + 25
near = sum(green(x, y) for y in range(280, 400) for x in range(500, 620))
field = sum(green(x, y) for y in range(150, 700, 2) for x in range(0, w, 2))
print("green pixels near the pointer:", near, "over the screen (every 4th):", field)
problems = []
if near < 400:
    problems.append("no valid-coloured ghost or cells near the pointer")
if field < 1500:
    problems.append("too few marked cells on the field")
for p in problems:
    print("FAIL:", p)
sys.exit(1 if problems else 0)
PY
echo "PASS: the drag marks the field's free cells and shows the ghost in the valid colour"
