#!/usr/bin/env bash
# Quick start: installs what is missing, builds tagwcl, starts the stand-in
# label server in the background and submits sample labels to it over HTTP
# and HTTPS, then shows the result lines and the spooled files and stops the
# servers. Everything it makes goes to a fresh folder under /tmp.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tagwcl
tagwcl=$root/build/release/client/tagwcl

work=$(mktemp -d /tmp/tagwcl-demo.XXXXXX)
server_pids=()
stop_servers() {
    local pid
    for pid in "${server_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    server_pids=()
}
trap stop_servers EXIT

# start_server <name> [server options]: starts the server in the background
# with its state in $work/<name>, waits for its listening line and sets
# server_address (host:port) and, for HTTPS, trust_file.
start_server() {
    local name=$1
    shift
    local out=$work/$name.out
    python3 tools/label_server.py --state "$work/$name" "$@" >"$out" 2>"$work/$name.log" &
    server_pids+=($!)
    local tries
    for tries in $(seq 100); do
        if grep -q 'listening on' "$out"; then
            break
        fi
        sleep 0.1
    done
    if ! grep -q 'listening on' "$out"; then
        echo "demo: the $name server did not start; its log:" >&2
        cat "$work/$name.log" >&2
        exit 1
    fi
    server_address=$(sed -n 's|.*listening on https\{0,1\}://\([^ ]*\).*|\1|p' "$out")
    trust_file=$(sed -n 's|^DW_TRUST_CA=||p' "$out")
    echo
    echo "== stand-in label server ($name): $(grep 'listening on' "$out")"
}

# Label lines as arguments need a terminal on standard input, which scripts
# and CI do not have: this runs the command with a pseudo-terminal there.
with_terminal() {
    python3 -c 'import pty, subprocess, sys
master, slave = pty.openpty()
sys.exit(subprocess.call(sys.argv[1:], stdin=slave))' "$@"
}

# Prints a command line as it would be typed, quoting what needs it.
show() {
    local line=\$ word
    for word in "$@"; do
        if [[ $word =~ ^[A-Za-z0-9_./:=,^-]+$ || $word == "<"* ]]; then
            line+=" $word"
        else
            line+=" '$word'"
        fi
    done
    echo
    echo "$line"
}

start_server plain

show tagwcl -zpl "$server_address" '^XA' '^FO50,50^ADN,36,20^FDShelf B-12^FS' '^XZ'
with_terminal "$tagwcl" -zpl "$server_address" '^XA' '^FO50,50^ADN,36,20^FDShelf B-12^FS' '^XZ'

show tagwcl "$server_address" 'Box 12' '' 'Fragile: handle with care'
with_terminal "$tagwcl" "$server_address" 'Box 12' '' 'Fragile: handle with care'

cat >"$work/shipping.epl" <<'EOF'
N
A50,20,0,4,1,1,N,"Ship to: Dock 3"
B50,80,0,1,2,4,60,B,"PKG-000123"
P1
EOF
show tagwcl -epl "$server_address" "< shipping.epl"
"$tagwcl" -epl "$server_address" <"$work/shipping.epl"

# The same label drawn instead of sent: an SVG picture of it.
show tagwcl -epl --preview=shipping.svg "< shipping.epl"
"$tagwcl" -epl --preview="$work/shipping.svg" <"$work/shipping.epl"
echo "preview of shipping.epl: $work/shipping.svg"

# A printers list: label jobs go to "labels", page-printer jobs to the
# printer they name; here each keeps its jobs in the server's spool folder.
cat >"$work/printers.txt" <<EOF
labels    spool:$work/secure/spool
Office    spool:$work/secure/spool
Warehouse spool:$work/secure/spool
EOF
start_server secure --https --printers "$work/printers.txt"
mkdir -p "$work/secure"
echo "DW_TRUST_CA=$trust_file" >"$work/secure/dw.env"
printf '%%!PS\n/Helvetica findfont 24 scalefont setfont\n72 720 moveto (Packing list 42) show\nshowpage\n' \
    >"$work/secure/packing-list.ps"
echo
echo "== in $work/secure, dw.env reads: $(cat "$work/secure/dw.env")"
show tagwcl -s -print=Office "$server_address" "< packing-list.ps"
(cd "$work/secure" && "$tagwcl" -s -print=Office "$server_address" <packing-list.ps)

stop_servers
for name in plain secure; do
    echo
    echo "== spooled by the $name server ($work/$name/spool):"
    for file in "$work/$name"/spool/*; do
        echo "-- $(basename "$file")"
        cat -v "$file"
    done
done
echo
echo "Done. Server logs: $work/plain.log, $work/secure.log"
