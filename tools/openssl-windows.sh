#!/usr/bin/env bash
# Builds OpenSSL's libraries for Windows with the mingw-w64 cross compiler,
# from the source in Debian's own archive, into the cache that
# tools/windows-source.sh keeps (keyed by the OpenSSL version and the
# compiler). A build that is there already is reused. Prints the folder that
# holds include/ and lib/.
#   tools/openssl-windows.sh
set -euo pipefail
. "$(dirname "$0")/windows-source.sh"

build_openssl() {
    local prefix=$1
    ./Configure mingw64 "--cross-compile-prefix=$cross_prefix" CC=gcc-posix no-shared no-tests \
        "--prefix=$prefix" --libdir=lib
    make -j "$(nproc)" build_libs >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; exit 1; }
    make install_dev >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log"; exit 1; }
}

windows_library openssl openssl lib/libcrypto.a build_openssl
