#!/usr/bin/env bash
# Builds and runs every test. Presets: release (default), asan, windows, or
# several.
#   tools/test.sh            release build
#   tools/test.sh asan       sanitizer build
#   tools/test.sh windows    Windows build (cross-compiled), tests under Wine
#   tools/test.sh release asan windows
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
if ((${#presets[@]} == 0)); then
    presets=(release)
fi

tools/setup.sh "${presets[@]}"

extra=()
if [[ "${CI:-}" == "true" ]]; then
    extra+=(-DDW_WERROR=ON)
fi

for preset in "${presets[@]}"; do
    echo "== $preset"
    preset_extra=()
    if [[ "$preset" == windows ]]; then
        # OpenSSL, zlib and libzint for Windows: built once into the cache,
        # reused after.
        preset_extra+=("-DDW_WINDOWS_OPENSSL=$(tools/openssl-windows.sh)"
                       "-DDW_WINDOWS_ZLIB=$(tools/zlib-windows.sh)"
                       "-DDW_WINDOWS_ZINT=$(tools/zint-windows.sh)")
        export WINEDEBUG=-all
        # One Wine server for every test, holding none of their pipes.
        tools/wine-session.sh start
        trap 'tools/wine-session.sh stop' EXIT
    fi
    cmake --preset "$preset" "${extra[@]}" "${preset_extra[@]}" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset" -j "$(nproc)"
done
