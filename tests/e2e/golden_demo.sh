#!/usr/bin/env bash
# Renders the demo scene headless (offscreen software target) and compares it with the golden picture.
# A broken renderer or font moves many pixels; small differences of font rasterisation between machines do
# not. After an intended change of the picture: ZORV_UPDATE_GOLDEN=1 ctest -R e2e_golden_demo
set -euo pipefail
zorv=$1 tool=$2 golden=$3 out=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$(dirname "$out")"
"$zorv" --headless --scene demo --frames 120 --prefs "$tmp" --screenshot "$out"
if [ "${ZORV_UPDATE_GOLDEN:-}" = 1 ]; then
    cp "$out" "$golden"
    echo "golden picture updated: $golden"
fi
# A pixel counts as different past 48 levels in a channel; at most 1 % of the pixels may differ.
"$tool" diff "$out" "$golden" 48 0.01
