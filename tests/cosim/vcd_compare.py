#!/usr/bin/env python3
"""Compares the waveforms of two VCD files value by value: the ports of the
testbench (the serial lines rxd and txd among them) and pc, ir, t, n, r,
rn, dsp, rsp, opnd, rom_q, mem_q, tx_busy, rx_ready and rx_byte of the
processor must change to the same values at the same times. Dates,
versions and scopes of their own are not compared.

    vcd_compare.py A.vcd B.vcd
"""
import sys

PORTS = ["clk", "rst", "inputs", "out_data", "out_valid", "halted", "fault", "step",
         "rxd", "txd"]
INSIDE = ["pc", "ir", "t", "n", "r", "rn", "dsp", "rsp", "opnd", "rom_q",
          "mem_q", "tx_busy", "rx_ready", "rx_byte"]
WANTED = ["zarn_tb." + p for p in PORTS] + ["zarn_tb.cpu." + s for s in INSIDE]


def changes(path):
    """Each wanted signal's changes: (time, value), without repeats."""
    names, scope, time = {}, [], 0
    seen = {name: [] for name in WANTED}
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "$scope":
                scope.append(words[2])
            elif words[0] == "$upscope":
                scope.pop()
            elif words[0] == "$var":
                name = ".".join(scope + [words[4].split("[")[0]])
                if name in seen:
                    names.setdefault(words[3], []).append(name)
            elif words[0].startswith("#"):
                time = int(words[0][1:])
            elif words[0][0] in "bB" and len(words) == 2:
                record(seen, names.get(words[1], []), time, words[0][1:])
            elif words[0][0] in "01UXZuxz" and not words[0].startswith("$"):
                record(seen, names.get(words[0][1:], []), time, words[0][0])
    return seen


def record(seen, names, time, value):
    for name in names:
        if seen[name] and seen[name][-1][0] == time:
            seen[name].pop()
        if not seen[name] or seen[name][-1][1] != value:
            seen[name].append((time, value))


def main():
    a, b = changes(sys.argv[1]), changes(sys.argv[2])
    differ = False
    for name in WANTED:
        if not a[name] or a[name] != b[name]:
            differ = True
            first = next((i for i, (x, y) in enumerate(zip(a[name], b[name])) if x != y),
                         min(len(a[name]), len(b[name])))
            print("%s: %s has %s, %s has %s" % (
                name, sys.argv[1], a[name][first:first + 3], sys.argv[2], b[name][first:first + 3]))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
