#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian machine; with
# the preset "windows" among the arguments also the Windows cross compiler,
# GoogleTest's sources and Wine; with "bench" what bench/run.sh measures with.
# Idempotent: only packages that are missing are installed.
#   tools/setup.sh [preset...]
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libssl-dev openssl ca-certificates python3)
# Analysis and fuzzing: clang with libFuzzer (libclang-rt-dev), clang-tidy,
# cppcheck, valgrind.
packages+=(clang libclang-rt-dev clang-tidy cppcheck valgrind)
for preset in "$@"; do
    case "$preset" in
    windows) packages+=(g++-mingw-w64-x86-64-posix googletest wine64 perl make) ;;
    bench) packages+=(hyperfine nginx-light curl time) ;;
    esac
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
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${missing[@]}"
