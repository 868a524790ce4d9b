#!/usr/bin/env bash
# Starts or stops the Wine server that the Windows tests share.
#   tools/wine-session.sh start   a server that stays, the prefix made ready
#   tools/wine-session.sh stop    that server and every Wine process ended
# A Wine program that finds no server starts one, and the server keeps that
# program's standard output and error open until it ends: a test reading the
# program's output to its end then waits seconds, under load past its limit.
# A server started here holds only /dev/null.
set -euo pipefail

wine_server() {
    local server
    for server in /usr/lib/wine/wineserver64 "$(command -v wineserver || true)"; do
        if [[ -x "$server" ]]; then
            echo "$server"
            return
        fi
    done
    echo "wine-session: no wineserver found" >&2
    exit 1
}

wine_runner() {
    if [[ -x /usr/lib/wine/wine64 ]]; then
        echo /usr/lib/wine/wine64
    else
        command -v wine64
    fi
}

export WINEDEBUG=-all
case "${1:-}" in
start)
    # An answer of 2 says a server is running already: that one serves.
    "$(wine_server)" --persistent </dev/null >/dev/null 2>&1 || true
    "$(wine_runner)" wineboot </dev/null >/dev/null 2>&1
    ;;
stop)
    "$(wine_server)" --kill </dev/null >/dev/null 2>&1 || true
    ;;
*)
    echo "usage: tools/wine-session.sh start|stop" >&2
    exit 2
    ;;
esac
