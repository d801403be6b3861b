#!/usr/bin/env bash
# The battle pictures of the README: level 8 played headless from a fixed record (towers built by card
# plays, waves called early) and drawn by the software target after 70 s of game time, in both languages
# at 1366x768 and 800x600, and once more with the colour-blind palette switched on in the pause menu
# shortly before. Checks that each picture has its size, that the languages differ (the HUD's texts) and
# that the palette changes the picture; `tests/e2e/battle_shots.sh build/app/zorv docs` renews them in docs/.
# usage: battle_shots.sh ZORV_BINARY OUTDIR
set -euo pipefail
zorv=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
for shot in en_1366x768 ru_1366x768 en_800x600 ru_800x600 colorblind_en_1366x768; do
    lang=${shot%_*}
    lang=${lang#colorblind_}
    size=${shot##*_}
    record=battle.jsonl
    [[ $shot == colorblind_* ]] && record=battle_colorblind.jsonl
    file="$out/battle_${shot}.png"
    "$zorv" --headless --level 8 --seed 3 --lang "$lang" --prefs "$tmp/$shot" \
        --commands "$here/$record" --seconds 70 --size "$size" --screenshot "$file" \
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
for pair in "en_1366x768 ru_1366x768" "en_800x600 ru_800x600"; do
    read -r a b <<<"$pair"
    if cmp -s "$out/battle_$a.png" "$out/battle_$b.png"; then
        echo "FAIL: the pictures $a and $b are the same"
        exit 1
    fi
done
# The same record again on the kept preferences: the palette starts on and the press turns it off, so the
# game is the same and only the palette differs.
"$zorv" --headless --level 8 --seed 3 --lang en --prefs "$tmp/colorblind_en_1366x768" \
    --commands "$here/battle_colorblind.jsonl" --seconds 70 --size 1366x768 --screenshot "$tmp/plain.png" \
    >/dev/null 2>&1
if cmp -s "$tmp/plain.png" "$out/battle_colorblind_en_1366x768.png"; then
    echo "FAIL: the colour-blind palette changes nothing in the picture"
    exit 1
fi
echo "PASS: battle pictures written to $out"
