#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian machine; with
# the preset "windows" among the arguments also the Windows cross compiler,
# GoogleTest's sources and Wine; with "package" what makes the Debian package
# (dpkg-shlibdeps), with "package-check" what checks the packages, and with
# "bench" what bench/run.sh measures with.
# Idempotent: only packages that are missing are installed.
#   tools/setup.sh [preset...]
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libssl-dev openssl ca-certificates python3)
# The preview's glyph tables are made at build time with FreeType from two
# DejaVu faces (the condensed bold one is in the extra package).
packages+=(libfreetype-dev fonts-dejavu-core fonts-dejavu-extra)
# Label previews: the barcode library (libzint) and zlib, which inflates
# compressed graphics; for their tests an SVG rasteriser, a PNG reader (PIL),
# barcode readers (zbar; zxing-cpp for the system's python3), libzint's
# command-line tool as an oracle and a headless browser.
packages+=(libzint-dev zlib1g-dev librsvg2-bin python3-pil zbar-tools python3-zxing-cpp zint
           chromium)
# Analysis and fuzzing: clang with libFuzzer (libclang-rt-dev), clang-tidy,
# cppcheck, valgrind.
packages+=(clang libclang-rt-dev clang-tidy cppcheck valgrind)
# Web servers the end-to-end tests put in front of the stand-in label server;
# the tests start and stop their own, so the system's are never started.
web_servers=(nginx apache2)
packages+=("${web_servers[@]}")
# The label server's printers in the end-to-end tests: a private CUPS with the
# socket backend (package cups) and its commands, and Debian's CUPS module for
# the system's Python.
packages+=(cups-daemon cups cups-client python3-cups)
for preset in "$@"; do
    if [[ "$preset" == windows ]]; then
        packages+=(g++-mingw-w64-x86-64-posix googletest wine64 perl make)
    fi
    if [[ "$preset" == package ]]; then
        packages+=(dpkg-dev file)
    fi
    if [[ "$preset" == package-check ]]; then
        # lintian; man for man -w; bash-completion to try the completion;
        # pefile reads the version resource and manifest of tagwcl.exe.
        # systemd for systemd-analyze verify of the label server's unit.
        packages+=(lintian man-db bash-completion python3-pefile unzip systemd)
    fi
    if [[ "$preset" == bench ]]; then
        # nginx itself is in the list above.
        packages+=(hyperfine curl time)
    fi
done

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# The packages' own scripts would start the web servers on port 80; a policy
# file (the Debian way to forbid service starts) stops that while installing.
policy=/usr/sbin/policy-rc.d
starts_servers=false
for package in "${web_servers[@]}"; do
    [[ " ${missing[*]} " == *" $package "* ]] && starts_servers=true
done
if $starts_servers && [[ ! -e "$policy" ]]; then
    printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee "$policy" >/dev/null
    "${sudo[@]}" chmod 755 "$policy"
    trap '"${sudo[@]}" rm -f "$policy"' EXIT
fi
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${missing[@]}"
