#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian machine.
# Idempotent: only packages that are missing are installed.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libssl-dev openssl ca-certificates python3)
# Analysis and fuzzing: clang with libFuzzer (libclang-rt-dev), clang-tidy,
# cppcheck, valgrind.
packages+=(clang libclang-rt-dev clang-tidy cppcheck valgrind)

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
