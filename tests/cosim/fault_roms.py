#!/usr/bin/env python3
"""ROMs that end in each fault the processor reports, written by hand, for
the co-simulation to compare by waveform: each kind in the first clock of
an instruction and, for those with an operand, in the second; the data
memory's address outside it, and the serial instructions on their stacks;
words that are no instruction but share the low bits of one; the targets and next
cells outside the ROM; and values written before the fault, so that the
output port shows what the faulting instruction leaves it.

    fault_roms.py DIR

writes for each ROM two folders, DIR/fault-NAME-ram and DIR/fault-NAME-regs
(the stacks in RAM or in flip-flops), each with prog.rom and args.
"""
import os
import sys

HALT, JMP, CALL, RET, JZ, DRJNE, LIT = 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06
JB0LO, DUP, DROP, PLUS, TOR, FROMR, OUTP = 0x11, 0x20, 0x21, 0x30, 0x40, 0x41, 0x50
LT, EMIT, KEY, KEYQ, FETCH, STORE = 0x3A, 0x52, 0x53, 0x54, 0x60, 0x61
DEPTH = 32  # each stack


def pushes(n, to_return=False):
    """n values on the data stack, or through it on the return stack."""
    words = []
    for i in range(n):
        words += [LIT, 0x100 + i] + ([TOR] if to_return else [])
    return words


ROMS = {
    # data stack underflow
    "outp-under": [LIT, 5, OUTP, OUTP, HALT],
    "lt-on-one": [LIT, 5, LT, HALT],
    "emit-under": [LIT, 5, OUTP, EMIT, HALT],  # the transmitter idle: nothing on txd
    "store-on-one": [LIT, 5, STORE, HALT],
    "drop-under": [LIT, 5, OUTP, DROP, HALT],
    "plus-on-one": [LIT, 5, PLUS, HALT],
    "jz-under": [JZ, 0, HALT],
    "tor-under-at-32": pushes(DEPTH, True) + [TOR, HALT],
    # data stack overflow
    "dup-over": pushes(DEPTH) + [DUP, HALT],
    "lit-over": pushes(DEPTH + 1) + [HALT],
    "keyq-over": pushes(DEPTH) + [KEYQ, HALT],
    # KEY overflows while it waits for a byte
    "key-over": pushes(DEPTH) + [KEY, HALT],
    # an address outside the data memory
    "fetch-outside-memory": [LIT, 256, FETCH, HALT],
    "store-outside-memory": [LIT, 5, LIT, 0xffff, STORE, HALT],
    # return stack underflow
    "ret-under": [LIT, 5, RET, HALT],
    "fromr-under": [FROMR, HALT],
    "drjne-under": [DRJNE, 0, HALT],
    # return stack overflow
    "tor-over": pushes(DEPTH, True) + [LIT, 1, TOR, HALT],
    "call-over": [CALL, 0],
    "call-over-outside": [JMP, 2] + sum(([CALL, 4 + 2 * i] for i in range(DEPTH)), [])
                         + [CALL, 0x9000, HALT],
    # words that are no instruction
    "unknown": [LIT, 5, 0x0007, HALT],
    "unknown-after-ult": [LIT, 5, 0x003c, HALT],
    "unknown-after-store": [LIT, 5, 0x0062, HALT],
    "unknown-as-outp": [LIT, 5, 0x00d0, HALT],
    "unknown-as-halt": [LIT, 5, 0x0080, HALT],
    "unknown-as-halt-high": [LIT, 5, 0x2000, HALT],
    "unknown-as-jmp": [LIT, 5, 0x0081, 0, HALT],
    "unknown-high": [LIT, 5, 0xffff, HALT],
    # the next cell outside the ROM
    "jmp-outside": [JMP, 3, HALT],
    "call-outside": [LIT, 5, CALL, 0x9000, HALT],
    "ret-outside": [LIT, 0x9000, TOR, RET, HALT],
    "jz-outside": [LIT, 0, JZ, 0x9000, HALT],
    "drjne-outside": [LIT, 2, TOR, DRJNE, 0x9000, HALT],
    "wait-outside": [JB0LO, 0x9000, HALT],
    "lit-last": [JMP, 2, LIT],
    "lit-operand-last": [JMP, 2, LIT, 7],
    "dup-last": [LIT, 7, DUP],
    "outp-last": [LIT, 7, LIT, 8, OUTP],
    "fetch-last": [LIT, 7, FETCH],
    "emit-last": [LIT, 7, EMIT],  # nothing on txd either
    "outp-last-wrap": [LIT, 7, DUP, OUTP],  # four cells: pc wraps to 0
}


def fragment(words):
    """The ROM as zarn writes it."""
    lines = ["type rom_array is array (NATURAL range <>)  of STD_LOGIC_VECTOR (15 downto 0);",
             "constant rom: rom_array := ("]
    for cell, word in enumerate(words):
        comma = "," if cell + 1 < len(words) else ""
        lines.append('\tX"%04X"%s \t\t--%x' % (word, comma, cell))
    return "\n".join(lines + ["\t);"]) + "\n"


def main():
    out = sys.argv[1]
    for name, words in ROMS.items():
        for stacks in ("ram", "regs"):
            folder = os.path.join(out, "fault-%s-%s" % (name, stacks))
            os.mkdir(folder)
            with open(os.path.join(folder, "prog.rom"), "w") as f:
                f.write(fragment(words))
            with open(os.path.join(folder, "args"), "w") as f:
                f.write("--clocks --max-cycles 1000\n")


if __name__ == "__main__":
    main()
