#!/usr/bin/env python3
"""Times zarn, cat and the baseline on the generated cases, interleaved, and
prints medians, ratios, zarn's peak memory and the goals.

    measure.py SPAWN ZARN BASELINE DATA [ROUNDS_SCALE]

SPAWN is the timer built from bench/spawn.c.

DATA holds one folder per case (ZARN.HED and prog.zsf), as bench/run makes
them. Every command runs with standard input and output on /dev/null.
"""
import os
import statistics
import subprocess
import sys

# (case, folder, rounds); c and d come at two sizes, the second double.
CASES = [
    ("a", "a", 41),
    ("b", "b", 5),
    ("c", "c1", 11), ("c", "c2", 11),
    ("d", "d1", 11), ("d", "d2", 11),
]
GOAL_CAT = 1.5       # (a) zarn / cat
GOAL_BASE = 1.25     # (b) zarn / baseline
GOAL_MEM_MB = 16     # (b) peak memory
GOAL_DOUBLE = 2.2    # (c), (d) time at double size / time at size


def spawn(timer, argv):
    """Runs argv once under the timer; returns (seconds, peak KB, status)."""
    out = subprocess.run([timer] + argv, check=True, capture_output=True)
    seconds, kb, status = out.stdout.split()
    return float(seconds), int(kb), int(status)


def check_case(zarn):
    """zarn must compile the case without a report and make its ROM."""
    with open("console.out", "wb") as out:
        status = subprocess.run([zarn, "prog"], stdin=subprocess.DEVNULL,
                                stdout=out).returncode
    reported, tail = False, b""
    with open("console.out", "rb") as f:
        while block := f.read(1 << 20):
            reported = reported or b"<--What?" in tail[-16:] + block
            tail = block
    if status != 0 or reported or not tail.endswith(b"\nCreated .rom file \n"):
        sys.exit("bench: zarn did not compile %s cleanly" % os.getcwd())


def measure(timer, commands, rounds):
    """Interleaved rounds after one warm-up round; medians and peak memory."""
    times = {name: [] for name in commands}
    peak = {name: 0 for name in commands}
    for r in range(rounds + 1):
        for name, argv in commands.items():
            seconds, kb, status = spawn(timer, argv)
            if status != 0:
                sys.exit("bench: %s failed in %s" % (name, os.getcwd()))
            if r > 0:
                times[name].append(seconds)
                peak[name] = max(peak[name], kb)
    return {n: statistics.median(t) for n, t in times.items()}, peak


def size_text(path):
    n = os.path.getsize(path)
    return "%.1f MB" % (n / 1e6) if n >= 1e6 else "%.0f KB" % (n / 1e3)


def main(argv):
    timer, zarn, baseline, data = (os.path.abspath(a) for a in argv[1:5])
    scale = float(argv[5]) if len(argv) > 5 else 1.0
    cat = "/bin/cat"
    rows, results = [], {}
    for case, folder, rounds in CASES:
        os.chdir(os.path.join(data, folder))
        check_case(zarn)
        med, peak = measure(timer, {
            "zarn": [zarn, "prog"],
            "cat": [cat, "prog.zsf"],
            "baseline": [baseline, "ZARN.HED", "prog.zsf"],
        }, max(3, int(rounds * scale)))
        results[folder] = med["zarn"]
        rows.append([case, size_text("prog.zsf"),
                     "%.2f" % (med["zarn"] * 1e3), "%.2f" % (med["cat"] * 1e3),
                     "%.2f" % (med["baseline"] * 1e3),
                     "%.2f" % (med["zarn"] / med["cat"]),
                     "%.2f" % (med["zarn"] / med["baseline"]),
                     "%.1f" % (peak["zarn"] / 1024)])
        results[folder + ".mem"] = peak["zarn"] / 1024
        results[folder + ".cat"] = med["zarn"] / med["cat"]
        results[folder + ".base"] = med["zarn"] / med["baseline"]
    head = ["case", "source", "zarn ms", "cat ms", "base ms", "z/cat",
            "z/base", "peak MB"]
    widths = [max(len(r[i]) for r in rows + [head]) for i in range(len(head))]
    for r in [head] + rows:
        print("  ".join(c.rjust(w) for c, w in zip(r, widths)))
    print()
    goals = [
        ("(a) zarn/cat <= %.2f" % GOAL_CAT, results["a.cat"], GOAL_CAT),
        ("(b) zarn/baseline <= %.2f" % GOAL_BASE, results["b.base"], GOAL_BASE),
        ("(b) peak MB < %d" % GOAL_MEM_MB, results["b.mem"], GOAL_MEM_MB),
        ("(c) time(5000 defs)/time(2500) <= %.1f" % GOAL_DOUBLE,
         results["c2"] / results["c1"], GOAL_DOUBLE),
        ("(d) time(2M BEGIN)/time(1M) <= %.1f" % GOAL_DOUBLE,
         results["d2"] / results["d1"], GOAL_DOUBLE),
    ]
    met = True
    for text, value, limit in goals:
        ok = value < limit if "MB" in text else value <= limit
        met = met and ok
        print("%-42s %6.2f  %s" % (text, value, "met" if ok else "MISSED"))
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
