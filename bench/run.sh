#!/usr/bin/env bash
# tagwcl against curl, side by side, on a loopback nginx: one command.
#
#   bench/run.sh            # installs what is missing, builds, measures, writes bench/RESULTS.md
#
# tagwcl is built three ways and each is measured against curl: "default"
# (OpenSSL, libstdc++ and libgcc static, the C library shared: the default
# build), "package" (the Debian package's build: the system's shared libraries
# throughout) and "static" (DW_FULLY_STATIC: the C library static too).
#
# Cases: (a) an HTTP label request; (b) HTTPS trusting a throwaway CA through
# dw.env (curl --cacert); (c) HTTPS verified through the built-in roots (a
# tagwcl built with the system bundle plus the throwaway CA as its roots;
# curl --cacert with the same file); (d) callgrind instruction counts of each;
# (e) peak memory of each, and of a 10 MB page-printer job on standard input
# (whose time is taken as well); last, the label server under load
# (bench/label_server_load.py).
# Times are medians of hyperfine runs; ratios are tagwcl / curl, for each build.
#
# Settings: BENCH_RUNS (hyperfine runs per command, default 300), BENCH_ROUNDS
# (turns the commands of a case take, default 10), BENCH_MEMORY_RUNS (runs
# per peak-memory figure, default 5), BENCH_JOB_RUNS (timed runs of the 10 MB
# job, default 20). The raw numbers go to bench/results/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${BENCH_RUNS:-300}
memoryRuns=${BENCH_MEMORY_RUNS:-5}
rounds=${BENCH_ROUNDS:-10}
jobRuns=${BENCH_JOB_RUNS:-20}
runsPerRound=$(((runs + rounds - 1) / rounds))
runs=$((runsPerRound * rounds))
results="$root/bench/results"
build="$root/build/bench"

# --- tools -------------------------------------------------------------------
"$root/tools/setup.sh" bench
nginx=$(command -v nginx || echo /usr/sbin/nginx)

# --- a temporary folder, and nginx stopped by its pid at the end --------------
work=$(mktemp -d)
stop() {
    if [[ -s "$work/nginx.pid" ]]; then
        kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT

# --- a throwaway CA and a certificate for 127.0.0.1 ----------------------------
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 \
    -subj "/O=Bench/CN=Bench Root CA" -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/O=Bench/CN=127.0.0.1" \
    -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n' >"$work/server.ext"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
    -CAcreateserial -days 2 -extfile "$work/server.ext" -out "$work/server.pem" 2>/dev/null
# The system bundle plus the CA: tagwcl's built-in roots in case (c), curl's there.
mkdir -p "$build"
cat /etc/ssl/certs/ca-certificates.crt "$work/ca.pem" >"$build/roots.pem"

# --- build: three release tagwcl whose built-in roots are roots.pem -----------
builds=(default package static)
declare -A tagwcl_of
for b in "${builds[@]}"; do
    case $b in
    default) configure=(-S "$root" -B "$build/$b" -G Ninja -DCMAKE_BUILD_TYPE=Release) ;;
    package) configure=(-S "$root" --preset package -B "$build/$b") ;;
    static) configure=(-S "$root" -B "$build/$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDW_FULLY_STATIC=ON) ;;
    esac
    cmake "${configure[@]}" -DDW_BUILD_TESTS=OFF -DDW_TRUST_BUNDLE="$build/roots.pem" >/dev/null
    # (the fully static link warns about the C library's run-time pieces, as documented)
    cmake --build "$build/$b" --target tagwcl >"$work/build-$b.log" 2>&1 ||
        { cat "$work/build-$b.log" >&2; exit 1; }
    tagwcl_of[$b]="$build/$b/client/tagwcl"
done

# --- nginx on 127.0.0.1, its own configuration ------------------------------
read -r httpPort httpsPort < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')
mkdir -p "$work/nginx"
cat >"$work/nginx.conf" <<EOF
worker_processes 1;
pid $work/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 256; }
http {
    access_log off;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    # a 10 MB job travels base64-encoded in the request line
    large_client_header_buffers 2 32m;
    default_type text/plain;
    server {
        listen 127.0.0.1:$httpPort;
        listen 127.0.0.1:$httpsPort ssl;
        ssl_certificate $work/server.pem;
        ssl_certificate_key $work/server.key;
        location / { return 200 "1ok"; }
    }
}
EOF
"$nginx" -p "$work/nginx" -c "$work/nginx.conf" -e "$work/nginx/error.log"
for _ in $(seq 50); do [[ -s "$work/nginx.pid" ]] && break; sleep 0.1; done

# --- the cases -------------------------------------------------------------
printf 'hello\n' >"$work/label.txt"
path="/ascii/hello%0a"
mkdir -p "$work/b" "$work/c"
echo "DW_TRUST_CA=$work/ca.pem" >"$work/b/dw.env"
cases=(a b c)
declare -A folder=([a]="$work" [b]="$work/b" [c]="$work/c")
# ours[<case>,<build>]: the tagwcl command of a case, for each build
declare -A ours
for b in "${builds[@]}"; do
    ours[a,$b]="${tagwcl_of[$b]} 127.0.0.1:$httpPort < $work/label.txt"
    ours[b,$b]="${tagwcl_of[$b]} -s 127.0.0.1:$httpsPort < $work/label.txt"
    ours[c,$b]="${tagwcl_of[$b]} -s 127.0.0.1:$httpsPort < $work/label.txt"
done
declare -A theirs=(
    [a]="curl -s --http1.0 http://127.0.0.1:$httpPort$path"
    [b]="curl -s --cacert $work/ca.pem https://127.0.0.1:$httpsPort$path"
    [c]="curl -s --cacert $build/roots.pem https://127.0.0.1:$httpsPort$path")

rm -rf "$results"
mkdir -p "$results"
for c in "${cases[@]}"; do
    # every command must succeed before it is timed
    commands=("${theirs[$c]}")
    for b in "${builds[@]}"; do
        commands+=("${ours[$c,$b]}")
    done
    for command in "${commands[@]}"; do
        answer=$(cd "${folder[$c]}" && sh -c "$command")
        [[ $answer == 1ok* ]] || { echo "bench: ($c) $command answered: $answer" >&2; exit 1; }
    done
    echo "bench: ($c) timing, $runs runs each in $rounds rounds"
    # The commands (curl and each tagwcl build) take turns in short rounds,
    # each round starting one further along the list, so a change in the
    # machine's load falls on all alike.
    # exec: the shell runs each command in its own place. Without it the
    # shell forks for tagwcl's input redirection (not for curl), and that
    # fork, which hyperfine does not subtract, would count as tagwcl's time.
    names=(curl "${builds[@]/#/tagwcl-}")
    : >"$results/$c.hyperfine.txt"
    for round in $(seq "$rounds"); do
        turn=()
        for i in "${!commands[@]}"; do
            k=$(((i + round) % ${#commands[@]}))
            turn+=(-n "${names[k]}" "exec ${commands[k]}")
        done
        (cd "${folder[$c]}" && hyperfine --style basic --warmup 5 --runs "$runsPerRound" \
            --export-json "$results/$c.round$round.json" "${turn[@]}" >>"$results/$c.hyperfine.txt")
    done
done

# Instructions of one run, all of the process's threads.
instructions() {
    (cd "$1" && sh -c "valgrind --tool=callgrind --callgrind-out-file=/dev/null $2" 2>&1 >/dev/null) |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p' | tail -1
}
# Median peak resident memory of memoryRuns runs, in KiB.
peak() {
    for _ in $(seq "$memoryRuns"); do
        (cd "$1" && /usr/bin/time -f '%M' sh -c "exec $2" 2>&1 >/dev/null | tail -1)
    done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

: >"$results/counts.txt"
for c in "${cases[@]}"; do
    echo "bench: ($c) instructions and peak memory"
    for b in "${builds[@]}"; do
        echo "$c tagwcl-$b instructions $(instructions "${folder[$c]}" "${ours[$c,$b]}")" >>"$results/counts.txt"
        echo "$c tagwcl-$b peak_kib $(peak "${folder[$c]}" "${ours[$c,$b]}")" >>"$results/counts.txt"
    done
    echo "$c curl instructions $(instructions "${folder[$c]}" "${theirs[$c]}")" >>"$results/counts.txt"
    echo "$c curl peak_kib $(peak "${folder[$c]}" "${theirs[$c]}")" >>"$results/counts.txt"
done
echo "bench: 10 MB page-printer job"
head -c 10485760 /dev/urandom >"$work/job.bin"
jobs=()
for b in "${builds[@]}"; do
    job="${tagwcl_of[$b]} -print=Office 127.0.0.1:$httpPort < $work/job.bin"
    answer=$(sh -c "$job")
    [[ $answer == 1ok* ]] || { echo "bench: the 10 MB job answered: ${answer:0:200}" >&2; exit 1; }
    echo "job tagwcl-$b peak_kib $(peak "$work" "$job")" >>"$results/counts.txt"
    jobs+=(-n "tagwcl-$b" "exec $job")
done
(cd "$work" && hyperfine --style basic --warmup 2 --runs "$jobRuns" \
    --export-json "$results/job.json" "${jobs[@]}" >"$results/job.hyperfine.txt")
echo "job tagwcl bytes 10485760" >>"$results/counts.txt"

# --- the label server under load ---------------------------------------------
# (bench/label_server_load.py: 20 tagwcl processes x 50 labels, five rounds)
python3 "$root/bench/label_server_load.py" --tagwcl "${tagwcl_of[default]}" >/dev/null

# --- the table -------------------------------------------------------------
{
    echo "machine: $(uname -srm); $(nproc) cores; $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)"
    echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "date: $(date -u '+%Y-%m-%d %H:%M UTC'); runs: $runs per command; tools: $(hyperfine --version), $(curl --version | head -1 | cut -d' ' -f1-2), $(nginx -v 2>&1 | cut -d' ' -f3)"
} >"$results/machine.txt"
python3 "$root/bench/table.py" "$results" >"$results/table.md"
{
    echo "# Benchmark results"
    echo
    echo "Made by \`bench/run.sh\` (raw numbers in \`bench/results/\`). Medians of all runs of"
    echo "each command against nginx on 127.0.0.1, curl and the three builds of tagwcl taking"
    echo "turns in rounds of hyperfine runs; ratios are tagwcl / curl. The range is that of the"
    echo "rounds' own ratios. Builds: default (OpenSSL, libstdc++ and libgcc static, the C"
    echo "library shared), package (the Debian package's: shared libraries throughout), static"
    echo "(DW_FULLY_STATIC: the C library static too). The targets are the default build's."
    echo
    sed 's/^/- /' "$results/machine.txt"
    echo
    echo "On a shared, busy machine the times swing with the load (see the load average):"
    echo "the instruction counts (callgrind, the whole process) are the repeatable measure."
    echo
    cat "$results/table.md"
    echo
    cat "$root/bench/build_choices.md"
    echo
    echo "## The label server under load"
    echo
    echo "Made by \`bench/label_server_load.py\` (also run by \`bench/run.sh\`)."
    echo
    cat "$results/label-server-load.md"
    echo
    cat "$root/bench/reply_framing.md"
} >"$root/bench/RESULTS.md"
cat "$root/bench/RESULTS.md"
