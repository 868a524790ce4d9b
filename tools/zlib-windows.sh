#!/usr/bin/env bash
# Builds zlib's static library for Windows with the mingw-w64 cross compiler,
# from the source in Debian's own archive, into the cache that
# tools/windows-source.sh keeps (keyed by the zlib version and the compiler).
# A build that is there already is reused. Prints the folder that holds
# include/ and lib/.
#   tools/zlib-windows.sh
set -euo pipefail
. "$(dirname "$0")/windows-source.sh"

build_zlib() {
    local prefix=$1 source
    # Debian's source leaves out zlib's Windows makefiles, and the library is
    # a handful of C files: compile them and archive them.
    for source in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
                  inffast inflate inftrees trees uncompr zutil; do
        "${cross_prefix}gcc-posix" -O2 -c "$source.c" -o "$source.o" || exit 1
    done
    "${cross_prefix}ar" rcs libz.a ./*.o || exit 1
    install -D -m 644 zlib.h "$prefix/include/zlib.h"
    install -D -m 644 zconf.h "$prefix/include/zconf.h"
    install -D -m 644 libz.a "$prefix/lib/libz.a"
}

windows_library zlib zlib lib/libz.a build_zlib
