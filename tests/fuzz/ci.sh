#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz: clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one briefly: first over its
# committed corpus (seeds and regression cases), then new inputs for
# FUZZ_SECONDS seconds (default 7; about a minute for all eight).
#   tests/fuzz/ci.sh              build and run every target
#   tests/fuzz/ci.sh base64 ...   only the named targets
set -euo pipefail
cd "$(dirname "$0")/../.."

tools/setup.sh
seconds="${FUZZ_SECONDS:-7}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

targets=("$@")
if ((${#targets[@]} == 0)); then
    for source in tests/fuzz/fuzz_*.cpp; do
        name="${source##*/fuzz_}"
        targets+=("${name%.cpp}")
    done
fi

# New inputs go to a scratch folder, never into the committed corpus.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

for target in "${targets[@]}"; do
    mkdir -p "$scratch/$target"
    echo "== fuzz_$target (${seconds}s)"
    ( cd "$scratch" &&
      "$OLDPWD/build/fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 \
          -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
          "$scratch/$target" "$OLDPWD/tests/fuzz/corpus/$target" 2>"$scratch/$target.log" ) || {
        tail -60 "$scratch/$target.log"
        echo "fuzz_$target: finding (the input is in the log above)"
        exit 1
    }
    grep -E 'stat::number_of_executed_units' "$scratch/$target.log" || true
done
