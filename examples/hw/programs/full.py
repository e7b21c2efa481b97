#!/usr/bin/env python3
"""Writes full.zsf and ../expected/full.out: a program whose ROM holds all
8000 cells that zarn can write, most of them number cells that use all 16
bits, so that a synthesized ROM cannot shrink. Each of its words adds and
exclusive-ors numbers into T and main writes T after each word; the
expected output is worked out here by the same arithmetic."""
import os

CELLS = 8000
WORDS = 40

here = os.path.dirname(os.path.abspath(__file__))
seed = 12345


def number():
    """The next of a fixed sequence of 16-bit numbers (a 32-bit LCG)."""
    global seed
    seed = (seed * 1103515245 + 12345) % 2**32
    return seed >> 16


# Cells: JMP and its target; per word the body and its RET; main's LIT 0,
# per word a CALL with its target, DUP and OUT, and main's RET, which zarn
# makes X"0000".
fixed = 2 + WORDS * 1 + 2 + WORDS * 4 + 1
body = CELLS - fixed          # cells of the word bodies, three per step
steps, extra = divmod(body, 3)
assert extra in (0, 1, 2)

lines = ["\\ full.zsf: fills all 8000 cells of the ROM. Written by full.py,",
         "\\ with the expected output in ../expected/full.out.", "HEX"]
outputs = []
t = 0
for w in range(WORDS):
    n = steps // WORDS + (1 if w < steps % WORDS else 0)
    ops = []
    for _ in range(n):
        v = number()
        if len(ops) % 2 == 0:
            ops.append(f"{v:X} +")
            t = (t + v) % 2**16
        else:
            ops.append(f"{v:X} XOR")
            t ^= v
    # The one or two cells left over: INVERT, once or twice.
    if w == 0:
        for _ in range(extra):
            ops.append("INVERT")
            t ^= 0xFFFF
    lines.append(f": w{w}")
    for i in range(0, len(ops), 6):
        lines.append("  " + "  ".join(ops[i:i + 6]))
    lines.append(";")
    outputs.append(t)
lines.append(": main  0")
for i in range(0, WORDS, 5):
    lines.append("  " + "  ".join(f"w{w} DUP OUT" for w in range(i, min(i + 5, WORDS))))
lines.append(";")

with open(os.path.join(here, "full.zsf"), "w") as f:
    f.write("\n".join(lines) + "\n")
with open(os.path.join(here, "..", "expected", "full.out"), "w") as f:
    f.write("".join(f"{v}\n" for v in outputs))
