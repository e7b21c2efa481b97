#!/usr/bin/env python3
"""Writes benchmark sources for zarn: prog.zsf in one folder, with a copy of
examples/ZARN.HED beside it.

    gen.py program OUT          a full program of about 2000 definitions,
                                close to the ROM's 8000 cells
    gen.py stream  OUT MBYTES   realistic lines, MBYTES megabytes, whose ROM
                                still fits
    gen.py lookups OUT DEFS     DEFS empty definitions, each used 200 times
                                outside any definition
    gen.py begins  OUT COUNT    COUNT BEGIN outside definitions, then one
                                definition

Every word of every source is known to the compiler, so no run pauses. The
output depends only on the arguments (a fixed seed).
"""
import os
import random
import shutil
import sys

# The header of the examples, which every benchmark source uses as it is.
HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                      "examples", "ZARN.HED")
PRIMS = ["DUP", "DROP", "SWAP", "OVER", "+", "-", "AND", "OR", "XOR",
         "INVERT", "2*", "2/", "0=", "R@", "OUT", "IN", "dup", "Swap"]
COMMENTS = ["n -- n", "a b -- c", "--", "addr -- x", "x -- x x",
            "count the pulses", "flag -- ", "wait for the strobe"]
REMARKS = ["drive the output port", "poll the input bits", "timing loops",
           "arithmetic helpers", "state machine of the receiver",
           "debounce the buttons", "shift register access"]
ROM_CELLS = 8000
LINE_CHARS = 72


def literal(rng, hex_mode):
    v = rng.choice([0, 1, 2, rng.randrange(256), rng.randrange(65536)])
    return format(v, "X" if rng.random() < 0.5 else "x") if hex_mode else str(v)


class Program:
    """Definitions written as wrapped lines, with the cells they compile."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.names = []
        self.cells = 2  # the startup jump
        self.hex_mode = False

    def body(self, budget, depth):
        """Words that compile at most budget cells; returns (words, cells)."""
        rng = self.rng
        words, used = [], 0
        while used < budget:
            room = budget - used
            pick = rng.random()
            if depth < 3 and room >= 6 and pick < 0.3:
                inner = rng.randrange(1, min(room - 4, 8) + 1)
                w, c = self.body(inner, depth + 1)
                kind = rng.randrange(4)
                if kind == 0:
                    words += ["IF"] + w + ["THEN"]
                    used += 2 + c
                elif kind == 1:
                    words += ["BEGIN"] + w + ["DUP", "0=", "UNTIL"]
                    used += 4 + c
                elif kind == 2 and room >= 5 + c:
                    words += ["FOR"] + w + ["NEXT"]
                    used += 3 + c
                else:
                    w2, c2 = self.body(1, depth + 1)
                    if used + 4 + c + c2 > budget:
                        break
                    words += ["IF"] + w + ["ELSE"] + w2 + ["THEN"]
                    used += 4 + c + c2
            elif room >= 2 and pick < 0.55 and self.names:
                words.append(rng.choice(self.names[-50:]))
                used += 2
            elif room >= 2 and pick < 0.75:
                words.append(literal(rng, self.hex_mode))
                used += 2
            else:
                words.append(rng.choice(PRIMS))
                used += 1
        return words, used

    def define(self, name, body_cells):
        rng = self.rng
        words, cells = self.body(body_cells, 0)
        head = [":", name]
        if rng.random() < 0.6:
            head += ["(", rng.choice(COMMENTS), ")"]
        self.emit_words(head + words + [";"])
        self.cells += cells + 1
        self.names.append(name)

    def emit_words(self, words):
        line = ""
        for w in words:
            if line and len(line) + 1 + len(w) > LINE_CHARS:
                self.lines.append(line)
                line = "   "
            line = (line + " " + w) if line else w
        self.lines.append(line)

    def switch_base(self):
        self.hex_mode = not self.hex_mode
        self.lines.append("HEX" if self.hex_mode else "DECIMAL")

    def text(self):
        return "\n".join(self.lines) + "\n"


def program(rng):
    p = Program(rng)
    defs = 2000
    budget = ROM_CELLS - 60  # room for main
    for i in range(defs):
        if i % 40 == 0:
            p.lines.append("\\ " + rng.choice(REMARKS))
        if i % 150 == 75:
            p.switch_base()
        left = defs - i
        room = budget - p.cells - (left - 1)
        share = (budget - p.cells) / left - 1
        size = rng.choice([0, 1, 1, 2, 2, 2, 3, 4]) if rng.random() < 0.8 \
            else rng.randrange(6, 20)
        size = max(0, min(size, int(share * 3), room - 1))
        p.define("w%d" % i, size)
    if p.hex_mode:
        p.switch_base()
    calls = ["w%d" % rng.randrange(defs) for _ in range(20)]
    p.emit_words([":", "main"] + calls + ["BEGIN", "IN", "OUT", "AGAIN", ";"])
    assert p.cells + 43 <= ROM_CELLS
    return p.text()


def stream(rng, mbytes):
    """Words, comments and numbers outside definitions, with a definition
    (and a use of it) every so often: 1000 in all, so the ROM fits."""
    target = int(mbytes * 1_000_000)
    pool = []
    for _ in range(4000):
        kind = rng.random()
        if kind < 0.15:
            pool.append("\\ " + " ".join(rng.choice(REMARKS).split()
                                          [:rng.randrange(2, 6)]))
        else:
            words = []
            if kind < 0.35:
                words += ["(", rng.choice(COMMENTS), ")"]
            while len(" ".join(words)) < rng.randrange(20, 64):
                words.append(rng.choice(PRIMS) if rng.random() < 0.7
                             else str(rng.randrange(65536)))
            if kind > 0.9:
                words += ["\\", rng.choice(REMARKS)]
            pool.append(" ".join(words)[:LINE_CHARS].rstrip())
    defs = 1000
    every = max(1, target // (defs + 1))
    out, size, made, next_def = [], 0, 0, every
    while size < target:
        if size >= next_def and made < defs:
            name = "s%d" % made
            line = ": %s ( n -- n ) DUP + ;\n%s DROP\n" % (name, name)
            made += 1
            next_def += every
        else:
            line = rng.choice(pool) + "\n"
        out.append(line)
        size += len(line)
    return "".join(out)


def lookups(rng, defs):
    names = ["step_%d" % i for i in range(defs)]
    lines = [": %s ;" % n for n in names]
    uses = names * 200
    rng.shuffle(uses)
    p = Program(rng)
    p.emit_words([u.upper() if i % 7 == 0 else u for i, u in enumerate(uses)])
    return "\n".join(lines) + "\n" + p.text() + ": main step_0 ;\n"


def begins(count):
    per_line = 12
    full, rest = divmod(count, per_line)
    line = " ".join(["BEGIN"] * per_line) + "\n"
    tail = " ".join(["BEGIN"] * rest) + "\n" if rest else ""
    return line * full + tail + ": main DUP UNTIL ;\n"


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    kind, out = argv[1], argv[2]
    rng = random.Random(20240601)
    if kind == "program":
        text = program(rng)
    elif kind == "stream":
        text = stream(rng, float(argv[3]))
    elif kind == "lookups":
        text = lookups(rng, int(argv[3]))
    elif kind == "begins":
        text = begins(int(argv[3]))
    else:
        sys.exit(__doc__)
    os.makedirs(out, exist_ok=True)
    shutil.copyfile(HEADER, os.path.join(out, "ZARN.HED"))
    with open(os.path.join(out, "prog.zsf"), "w", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main(sys.argv)
