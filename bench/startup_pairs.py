#!/usr/bin/env python3
"""Paired start-up timing of two hollowick builds: runs them alternately (so a busy machine slows
both alike), RUNS times each per round, and prints each round's medians and their ratio.

    bench/startup_pairs.py OLD NEW [--rounds 3] [--runs 21] [--cpu 14] [-- runner arguments]

The runner arguments default to a one-frame headless Sandbox; both builds get the same content
folder (--content) and a fresh data folder per run, so neither reads what the other wrote.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(binary, arguments, cpu):
    with tempfile.TemporaryDirectory(prefix="hollowick-start-") as data:
        command = ([] if cpu is None else ["taskset", "-c", str(cpu)]) + [binary] + arguments + ["--data-dir", data]
        start = time.perf_counter()
        result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        elapsed = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit(f"{binary} failed ({result.returncode}): {result.stderr.decode(errors='replace').strip()}")
    return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--cpu", type=int, default=None)
    parser.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..", "content"))
    parser.add_argument("rest", nargs="*")
    options = parser.parse_args()
    arguments = options.rest or ["--headless", "--scene", "Sandbox", "--frames", "1"]
    arguments = arguments + ["--content", os.path.abspath(options.content)]
    for binary in (options.old, options.new):
        run_once(binary, arguments, options.cpu)  # warm the page cache
    ratios = []
    for round_number in range(1, options.rounds + 1):
        times = {options.old: [], options.new: []}
        for _ in range(options.runs):
            for binary in (options.old, options.new):
                times[binary].append(run_once(binary, arguments, options.cpu))
        old = statistics.median(times[options.old]) * 1000
        new = statistics.median(times[options.new]) * 1000
        ratios.append(new / old)
        print(f"round {round_number}: old median {old:.1f} ms (min {min(times[options.old]) * 1000:.1f}), "
              f"new median {new:.1f} ms (min {min(times[options.new]) * 1000:.1f}), "
              f"new/old {new / old:.3f} ({(1 - new / old) * 100:.0f} % faster)")
    print(f"new/old over the rounds: {min(ratios):.3f} to {max(ratios):.3f}")


if __name__ == "__main__":
    main()
