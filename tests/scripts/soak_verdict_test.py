#!/usr/bin/env python3
"""The soak's verdict on a long run: a table of sampled runs, each with the status it must give.
A footprint that settles passes; a floor still rising at the end, or an open file kept, fails."""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
VERDICT = os.path.join(ROOT, "scripts", "soak-verdict.awk")
MB = 1024  # the samples are in kB

ROUND = 300.0  # seconds a round of the seven levels takes


def run_of(rounds, anon, files=lambda t: 6, file_pages=lambda t: 60, every=10.0):
    """Samples every `every` seconds over `rounds` rounds: the anonymous resident size `anon(t)` and
    the file pages `file_pages(t)` in MB (the resident size is their sum), `files(t)` open files."""
    lines, t = [], 0.0
    while t <= rounds * ROUND:
        lines.append("on,chain,%.1f,%d,%d,%d" % (t, (anon(t) + file_pages(t)) * MB, files(t), anon(t) * MB))
        t += every
    return lines, int(rounds * 7)


def level_peaks(t):
    # Each of the seven levels has its own footprint, and a load shows a dip then a peak.
    level = int(t // (ROUND / 7)) % 7
    phase = t % (ROUND / 7)
    return (3.0 if phase < 5 else 0.0) - (7.0 if 10 <= phase < 15 else 0.0) + 0.4 * level


CASES = [
    # (name, run, expected status, expected fragment)
    ("flat, with each level's peak and a dip while one loads",
     run_of(6, lambda t: 150 + level_peaks(t)), 0, "+0.0 MB in the second half"),
    ("settles over the second round, then flat",
     run_of(6, lambda t: 150 + level_peaks(t) + min(max(t - ROUND, 0) / ROUND, 1.0) * 6), 0,
     "+0.0 MB in the second half"),
    # The floors of the mid-run and last windows lie two rounds apart in a run of six.
    ("leaks one and a half megabytes a round", run_of(6, lambda t: 150 + 1.5 * t / ROUND + level_peaks(t)), 1,
     "+3.0 MB in the second half"),
    ("a fifth more after the first round, then flat",
     run_of(6, lambda t: 150 + (30 if t > 1.5 * ROUND else 0) + level_peaks(t)), 1, "+30.0 MB in all"),
    ("keeps a file open from mid-run", run_of(6, lambda t: 150, lambda t: 7 if t > 3 * ROUND else 6), 1,
     "open files 6 -> 7"),
    ("a file open for a moment now and then", run_of(6, lambda t: 150, lambda t: 7 if int(t) % 70 == 0 else 6), 0,
     "open files 6 -> 6"),
    ("the kernel takes back file pages while memory runs short",
     run_of(6, lambda t: 150 + level_peaks(t), file_pages=lambda t: 5 if ROUND <= t < 2 * ROUND else 60), 0,
     "+0.0 MB in all"),
    ("samples of the resident size alone are judged by it",
     ([line.rsplit(",", 1)[0] for line in run_of(6, lambda t: 150 + 1.5 * t / ROUND)[0]], 42), 1,
     "+3.0 MB in the second half"),
    ("three rounds are too short to tell", run_of(3, lambda t: 150), 2, "fewer than four rounds"),
    ("two samples", (["on,chain,0,1000,6", "on,chain,5,1000,6"], 30), 2, "too few samples (2)"),
]


def verdict(lines, completed):
    with tempfile.NamedTemporaryFile("w", suffix=".csv", delete=False) as f:
        f.write("mode,run,elapsed_s,rss_kb,open_files,anon_kb\n")
        # Another run's samples in the same file must not count.
        f.write("off,chain,0,999999,60,999999\n")
        f.write("\n".join(lines) + "\n")
        path = f.name
    try:
        done = subprocess.run(["awk", "-F,", "-v", "mode=on", "-v", "run=chain", "-v", "completed=%d" % completed,
                               "-f", VERDICT, path], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr
    finally:
        os.unlink(path)


def main():
    failures = 0
    for name, (lines, completed), status, fragment in CASES:
        code, output = verdict(lines, completed)
        if code != status or fragment not in output:
            failures += 1
            print("FAIL %s: status %d (want %d), said: %s" % (name, code, status, output.strip()))
        else:
            print("ok   %s: %s" % (name, output.strip()))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
