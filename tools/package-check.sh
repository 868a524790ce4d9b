#!/usr/bin/env bash
# Makes the packages and checks them the way a user gets them.
#   tools/package-check.sh [deb] [zip]     both when none is named
#
# deb: lintian finds no error or warning; apt-get installs the package; its
#      man pages and bash completion are found; its texts name installed
#      paths; one label over HTTP and one over HTTPS go through the installed
#      tagwcl to the installed label server, and one through that server to a
#      recording printer of its printers list; the server's systemd unit
#      passes systemd-analyze verify; apt-get purges it and none of its files
#      is left.
# zip: it holds tagwcl.exe, README.txt with Windows line ends and dw.env;
#      tagwcl.exe carries the version resource and manifest; one label goes
#      through it under Wine to the stand-in server.
# Last, for each: "tagwcl --version" names the project version.
# The deb check installs and purges the package tagwcl on this machine: a
# tagwcl package installed before is gone afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

kinds=("$@")
if ((${#kinds[@]} == 0)); then
    kinds=(deb zip)
fi
tools/setup.sh package-check

version=$(sed -n 's/^project(tagwcl VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
work=$(mktemp -d /tmp/tagwcl-package-check.XXXXXX)
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive WINEDEBUG=-all

server_pids=()
wine_started=0
cleanup() {
    local pid
    if ((wine_started)); then
        tools/wine-session.sh stop
    fi
    for pid in "${server_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "package-check: FAILED: $*" >&2
    exit 1
}

# start_server <state folder> <command...>: starts a stand-in server in the
# background, waits for its listening line and sets address (host:port) and,
# for HTTPS, trust_file.
start_server() {
    local state=$1
    shift
    mkdir -p "$state"
    "$@" --state "$state" >"$state/out" 2>"$state/log" &
    server_pids+=($!)
    local _
    for _ in $(seq 100); do
        grep -q 'listening on' "$state/out" && break
        sleep 0.1
    done
    grep -q 'listening on' "$state/out" || { cat "$state/log" >&2; fail "the stand-in server did not start"; }
    address=$(sed -n 's|.*listening on https\{0,1\}://\([^ ]*\).*|\1|p' "$state/out")
    trust_file=$(sed -n 's|^DW_TRUST_CA=||p' "$state/out")
}

# send_label <name> <folder> <state folder> <command...>: runs the command in
# the folder with a label file on standard input; the run must end with
# status 0 and a result line beginning with "1", and the server must have
# spooled exactly the label's bytes.
send_label() {
    local name=$1 folder=$2 state=$3
    shift 3
    printf 'Box 12\nFragile: handle with care\n' >"$work/$name.label"
    local answer status=0
    answer=$(cd "$folder" && timeout 120 "$@" <"$work/$name.label") || status=$?
    [[ $status -eq 0 && $answer == 1* ]] || fail "$name: status $status, answer: $answer"
    local spooled=("$state"/spool/*)
    ((${#spooled[@]} == 1)) && cmp -s "$work/$name.label" "${spooled[0]}" ||
        fail "$name: the server did not spool the label as sent: ${spooled[*]}"
    echo "package-check: $name: $answer"
}

# The version lines, judged last so that every other check has had its say.
version_names=()
version_outputs=()
version_statuses=()
note_version() {
    local name=$1 output status=0
    shift
    output=$("$@" 2>&1) || status=$?
    version_names+=("$name")
    version_outputs+=("$(head -1 <<<"$output" | tr -d '\r')")
    version_statuses+=("$status")
}

check_deb() {
    echo "== Debian package"
    tools/package.sh deb
    local deb
    deb="build/package/tagwcl_${version}_$(dpkg --print-architecture).deb"
    [[ -f $deb ]] || fail "no $deb"
    lintian --fail-on error,warning "$deb" || fail "lintian finds errors or warnings in $deb"
    # OpenSSL is the system's, and the dependency on it was computed.
    dpkg-deb -f "$deb" Depends | grep -q 'libssl3' || fail "$deb does not depend on libssl3"

    local files
    mapfile -t files < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|')
    "${sudo[@]}" apt-get install -y -qq "$root/$deb" >/dev/null
    [[ $(command -v tagwcl) == /usr/bin/tagwcl ]] || fail "tagwcl is not /usr/bin/tagwcl"
    readelf -d /usr/bin/tagwcl | grep -q 'NEEDED.*libssl\.so\.3' || fail "tagwcl does not link libssl.so.3"
    [[ $(man -w tagwcl) == /usr/share/man/man1/tagwcl.1.gz ]] || fail "man -w tagwcl: $(man -w tagwcl 2>&1)"
    MANPAGER=cat MANWIDTH=80 man tagwcl 2>/dev/null | grep -q "tagwcl $version" ||
        fail "the man page does not name version $version"
    man -w tagwcl-label-server >/dev/null || fail "no man page for tagwcl-label-server"
    local completed
    completed=$(bash -c 'source /usr/share/bash-completion/bash_completion
        COMP_WORDS=(tagwcl --vers); COMP_CWORD=1; COMP_LINE="tagwcl --vers"; COMP_POINT=${#COMP_LINE}
        __load_completion tagwcl; _tagwcl; echo "${COMPREPLY[*]}"')
    [[ $completed == --version ]] || fail "bash completion of --vers gives: $completed"

    mkdir -p "$work/deb"
    echo "DW_TCP_TIMEOUT=20" >"$work/deb/dw.env"
    start_server "$work/deb-http" tagwcl-label-server
    send_label "deb HTTP" "$work/deb" "$work/deb-http" tagwcl "$address"
    start_server "$work/deb-https" tagwcl-label-server --https
    printf 'DW_TCP_TIMEOUT=20\nDW_TRUST_CA=%s\n' "$trust_file" >"$work/deb/dw.env"
    send_label "deb HTTPS" "$work/deb" "$work/deb-https" tagwcl -s "$address"
    check_installed_texts
    check_installed_server_prints
    systemd-analyze verify /lib/systemd/system/tagwcl-label-server.service ||
        fail "systemd-analyze verify finds faults in tagwcl-label-server.service"
    note_version deb /usr/bin/tagwcl --version

    "${sudo[@]}" apt-get purge -y -qq tagwcl >/dev/null
    ! dpkg-query -W -f='${Status}' tagwcl 2>/dev/null | grep -q 'ok installed' ||
        fail "tagwcl is still installed after the purge"
    local file
    for file in "${files[@]}" /usr/share/doc/tagwcl; do
        [[ -e $file || -L $file ]] && fail "$file is left after the purge"
    done
    echo "package-check: $deb installed, used and purged without a trace"
}

# The installed README, man page and --help name installed commands, and
# link no picture that is not installed.
check_installed_texts() {
    local readme help
    readme=$(zcat /usr/share/doc/tagwcl/README.md.gz)
    help=$(tagwcl-label-server --help)
    local text
    for text in "$readme" "$help" "$(MANPAGER=cat man tagwcl-label-server 2>/dev/null)"; do
        [[ $text != *tools/label_server.py* && $text != *build/release/client/tagwcl* &&
            $text != *"](docs/"* ]] ||
            fail "an installed text names a path of the source tree: $(grep -m1 -E 'tools/label_server.py|build/release/client/tagwcl|\]\(docs/' <<<"$text")"
    done
    [[ $help == *.local/state/tagwcl-label-server* ]] ||
        fail "tagwcl-label-server --help does not name the state folder: $help"
    [[ -f /etc/tagwcl/printers.txt ]] && ! grep -qE '^[[:space:]]*[^#[:space:]]' /etc/tagwcl/printers.txt ||
        fail "/etc/tagwcl/printers.txt is missing or names a printer as installed"
    dpkg-query --control-show tagwcl conffiles | grep -qx /etc/tagwcl/printers.txt ||
        fail "/etc/tagwcl/printers.txt is not a conffile"
}

# The installed server, started from / with a home of its own, keeps its
# state in the user's state folder, and prints a label to a recording
# printer of its printers list: the printer receives the label's bytes.
check_installed_server_prints() {
    local printer=$work/printer
    mkdir -p "$printer" "$work/home"
    /usr/bin/python3 - "$printer" <<'EOF' &
import pathlib, socket, sys
folder = pathlib.Path(sys.argv[1])
listener = socket.create_server(("127.0.0.1", 0))
(folder / "port").write_text(str(listener.getsockname()[1]))
listener.settimeout(120)
for number in range(2):  # the status query, then the job
    connection, _ = listener.accept()
    received = b""
    while chunk := connection.recv(65536):
        received += chunk
        if received == b"~HS":
            connection.sendall(b"".join(b"\x02" + line + b"\x03\r\n" for line in
                               (b"030,0,0,1218,000,0,0,0,000,0,0,0",
                                b"001,0,0,0,1,2,6,0,00000000,1,000", b"1234,0")))
            break
    connection.close()
(folder / "received").write_bytes(received)
EOF
    server_pids+=($!)
    local _
    for _ in $(seq 100); do
        [[ -s $printer/port ]] && break
        sleep 0.1
    done
    echo "labels socket://127.0.0.1:$(cat "$printer/port")" >"$work/printers.txt"
    local out=$work/xdg.out
    (cd / && env -u XDG_STATE_HOME HOME="$work/home" tagwcl-label-server \
        --printers "$work/printers.txt" >"$out" 2>"$work/xdg.log") &
    server_pids+=($!)
    for _ in $(seq 100); do
        grep -q 'listening on' "$out" && break
        sleep 0.1
    done
    grep -q 'listening on' "$out" || { cat "$work/xdg.log" >&2; fail "the installed server did not start from /"; }
    [[ -d $work/home/.local/state/tagwcl-label-server/spool && ! -e /.label-server ]] ||
        fail "the installed server started from / did not keep its state in ~/.local/state"
    address=$(sed -n 's|.*listening on http://\([^ ]*\).*|\1|p' "$out")
    local answer status=0
    printf '^XA\n^FO50,50^ADN,36,20^FDBox 12^FS\n^XZ\n' >"$work/printed.zpl"
    answer=$(cd "$work/deb" && timeout 120 tagwcl -zpl "$address" <"$work/printed.zpl") || status=$?
    [[ $status -eq 0 && $answer == "1accepted zpl, 3 lines, sent to labels" ]] ||
        fail "printing through the installed server: status $status, answer: $answer"
    for _ in $(seq 100); do
        [[ -f $printer/received ]] && break
        sleep 0.1
    done
    cmp -s "$work/printed.zpl" "$printer/received" || fail "the recording printer did not receive the label"
    echo "package-check: the installed server printed to a recording printer: $answer"
}

check_zip() {
    echo "== Windows zip"
    tools/package.sh zip
    local zip="build/windows/tagwcl-${version}-win64.zip"
    [[ -f $zip ]] || fail "no $zip"
    unzip -q "$zip" -d "$work/zip"
    local folder="$work/zip/tagwcl-${version}-win64"
    local held
    held=$(cd "$folder" && ls | sort | tr '\n' ' ')
    [[ $held == "README.txt dw.env tagwcl.exe " ]] || fail "$zip holds: $held"
    # The system's Python, which has the pefile of the Debian package.
    /usr/bin/python3 - "$folder" "$version" <<'EOF' || fail "$zip: README.txt, dw.env or the resources of tagwcl.exe"
import pathlib, sys
import pefile

folder, version = pathlib.Path(sys.argv[1]), sys.argv[2]
for name in ("README.txt", "dw.env"):
    text = (folder / name).read_bytes()
    assert text.count(b"\n") > 0 and text.count(b"\n") == text.count(b"\r\n"), f"{name}: not CR LF"
assert f"tagwcl {version}".encode() in (folder / "README.txt").read_bytes(), "README.txt: no version"

pe = pefile.PE(str(folder / "tagwcl.exe"))
fixed = pe.VS_FIXEDFILEINFO[0]
numbers = [int(n) for n in version.split(".")] + [0]
for ms, ls in ((fixed.FileVersionMS, fixed.FileVersionLS), (fixed.ProductVersionMS, fixed.ProductVersionLS)):
    assert [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF] == numbers, "fixed version numbers"
strings = {}
for info in pe.FileInfo[0]:
    for table in getattr(info, "StringTable", []):
        strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
assert strings.get("FileVersion") == version and strings.get("ProductVersion") == version, strings
assert strings.get("ProductName") == "tagwcl" and strings.get("FileDescription"), strings
manifests = [entry for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries
             if entry.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]]
assert len(manifests) == 1 and len(manifests[0].directory.entries) == 1, "one manifest"
data = manifests[0].directory.entries[0].directory.entries[0].data.struct
manifest = pe.get_data(data.OffsetToData, data.Size).decode()
assert 'level="asInvoker"' in manifest and f'version="{version}.0"' in manifest, manifest
EOF

    local wine
    wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
    tools/wine-session.sh start
    wine_started=1
    mkdir -p "$work/wine"
    echo "DW_TCP_TIMEOUT=20" >"$work/wine/dw.env"
    start_server "$work/zip-http" python3 tools/label_server.py
    send_label "zip HTTP under Wine" "$work/wine" "$work/zip-http" "$wine" "$folder/tagwcl.exe" "$address"
    note_version zip "$wine" "$folder/tagwcl.exe" --version
    echo "package-check: $zip unpacked and used under Wine"
}

for kind in "${kinds[@]}"; do
    case "$kind" in
    deb) check_deb ;;
    zip) check_zip ;;
    *) fail "unknown kind $kind (deb or zip)" ;;
    esac
done

echo "== tagwcl --version"
for i in "${!version_names[@]}"; do
    [[ ${version_statuses[i]} -eq 0 && ${version_outputs[i]} == "tagwcl $version" ]] ||
        fail "${version_names[i]}: tagwcl --version gave status ${version_statuses[i]}," \
            "first line \"${version_outputs[i]}\", not \"tagwcl $version\""
    echo "package-check: ${version_names[i]}: ${version_outputs[i]}"
done
echo "package-check: all passed"
