#!/usr/bin/env bash
# The battle pictures of the README: level 8 played headless from a fixed record (towers built by card
# plays, waves called early) and drawn by the software target after 70 s of game time, in both languages
# at 1366x768 and 800x600. Checks that each picture has its size and that the languages differ (the HUD's
# texts); `tests/e2e/battle_shots.sh build/app/zorv docs` renews the pictures in docs/.
# usage: battle_shots.sh ZORV_BINARY OUTDIR
set -euo pipefail
zorv=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
for size in 1366x768 800x600; do
    for lang in en ru; do
        file="$out/battle_${lang}_${size}.png"
        "$zorv" --headless --level 8 --seed 3 --lang "$lang" --prefs "$tmp/$lang$size" \
            --commands "$here/battle.jsonl" --seconds 70 --size "$size" --screenshot "$file" \
            --summary >"$tmp/summary.json" 2>"$tmp/log"
        python3 - "$file" "$size" "$tmp/summary.json" <<'PY'
import json, struct, sys
w, h = struct.unpack(">II", open(sys.argv[1], "rb").read()[16:24])
want = tuple(int(v) for v in sys.argv[2].split("x"))
s = json.load(open(sys.argv[3]))
problems = []
if (w, h) != want:
    problems.append("picture is %dx%d" % (w, h))
if s["towers_player"] < 4 or s["state"] != "Playing":
    problems.append("the record no longer plays a battle: %s towers, %s" % (s["towers_player"], s["state"]))
for p in problems:
    print("FAIL:", sys.argv[1], p)
sys.exit(1 if problems else 0)
PY
    done
    if cmp -s "$out/battle_en_$size.png" "$out/battle_ru_$size.png"; then
        echo "FAIL: the English and Russian pictures at $size are the same"
        exit 1
    fi
done
echo "PASS: battle pictures written to $out"
