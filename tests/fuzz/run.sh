#!/usr/bin/env bash
# Runs the fuzz targets for long, at low priority, on a build of preset fuzz
# (tests/fuzz/ci.sh builds it). Each target runs until RUNS executions
# (default 10 million) or SECONDS_EACH seconds (default 3 hours), with
# JOBS targets at a time (default 1). New inputs and any finding (crash-*,
# leak-*, timeout-*) go to build/fuzz/runs/<target>/; the final
# statistics, the execution count among them, end each target's log there.
#   tests/fuzz/run.sh                 every target
#   tests/fuzz/run.sh base64 agent    only these
# A finding is fixed in the library and its input added to
# tests/fuzz/corpus/<target>/ as a regression case.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"

runs="${RUNS:-10000000}"
seconds="${SECONDS_EACH:-10800}"
jobs="${JOBS:-1}"

targets=("$@")
if ((${#targets[@]} == 0)); then
    for source in tests/fuzz/fuzz_*.cpp; do
        name="${source##*/fuzz_}"
        targets+=("${name%.cpp}")
    done
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_one() {
    local target="$1"
    local folder="$root/build/fuzz/runs/$target"
    mkdir -p "$folder/corpus"
    ( cd "$folder" &&
      nice -n 19 "$root/build/fuzz/tests/fuzz/fuzz_$target" -runs="$runs" -max_total_time="$seconds" \
          -max_len=4096 -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
          "$folder/corpus" "$root/tests/fuzz/corpus/$target" >"$folder/log" 2>&1 )
    local status=$?
    local executed
    executed="$(grep -E 'stat::number_of_executed_units' "$folder/log" | awk '{print $2}')"
    echo "fuzz_$target: status $status, ${executed:-?} executions"
}

for target in "${targets[@]}"; do
    while (($(jobs -rp | wc -l) >= jobs)); do
        wait -n || true
    done
    run_one "$target" &
done
wait
