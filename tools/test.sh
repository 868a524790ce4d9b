#!/usr/bin/env bash
# Builds and runs every test. Presets: release (default), asan, or both.
#   tools/test.sh            release build
#   tools/test.sh asan       sanitizer build
#   tools/test.sh release asan
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh

presets=("$@")
if ((${#presets[@]} == 0)); then
    presets=(release)
fi

extra=()
if [[ "${CI:-}" == "true" ]]; then
    extra+=(-DDW_WERROR=ON)
fi

for preset in "${presets[@]}"; do
    echo "== $preset"
    cmake --preset "$preset" "${extra[@]}" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset" -j "$(nproc)"
done
