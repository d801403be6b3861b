#!/usr/bin/env bash
# Plays MATCHES headless levels (levels 1-12 in turn, a new seed each round) with the do-nothing player
# under a sanitizer build, several at a time, and fails on any sanitizer report, leak or non-zero exit.
# Prints one line per match and a summary. Usage: soak.sh path/to/zorv [MATCHES] [JOBS]
set -uo pipefail
zorv=${1:?usage: $0 path/to/zorv [MATCHES] [JOBS]}
matches=${2:-100}
jobs=${3:-$(nproc)}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

play() {
    local i=$1 level=$(( ($1 - 1) % 12 + 1 )) seed=$(( 1000 + ($1 - 1) / 12 ))
    local dir=$out/$i
    mkdir -p "$dir/prefs"
    ASAN_OPTIONS=detect_leaks=1:exitcode=23 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$zorv" --headless --data "$here/data" --prefs "$dir/prefs" --level "$level" --seed "$seed" \
        --lang en --summary >"$dir/out" 2>"$dir/err"
    local rc=$?
    local reports
    reports=$(grep -c -E "ERROR: (Address|Leak)Sanitizer|runtime error:" "$dir/err")
    local winner
    winner=$(tail -n 1 "$dir/out" | sed -n 's/.*"winner":"\{0,1\}\([a-z]*\).*/\1/p')
    echo "match $i: level $level seed $seed exit $rc reports $reports winner ${winner:-none}"
    if [[ $rc -ne 0 || $reports -ne 0 ]]; then
        grep -m 3 -E "ERROR|runtime error" "$dir/err" | sed "s/^/  match $i: /"
        return 1
    fi
}
export -f play
export zorv here out

seq 1 "$matches" | xargs -P "$jobs" -I{} bash -c 'play {}' >"$out/lines"
status=$?
sort -t' ' -k2,2n "$out/lines"
failed=$(grep -c -E "exit [1-9]|reports [1-9]" "$out/lines")
played=$(grep -c "^match " "$out/lines")
echo "soak: $played matches, $failed with a report or a failed exit"
[[ $status -eq 0 && $failed -eq 0 && $played -eq $matches ]]
