#!/usr/bin/env bash
# Runs every fuzz harness of a fuzz build for SECONDS each, seeded from data/ and tests/fuzz/corpus/, and
# prints one line per harness: executions, corpus size and whether it found anything. A finding is left in
# BUILD/fuzz/findings/TARGET/ (turn it into a corpus file and a fix). FUZZ_PARALLEL runs that many at once,
# FUZZ_TARGETS picks some. Usage: run_fuzzers.sh BUILD SECONDS
set -uo pipefail
build=${1:?usage: $0 BUILD SECONDS}
seconds=${2:-600}
here=$(cd "$(dirname "$0")/.." && pwd)
targets=${FUZZ_TARGETS:-catalogue scene prefs commands bilingual richtext}
parallel=${FUZZ_PARALLEL:-1}

run_one() {
    local t=$1
    local work=$build/fuzz/corpus/$t findings=$build/fuzz/findings/$t log=$build/fuzz/$t.log
    mkdir -p "$work" "$findings"
    local seeds=("$here/tests/fuzz/corpus/$t")
    case $t in
    scene) seeds+=("$here/data/scenes" "$here/data/prefabs") ;;
    commands) seeds+=("$here/tests/screens/data/replays") ;;
    esac
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/tests/fuzz/libfuzzer/zorv_fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" "$work" "${seeds[@]}" >"$log" 2>&1
    local rc=$?
    local runs found
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    found=$(find "$findings" -type f | wc -l)
    echo "fuzz $t: ${runs:-?} executions in ${seconds} s, corpus $(find "$work" -type f | wc -l), exit $rc, findings $found"
    if [[ $rc -ne 0 || $found -ne 0 ]]; then
        grep -m 5 -E "ERROR|runtime error|fuzz check failed|SUMMARY" "$log" | sed "s/^/  $t: /"
        return 1
    fi
}
export -f run_one
export build seconds here

lines=$(printf '%s\n' $targets | xargs -P "$parallel" -I{} bash -c 'run_one {}')
status=$?
echo "$lines"
bad=$(grep -c -E "exit [1-9]|findings [1-9]" <<<"$lines")
echo "fuzz: $bad of $(wc -w <<<"$targets") harnesses found something"
[[ $status -eq 0 && $bad -eq 0 ]]
