#!/usr/bin/env python3
"""The markdown table of bench/run.sh from the raw numbers in its results folder."""

import json
import sys
from pathlib import Path

CASES = {
    "a": ("HTTP label request", "curl --http1.0", 0.30),
    "b": ("HTTPS, CA from dw.env", "curl --cacert ca.pem", 0.6),
    "c": ("HTTPS, built-in roots", "curl --cacert system bundle + CA", 0.35),
}
# The builds of bench/run.sh; the targets are the default build's.
BUILDS = ("default", "package", "static")
TARGET_BUILD = "default"
MOST_INSTRUCTIONS_C = 30_000_000


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    if len(ordered) % 2:
        return ordered[middle]
    return (ordered[middle - 1] + ordered[middle]) / 2


def rounds(folder, case):
    """Each round's run times, by command."""
    found = []
    for path in sorted(folder.glob(f"{case}.round*.json")):
        data = json.loads(path.read_text())
        found.append({r["command"]: r["times"] for r in data["results"]})
    return found


def medians(folder, case, ours):
    """The median of all rounds' runs of one tagwcl build and of curl, and the
    range of the rounds' own median ratios."""
    turns = rounds(folder, case)
    every = {command: median([t for turn in turns for t in turn[command]])
             for command in (ours, "curl")}
    ratios = [median(turn[ours]) / median(turn["curl"]) for turn in turns]
    return every, min(ratios), max(ratios)


def counts(folder):
    found = {}
    for line in (folder / "counts.txt").read_text().splitlines():
        case, tool, what, value = line.split()
        found[(case, tool, what)] = int(value)
    return found


def verdict(ok):
    return "met" if ok else "**missed**"


def main():
    folder = Path(sys.argv[1])
    n = counts(folder)
    print("| case | build | tagwcl median | curl median | ratio (target) | rounds' ratios "
          "| tagwcl instructions | curl instructions | instruction ratio | tagwcl peak | curl peak |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    targets = []
    for case, (name, theirs, most) in CASES.items():
        theirs_i = n[(case, "curl", "instructions")]
        theirs_p = n[(case, "curl", "peak_kib")]
        for build in BUILDS:
            ours = f"tagwcl-{build}"
            m, lowest, highest = medians(folder, case, ours)
            ratio = m[ours] / m["curl"]
            ours_i = n[(case, ours, "instructions")]
            ours_p = n[(case, ours, "peak_kib")]
            target = f" (<= {most})" if build == TARGET_BUILD else ""
            print(f"| ({case}) {name} vs {theirs} | {build} | {m[ours] * 1000:.2f} ms "
                  f"| {m['curl'] * 1000:.2f} ms | {ratio:.3f}{target} | {lowest:.3f} - {highest:.3f} "
                  f"| {ours_i / 1e6:.1f} M "
                  f"| {theirs_i / 1e6:.1f} M | {ours_i / theirs_i:.3f} | {ours_p} KiB | {theirs_p} KiB |")
            if build != TARGET_BUILD:
                continue
            targets.append((f"({case}) time ratio {ratio:.3f} <= {most}", ratio <= most))
            targets.append((f"({case}) peak memory {ours_p} KiB < curl's {theirs_p} KiB",
                            ours_p < theirs_p))
            if case == "c":
                targets.append((f"(c) instructions {ours_i / 1e6:.1f} M <= 30 M",
                                ours_i <= MOST_INSTRUCTIONS_C))
    size = n[("job", "tagwcl", "bytes")] // 1024
    job_times = {r["command"]: r["median"]
                 for r in json.loads((folder / "job.json").read_text())["results"]}
    print()
    print("10 MB page-printer job on standard input:")
    print()
    print("| build | peak | above the HTTP request's peak | median time |")
    print("|---|---|---|---|")
    for build in BUILDS:
        ours = f"tagwcl-{build}"
        job = n[("job", ours, "peak_kib")]
        above = job - n[("a", ours, "peak_kib")]
        print(f"| {build} | {job} KiB | {above} KiB = {above / size:.2f} x the job's size "
              f"| {job_times[ours] * 1000:.0f} ms |")
        if build == TARGET_BUILD:
            targets.append((f"(e) job peak above the base {above / size:.2f} x <= 4 x the job",
                            above <= 4 * size))
    print()
    print("| target (default build) | result |")
    print("|---|---|")
    for text, ok in targets:
        print(f"| {text} | {verdict(ok)} |")


if __name__ == "__main__":
    main()
