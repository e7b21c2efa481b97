#!/usr/bin/env python3
"""Every figure of the FPGA flow in hw/README.md is one of
hw/ice40/thresholds or of bench/fpga-figures.txt (what
`bench/fpga --figures` wrote), not typed by hand: each number before a unit
of the flow (MHz, s, seconds, logic cells, flip-flops, block RAMs) and each
"N of M" or "N/ M", and each line of the README's blocks of zarn-fpga's
output. A time may be rounded to whole seconds; a limit ("within 30 s")
and a fact of a board are not figures.

usage: hw_figures_test.py SOURCE_DIR
"""
import os
import re
import sys

FIGURE = re.compile(
    r"(\d+(?:\.\d+)?) ?(?:MHz|s\b|seconds|logic cells|flip-flops|block RAMs?)"
    r"|(\d+) of (\d+)|(\d+)/ *(\d+)")
# Facts of a board, not figures of the flow: the oscillator of both boards.
FACTS = {"12 MHz"}
NUMBER = re.compile(r"\d+(?:\.\d+)?")


def main():
    root = sys.argv[1]
    read = lambda *path: open(os.path.join(root, *path), encoding="utf-8").read()
    readme = read("hw", "README.md")
    figures = read("bench", "fpga-figures.txt")
    thresholds = read("hw", "ice40", "thresholds")

    allowed = set(NUMBER.findall(figures)) | set(NUMBER.findall(thresholds))
    for seconds in re.findall(r"(\d+\.\d+) s\b", figures):
        allowed.add(str(round(float(seconds))))
    faults = []
    for number, line in enumerate(readme.splitlines(), 1):
        for m in FIGURE.finditer(line):
            # A limit that a test sets ("within 30 s") is no figure.
            if m.group(0) in FACTS or line[:m.start()].endswith("within "):
                continue
            for value in filter(None, m.groups()):
                if value not in allowed:
                    faults.append(f"hw/README.md:{number}: '{m.group(0)}': "
                                  f"{value} is not in the thresholds or bench/fpga-figures.txt")
    # The blocks that show zarn-fpga's output: their lines, in their order.
    shown = figures.splitlines()
    for block in re.findall(r"```\n(zarn-fpga: .*?)```", readme, re.S):
        at = 0
        for line in block.splitlines():
            try:
                at = shown.index(line, at) + 1
            except ValueError:
                faults.append(f"hw/README.md: the line '{line}' is not, in this "
                              "order, one of bench/fpga-figures.txt")
                break
    for fault in faults:
        print("FAIL:", fault, file=sys.stderr)
    if faults:
        sys.exit(1)
    print("hw/README.md: every figure of the flow is measured")


if __name__ == "__main__":
    main()
