#!/usr/bin/env python3
"""The label server under load: tagwcl processes at once, each sending its
labels one run after the other through the server to one recording printer
on 127.0.0.1 (which answers the host status query as ready).

    bench/label_server_load.py [--tagwcl PATH] [--processes 20] [--labels 50]
                               [--rounds 5]

Checks that every label arrives exactly once, whole and alone on its
connection; measures jobs per second, the 99th-percentile time of one tagwcl
run, and the server's peak memory (VmHWM) after each round of
processes x labels jobs, so a growth from the first round to the last shows.
Writes the table to bench/results/label-server-load.md, which bench/run.sh
puts into bench/RESULTS.md, and prints it.
"""

import argparse
import concurrent.futures
import os
import pathlib
import platform
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from peers import RecordingPrinter  # noqa: E402

RUN_SECONDS = 120


def server_memory(pid, field):
    """A memory figure of /proc/PID/status in KiB."""
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1])
    return 0


def start_server(folder, printer):
    printers = folder / "printers.txt"
    printers.write_text(f"labels {printer.uri}\n")
    log = open(folder / "server.log", "wb")
    server = subprocess.Popen([sys.executable, str(ROOT / "tools" / "label_server.py"),
                               "--state", str(folder / "state"), "--printers", str(printers)],
                              stdout=subprocess.PIPE, stderr=log, stdin=subprocess.DEVNULL)
    line = server.stdout.readline().decode()
    if "listening on http://" not in line:
        raise SystemExit(f"the label server did not start: {line}")
    return server, log, line.split()[4][len("http://"):]


def send_labels(tagwcl, address, labels):
    """Runs tagwcl once per label; the seconds of each run."""
    times = []
    for label in labels:
        started = time.monotonic()
        done = subprocess.run([tagwcl, "-zpl", address], input=label, capture_output=True,
                              timeout=RUN_SECONDS, check=False)
        times.append(time.monotonic() - started)
        if done.returncode != 0:
            raise SystemExit(f"tagwcl: status {done.returncode}: {done.stdout[-300:]!r}")
    return times


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tagwcl", default=str(ROOT / "build" / "release" / "client" / "tagwcl"))
    parser.add_argument("--processes", type=int, default=20)
    parser.add_argument("--labels", type=int, default=50)
    parser.add_argument("--rounds", type=int, default=5)
    options = parser.parse_args(argv)

    folder = pathlib.Path(tempfile.mkdtemp(prefix="label-server-load."))
    printer = RecordingPrinter()
    server, log, address = start_server(folder, printer)
    rows = []
    sent = []
    try:
        for round_number in range(1, options.rounds + 1):
            labels = [[f"^XA\n^FO20,20^ADN,36,20^FDround {round_number} process {p} label {n}"
                       f"^FS\n^BY2^FO20,80^BCN,60,Y^FDR{round_number}P{p}L{n}^FS\n^XZ\n".encode()
                       for n in range(options.labels)] for p in range(options.processes)]
            started = time.monotonic()
            with concurrent.futures.ThreadPoolExecutor(options.processes) as pool:
                runs = list(pool.map(lambda mine: send_labels(options.tagwcl, address, mine),
                                     labels))
            seconds = time.monotonic() - started
            times = sorted(t for run in runs for t in run)
            sent += [label for mine in labels for label in mine]
            rows.append((round_number, len(times), len(times) / seconds,
                         times[min(len(times) - 1, int(len(times) * 0.99))] * 1000,
                         server_memory(server.pid, "VmHWM"), server_memory(server.pid, "VmRSS")))
        received = printer.wait_for_jobs(len(sent))
    finally:
        server.terminate()
        server.wait()
        log.close()
        printer.stop()
        shutil.rmtree(folder, True)
    if sorted(received) != sorted(sent):
        missing = len(set(sent) - set(received))
        raise SystemExit(f"the printer received {len(received)} jobs for {len(sent)} labels,"
                         f" {missing} missing or changed")
    table = ["| round | jobs | jobs/s | p99 of a tagwcl run | server peak (VmHWM) | server now (VmRSS) |",
             "|---|---|---|---|---|---|"]
    table += [f"| {r} | {jobs} | {rate:.1f} | {p99:.0f} ms | {peak} KiB | {rss} KiB |"
              for r, jobs, rate, p99, peak, rss in rows]
    text = (f"{options.processes} tagwcl processes at once, {options.labels} labels each"
            " (one run per label), per round, through the label server to one recording"
            " printer (socket://, host status asked before each ZPL job). Every one of the"
            f" {len(sent)} labels arrived exactly once, whole and alone on its connection."
            f" {os.cpu_count()} cores, load average at the end"
            f" {' '.join(pathlib.Path('/proc/loadavg').read_text().split()[:3])}; the server"
            f" under Python {platform.python_version()}.\n\n"
            + "\n".join(table) + "\n")
    results = ROOT / "bench" / "results"
    results.mkdir(exist_ok=True)
    (results / "label-server-load.md").write_text(text)
    print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
