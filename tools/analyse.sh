#!/usr/bin/env bash
# Static analysis and a memory check; each part fails on any finding.
#   tidy       clang-tidy (checks in .clang-tidy) over lib/ and client/
#   cppcheck   cppcheck over lib/ and client/
#   valgrind   the main end-to-end paths with tagwcl under valgrind:
#              no leak, no error
#   tools/analyse.sh                  all three
#   tools/analyse.sh tidy cppcheck    only these
# All use the release build (configured here when it is missing).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh

parts=("$@")
if ((${#parts[@]} == 0)); then
    parts=(tidy cppcheck valgrind)
fi
jobs="${ANALYSE_JOBS:-2}"

if [[ ! -f build/release/compile_commands.json ]]; then
    cmake --preset release >/dev/null
fi

run_tidy() {
    # The generated trust-root source needs a build; the sources are what count.
    # The Windows side of the platform layer is not in this build's compile
    # commands; the Windows build compiles it.
    find lib client -name '*.cpp' -not -path 'lib/platform/win32/*' -print0 | sort -z |
        xargs -0 -P "$jobs" -n 4 clang-tidy -p build/release --quiet 2>/dev/null
}

run_cppcheck() {
    # Left out, each for a reason:
    #   missingIncludeSystem      system headers are not given to cppcheck
    #   virtualCallInConstructor  each layer's destructor closes its own layer on
    #                             purpose; no layer overrides Close or Disconnect
    cppcheck -q -j "$jobs" --std=c++20 --language=c++ \
        --enable=warning,performance,portability --inline-suppr \
        --suppress=missingIncludeSystem --suppress=virtualCallInConstructor \
        --error-exitcode=1 --template='{file}:{line}: {severity}: {message} [{id}]' \
        -I lib -I client -i lib/platform/win32 lib client
}

# The end-to-end modules of the main paths: command line, HTTP exchange,
# the server's replies, HTTPS with its trust settings.
valgrind_modules=(test_command_line test_exchange test_replies test_https)

# A tagwcl on shared libraries throughout, as the Debian package links it:
# valgrind tracks the heap by replacing malloc in the shared C library, which
# it could not do in a fully static program.
run_valgrind() {
    cmake -S . -B build/valgrind -G Ninja -DCMAKE_BUILD_TYPE=Release -DDW_BUILD_TESTS=OFF \
        -DDW_STATIC_RUNTIME=OFF >/dev/null
    cmake --build build/valgrind --target tagwcl
    local logs
    logs="$(mktemp -d)"
    local wrapper="valgrind --leak-check=full --error-exitcode=1 --log-file=$logs/valgrind-%p.log"
    local status=0
    TAGWCL_WRAPPER="$wrapper" python3 tests/e2e/run_e2e.py build/valgrind/client/tagwcl \
        "${valgrind_modules[@]}" || status=1
    # tagwcl itself ends with 1 when a label is refused, so the verdict is
    # each run's own summary: no errors, leaks included.
    local runs=0
    for log in "$logs"/valgrind-*.log; do
        [[ -e "$log" ]] || continue
        runs=$((runs + 1))
        if ! grep -q 'ERROR SUMMARY: 0 errors' "$log" || ! grep -q 'total heap usage: [1-9]' "$log"; then
            cat "$log"
            status=1
        fi
    done
    if ((runs == 0)); then
        echo "valgrind: no run of tagwcl was checked"
        status=1
    fi
    echo "valgrind: $runs runs of tagwcl checked"
    rm -rf "$logs"
    return $status
}

for part in "${parts[@]}"; do
    echo "== $part"
    SECONDS=0
    case "$part" in
        tidy) run_tidy ;;
        cppcheck) run_cppcheck ;;
        valgrind) run_valgrind ;;
        *) echo "unknown part $part" >&2; exit 2 ;;
    esac
    echo "$part: clean in ${SECONDS}s"
done
