#!/usr/bin/env python3
"""Times zarn-sim against zarn-ghdl (GHDL) on two lengths of one program,
side by side in one run, and zarn-sim on the quick start's board program;
prints medians of three runs, the instruction rates from the difference of
the two lengths (so that start-up does not count) and the goals.

    sim.py ZARN_SIM SIMULATE WORK

WORK is a folder for the programs. The goals: zarn-sim runs at least 1000
times as many instructions a second as GHDL, and the board program to its
halt in at most a quarter of the time the board takes at 48 MHz.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "ZARN.HED")
ROUNDS = 3
BOARD_HZ = 48e6

# The loop of the rate: 7 instructions a round, of the stack, arithmetic,
# return stack and loop kinds, in K rounds of 1000.
LOOP = ": main %d FOR 1000 FOR R@ DUP + 1 AND DROP NEXT NEXT 1 OUT ;\n"
# The quick start's program, as it goes onto the board: a second a light.
BOARD = """\\ lights.zsf: a traffic light on the output port: 1 red, 2 amber, 4 green
: light  ( n -- )  OUT  400 FOR 60000 FOR NEXT NEXT ;
: cycle  1 light  3 light  4 light  2 light ;
: main   cycle  1 OUT ;
"""


def program(work, name, text):
    folder = os.path.join(work, name)
    os.makedirs(folder, exist_ok=True)
    shutil.copy(HEADER, os.path.join(folder, "ZARN.HED"))
    with open(os.path.join(folder, name + ".zsf"), "w") as f:
        f.write(text)
    return folder


def timed(command, folder):
    """Seconds, and the closing line's cycles and clocks."""
    start = time.perf_counter()
    done = subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seconds = time.perf_counter() - start
    found = re.search(r"halted after (\d+) cycles, (\d+) clocks", done.stderr)
    if done.returncode != 0 or not found:
        sys.exit("bench: %s did not halt: %s" % (" ".join(command), done.stderr))
    return seconds, int(found.group(1)), int(found.group(2))


def main():
    sim, simulate, work = sys.argv[1:4]
    # (tool, command, program's rounds of 1000 at its two lengths)
    tools = [
        ("zarn-sim", [sim, "--clocks", "--max-cycles", "999999999"], (2000, 22000)),
        ("zarn-ghdl", [simulate, "--clocks", "--max-cycles", "999999999"], (2, 22)),
    ]
    rows = []
    for tool, command, lengths in tools:
        runs = {}
        for k in lengths:
            name = "loop%d" % k
            runs[k] = (program(work, name, LOOP % k), name)
        times = {k: [] for k in lengths}
        cycles = {}
        for _ in range(ROUNDS):  # the two lengths take turns
            for k in lengths:
                folder, name = runs[k]
                seconds, cycles[k], _ = timed(command + [name], folder)
                times[k].append(seconds)
        short, long = lengths
        t_short, t_long = statistics.median(times[short]), statistics.median(times[long])
        rate = (cycles[long] - cycles[short]) / (t_long - t_short)
        rows.append((tool, cycles[short], t_short, cycles[long], t_long, rate))

    print("%-9s %14s %9s %14s %9s %16s" % ("", "instructions", "seconds", "instructions",
                                           "seconds", "instructions/s"))
    for tool, c1, t1, c2, t2, rate in rows:
        print("%-9s %14d %9.3f %14d %9.3f %16.3e" % (tool, c1, t1, c2, t2, rate))
    ratio = rows[0][5] / rows[1][5]
    print("zarn-sim runs %.0f times as many instructions a second as GHDL (goal: 1000)" % ratio)

    folder = program(work, "lights", BOARD)
    board = [timed([sim, "--clocks", "--max-cycles", "200000000", "lights"], folder)
             for _ in range(ROUNDS)]
    seconds = statistics.median(b[0] for b in board)
    cycles, clocks = board[0][1], board[0][2]
    on_board = clocks / BOARD_HZ
    print("board program: %d instructions, %d clocks, %.2f s on the board at 48 MHz;"
          " zarn-sim %.3f s (goal: %.2f s)" % (cycles, clocks, on_board, seconds, on_board / 4))
    met = ratio >= 1000 and seconds <= on_board / 4
    print("goals met" if met else "a goal is missed")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
