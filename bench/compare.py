#!/usr/bin/env python3
"""Times commands in interleaved rounds (A B C, A B C, ...) and prints each one's median wall
time and peak memory, and the first command's ratio to each of the others.

usage: compare.py [--runs N] [--warmup N] [--rss] [--prepare SHELL] [--stats URL [--ideal-workers W]]
                  LABEL=COMMAND ...

COMMAND is split as a shell splits words and started directly, output thrown away. --rss
starts it under /usr/bin/time for its peak memory (a child spawned from here would report this
interpreter's own size when that is larger). --prepare runs before every run. --stats names a loopback server's counters: read after each run as a
JSON object of numbers (and cleared with URL?reset before it); with --ideal-workers, its
"busy_ms" over W workers is the ideal time of that run, a further reference for the first command.
When the server also counts a "serial_ms" part of it (work that every other waits for, which no
client can overlap), a second ideal keeps that part serial and spreads only the rest.
"""
import argparse
import json
import os
import shlex
import statistics
import subprocess
import tempfile
import time
import urllib.request


def fetch(url):
    with urllib.request.urlopen(url) as answer:
        return json.loads(answer.read() or b"{}")


def run_once(argv, rss):
    """Wall seconds and peak resident set in MB (None unless rss) of one run."""
    report = tempfile.NamedTemporaryFile("r") if rss else None
    if report:
        argv = ["/usr/bin/time", "-f", "%M", "-o", report.name] + argv
    with open(os.devnull, "wb") as null:
        actions = [(os.POSIX_SPAWN_DUP2, null.fileno(), 1), (os.POSIX_SPAWN_DUP2, null.fileno(), 2)]
        started = time.perf_counter()
        pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
        _, status = os.waitpid(pid, 0)
        wall = time.perf_counter() - started
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{shlex.join(argv)} failed with {os.waitstatus_to_exitcode(status)}")
    return wall, int(report.read().split()[-1]) / 1024 if report else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--rss", action="store_true")
    parser.add_argument("--prepare")
    parser.add_argument("--stats")
    parser.add_argument("--ideal-workers", type=int)
    parser.add_argument("commands", nargs="+")
    args = parser.parse_args()
    commands = [(c.split("=", 1)[0], shlex.split(c.split("=", 1)[1])) for c in args.commands]

    walls = {label: [] for label, _ in commands}
    peaks = {label: [] for label, _ in commands}
    stats = {label: {} for label, _ in commands}
    ideal = []
    serial_ideal = []
    for round_ in range(args.warmup + args.runs):
        for label, argv in commands:
            if args.prepare:
                subprocess.run(args.prepare, shell=True, check=True)
            if args.stats:
                fetch(args.stats + "?reset")
            wall, peak = run_once(argv, args.rss)
            if round_ < args.warmup:
                continue
            walls[label].append(wall)
            peaks[label].append(peak)
            if args.stats:
                for name, value in fetch(args.stats).items():
                    stats[label].setdefault(name, []).append(value)
                if args.ideal_workers and label == commands[0][0]:
                    busy = stats[label]["busy_ms"][-1]
                    serial = stats[label].get("serial_ms", [0])[-1]
                    ideal.append(busy / 1000 / args.ideal_workers)
                    serial_ideal.append((serial + (busy - serial) / args.ideal_workers) / 1000)

    median = statistics.median
    for label, _ in commands:
        extra = "".join(f"  {name} {median(values):g}" for name, values in stats[label].items())
        if args.rss:
            extra = f"  peak {median(peaks[label]):7.1f} MB" + extra
        print(f"{label:28} {median(walls[label]):9.4f} s  (min {min(walls[label]):.4f}){extra}")
    subject = commands[0][0]
    if ideal:
        print(f"{'ideal':28} {median(ideal):9.4f} s")
        ratios = [w / i for w, i in zip(walls[subject], ideal)]
        print(f"  {subject} / ideal: {median(ratios):.3f}")
    if ideal and serial_ideal != ideal:
        print(f"{'ideal, serial part serial':28} {median(serial_ideal):9.4f} s")
        ratios = [w / i for w, i in zip(walls[subject], serial_ideal)]
        print(f"  {subject} / that ideal: {median(ratios):.3f}")
    for label, _ in commands[1:]:
        ratios = [a / b for a, b in zip(walls[subject], walls[label])]
        print(f"  {subject} / {label}: {median(ratios):.3f}  (run by run, median)")


main()
