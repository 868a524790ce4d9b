#!/usr/bin/env bash
# Makes a package from a clean clone, installing what is missing:
#   tools/package.sh        build/package/tagwcl_<version>_<arch>.deb
#   tools/package.sh zip    build/windows/tagwcl-<version>-win64.zip
# The Debian package is CPack's (cmake --workflow --preset package); the zip is
# packed from the windows preset's build.
set -euo pipefail
cd "$(dirname "$0")/.."
# Reuse earlier compilations when ccache is there (CMake reads the launcher
# from the environment).
if command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
fi

case "${1:-deb}" in
deb)
    tools/setup.sh package
    cmake --workflow --preset package
    ;;
zip)
    tools/setup.sh windows
    export WINEDEBUG=-all
    cmake --preset windows "-DDW_WINDOWS_OPENSSL=$(tools/openssl-windows.sh)" \
          "-DDW_WINDOWS_ZLIB=$(tools/zlib-windows.sh)" "-DDW_WINDOWS_ZINT=$(tools/zint-windows.sh)" >/dev/null
    cmake --build --preset windows --target tagwcl
    cpack --preset windows
    ;;
*)
    echo "usage: tools/package.sh [deb|zip]" >&2
    exit 2
    ;;
esac
