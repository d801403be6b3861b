#!/usr/bin/env bash
# Plays every pinned replay with the given zorv executable and fails unless each end-state hash is the
# pinned one. Usage: tools/check_replays.sh path/to/zorv
set -euo pipefail
zorv=${1:?usage: $0 path/to/zorv}
here=$(cd "$(dirname "$0")/.." && pwd)
dir=$here/tests/screens/data/replays
failed=0 count=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
while read -r level seed commands want; do
    [[ -z "$level" || "$level" == \#* ]] && continue
    count=$((count + 1))
    got=$("$zorv" --headless --data "$here/data" --prefs "$scratch/$count" --level "$level" --seed "$seed" \
              --lang en --commands "$dir/$commands" --summary 2>/dev/null |
          tail -n 1 | sed -n 's/.*"hash":"\([0-9a-f]*\)".*/\1/p')
    if [[ "$got" == "$want" ]]; then
        echo "replay level $level seed $seed $commands: $got ok"
    else
        echo "replay level $level seed $seed $commands: got '${got}', pinned $want" >&2
        failed=$((failed + 1))
    fi
done <"$dir/pins.txt"
echo "$count replays, $failed differ"
[[ $count -ge 5 && $failed -eq 0 ]]
