#!/usr/bin/env bash
# Builds libzint's static library for Windows with the mingw-w64 cross
# compiler, from the source in Debian's own archive (package zint), into the
# cache that tools/windows-source.sh keeps (keyed by the zint version and the
# compiler): the library alone, without PNG output, the Qt frontend or the
# command-line tool. A build that is there already is reused. Prints the
# folder that holds include/ and lib/.
#   tools/zint-windows.sh
set -euo pipefail
. "$(dirname "$0")/windows-source.sh"

build_zint() {
    local prefix=$1
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_SYSTEM_NAME=Windows \
        "-DCMAKE_C_COMPILER=${cross_prefix}gcc-posix" "-DCMAKE_CXX_COMPILER=${cross_prefix}g++-posix" \
        "-DCMAKE_RC_COMPILER=${cross_prefix}windres" \
        -DZINT_STATIC=ON -DZINT_USE_PNG=OFF -DZINT_USE_QT=OFF >"$work/configure.log" 2>&1 \
        || { tail -n 40 "$work/configure.log"; exit 1; }
    cmake --build build --target zint-static >"$work/build.log" 2>&1 \
        || { tail -n 40 "$work/build.log"; exit 1; }
    # Named as on Linux, so that one find_library(zint) serves both builds.
    install -D -m 644 backend/zint.h "$prefix/include/zint.h"
    install -D -m 644 build/backend/libzint-static.a "$prefix/lib/libzint.a"
}

windows_library zint zint lib/libzint.a build_zint
