#!/usr/bin/env python3
"""Times zarn, cat and the baseline on the generated cases, interleaved, and
prints medians, ratios, zarn's peak memory and the goals. A ratio is the
median of the ratios of runs in the same round.

    measure.py SPAWN ZARN BASELINE DATA [ROUNDS_SCALE [RAM_A]]

SPAWN is the timer built from bench/spawn.c.

DATA holds one folder per case (ZARN.HED and prog.zsf), as bench/run makes
them. Every command runs with standard input and output on /dev/null.

RAM_A, when given, is a copy of case (a) on a file system in memory. Case
(a) is then measured there, and again in DATA as the row "a*": zarn empties
its ROM of the run before, and on a disk that can cost more than the whole
compile (a file system mounted with online discard waits for the device to
discard the freed blocks), a cost of the disk that no program which
rewrites a file escapes. The goal of (a) is judged on the copy in memory.
"""
import os
import statistics
import subprocess
import sys

# (case, folders, rounds): c and d come at two sizes, the second double,
# measured in the same rounds.
CASES = [
    ("a", ["a"], 41),
    ("b", ["b"], 9),
    ("c", ["c1", "c2"], 15),
    ("d", ["d1", "d2"], 15),
]
GOAL_CAT = 1.5       # (a) zarn / cat
GOAL_BASE = 1.25     # (b) zarn / baseline
GOAL_MEM_MB = 16     # (b) peak memory
GOAL_DOUBLE = 2.2    # (c), (d) time at double size / time at size


def spawn(timer, folder, argv):
    """Runs argv in folder under the timer; returns (seconds, peak KB,
    status)."""
    out = subprocess.run([timer] + argv, cwd=folder, check=True,
                         capture_output=True)
    seconds, kb, status = out.stdout.split()
    return float(seconds), int(kb), int(status)


def check_case(zarn, folder):
    """zarn must compile the case without a report and make its ROM."""
    console_file = os.path.join(folder, "console.out")
    with open(console_file, "wb") as out:
        status = subprocess.run([zarn, "prog"], cwd=folder,
                                stdin=subprocess.DEVNULL,
                                stdout=out).returncode
    reported, tail = False, b""
    with open(console_file, "rb") as f:
        while block := f.read(1 << 20):
            reported = reported or b"<--What?" in tail[-16:] + block
            tail = block
    if status != 0 or reported or not tail.endswith(b"\nCreated .rom file \n"):
        sys.exit("bench: zarn did not compile %s cleanly" % folder)


def measure(timer, commands, folders, rounds):
    """Interleaved rounds after one warm-up round: every command in every
    folder once per round. Returns the times and the peak memory, by folder
    and command."""
    times = {(f, n): [] for f in folders for n in commands}
    peak = {(f, n): 0 for f in folders for n in commands}
    for r in range(rounds + 1):
        for f in folders:
            for name, argv in commands.items():
                seconds, kb, status = spawn(timer, f, argv)
                if status != 0:
                    sys.exit("bench: %s failed in %s" % (name, f))
                if r > 0:
                    times[f, name].append(seconds)
                    peak[f, name] = max(peak[f, name], kb)
    return times, peak


def ratio(a, b):
    """The median of the ratios of two series taken in the same rounds:
    runs close in time share the machine's load."""
    return statistics.median(x / y for x, y in zip(a, b))


def size_text(path):
    n = os.path.getsize(path)
    return "%.1f MB" % (n / 1e6) if n >= 1e6 else "%.0f KB" % (n / 1e3)


def main(argv):
    timer, zarn, baseline, data = (os.path.abspath(a) for a in argv[1:5])
    scale = float(argv[5]) if len(argv) > 5 else 1.0
    commands = {
        "zarn": [zarn, "prog"],
        "cat": ["/bin/cat", "prog.zsf"],
        "baseline": [baseline, "ZARN.HED", "prog.zsf"],
    }
    cases = CASES
    if len(argv) > 6:
        cases = [("a", [os.path.abspath(argv[6])], CASES[0][2]),
                 ("a*", ["a"], CASES[0][2])] + CASES[1:]
    rows, ratios, peaks = [], {}, {}
    for case, names, rounds in cases:
        folders = [os.path.join(data, n) for n in names]
        for f in folders:
            check_case(zarn, f)
        t, peak = measure(timer, commands, folders, max(3, int(rounds * scale)))
        for k, f in enumerate(folders):
            key = case + str(k)
            med = {c: statistics.median(t[f, c]) for c in commands}
            ratios[key, "cat"] = ratio(t[f, "zarn"], t[f, "cat"])
            ratios[key, "base"] = ratio(t[f, "zarn"], t[f, "baseline"])
            peaks[key] = peak[f, "zarn"] / 1024
            rows.append([case, size_text(os.path.join(f, "prog.zsf")),
                         "%.2f" % (med["zarn"] * 1e3), "%.2f" % (med["cat"] * 1e3),
                         "%.2f" % (med["baseline"] * 1e3),
                         "%.2f" % ratios[key, "cat"], "%.2f" % ratios[key, "base"],
                         "%.1f" % peaks[key]])
        if len(folders) == 2:
            ratios[case, "double"] = ratio(t[folders[1], "zarn"],
                                           t[folders[0], "zarn"])
    head = ["case", "source", "zarn ms", "cat ms", "base ms", "z/cat",
            "z/base", "peak MB"]
    widths = [max(len(r[i]) for r in rows + [head]) for i in range(len(head))]
    for r in [head] + rows:
        print("  ".join(c.rjust(w) for c, w in zip(r, widths)))
    print()
    goals = [
        ("(a) zarn/cat <= %.2f" % GOAL_CAT, ratios["a0", "cat"], GOAL_CAT, False),
        ("(b) zarn/baseline <= %.2f" % GOAL_BASE, ratios["b0", "base"],
         GOAL_BASE, False),
        ("(b) peak MB < %d" % GOAL_MEM_MB, peaks["b0"], GOAL_MEM_MB, True),
        ("(c) time(5000 defs)/time(2500) <= %.1f" % GOAL_DOUBLE,
         ratios["c", "double"], GOAL_DOUBLE, False),
        ("(d) time(2M BEGIN)/time(1M) <= %.1f" % GOAL_DOUBLE,
         ratios["d", "double"], GOAL_DOUBLE, False),
    ]
    if ("a*0", "cat") in ratios:
        print("a*: case (a) again, with its ROM in %s: not a goal"
              % os.path.relpath(data))
        print()
    met = True
    for text, value, limit, strict in goals:
        ok = value < limit if strict else value <= limit
        met = met and ok
        print("%-42s %6.2f  %s" % (text, value, "met" if ok else "MISSED"))
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
