#!/usr/bin/env python3
"""Random programs for the reference processor, for the co-simulation.

gen_program.py SEED DIR writes into DIR a program prog.zsf, its ZARN.HED,
its stimuli prog.stim, the serial bytes prog.serial that arrive at random
cycles, and args, the options to run it with. The same seed gives the same
files. Each program halts, faults or runs out of cycles on purpose: every
instruction, calls, nested constructs, stacks near and at their limits, the
data memory, the serial port sending and receiving, each fault, and inputs
that change while it waits for them.
"""
import random
import sys

DEPTH = 32  # each stack of the processor

UNARY = ["INVERT", "2*", "2/", "0="]
BINARY = ["+", "-", "AND", "OR", "XOR", "=", "<", "U<"]
MEMORY = 256  # words of the data memory
# Words that are no instruction, given a name in the header: each kind of
# code the processor refuses, among them words whose low bits are those of
# HALT, OUTP and of an instruction with an operand.
UNKNOWN = ["0007", "000f", "0018", "001f", "0024", "003c", "0043", "0055",
           "0062", "0080", "00d0", "0081", "1020", "ffff"]


class Gen:
    def __init__(self, rng):
        self.rng = rng
        self.words = []  # (name, inputs, outputs, data excursion, return use)
        self.uses_waits = False
        self.uses_new = False  # memory or the serial port

    def number(self):
        r = self.rng.random()
        if r < 0.3:
            return str(self.rng.choice([0, 1, 2, 0x7fff, 0x8000, 0xffff, 0xfffe]))
        return str(self.rng.randrange(0, 65536))

    def address(self):
        """An address of the data memory, its ends often."""
        return self.rng.choice([0, 1, MEMORY - 1, self.rng.randrange(MEMORY)])

    def block(self, d, r, budget, level, floor=0):
        """A stack-neutral piece of code at data depth d and return depth r
        that leaves the entries up to floor alone: (text, most data entries
        above d, most return entries above r)."""
        parts, top, rtop = [], 0, 0
        depth = d
        steps = self.rng.randint(1, budget)
        for _ in range(steps):
            text, dd, mx, mr = self.step(depth, r, level, floor)
            parts.append(text)
            top = max(top, depth - d + mx)
            rtop = max(rtop, mr)
            depth += dd
        # Back to depth d: take off what is left, as OUT or DROP, or fill up.
        while depth > d:
            parts.append(self.rng.choice(["OUT", "DROP", "OUT"]))
            depth -= 1
        while depth < d:
            parts.append(self.number())
            depth += 1
        return " ".join(p for p in parts if p), top, rtop

    def step(self, depth, r, level, floor):
        """One piece of code: (text, change of depth, most data entries
        above depth on the way, most return entries above r)."""
        rng = self.rng
        room = DEPTH - depth
        d = depth - floor  # the entries it may take
        choices = ["lit", "lit"]
        if room >= 1:
            choices += ["in"]
        if d >= 1:
            choices += ["unary", "drop", "out", "out"]
            if room >= 1:
                choices += ["dup"]
        if d >= 2:
            choices += ["binary", "binary", "swap"]
            if room >= 1:
                choices += ["over"]
        if level < 3 and d >= 0 and room >= 2 and r < DEPTH - 2:
            choices += ["if", "for", "until", "while", "tor"]
        if r >= 1 and room >= 1:
            choices += ["rfetch"]
        if room >= 2:
            choices += ["wait", "store"]
        if room >= 1:
            choices += ["fetch", "keyq"]
            if rng.random() < 0.1:
                choices += ["key"]
        if d >= 1 and rng.random() < 0.3:
            choices += ["emit"]
        calls = [w for w in self.words
                 if w[1] <= d and depth - w[1] + w[3] <= DEPTH and r + w[4] <= DEPTH]
        if calls:
            choices += ["call", "call"]
        kind = rng.choice(choices)
        if kind == "lit" and room >= 1:
            return self.number(), 1, 1, 0
        if kind == "lit":
            return "", 0, 0, 0
        if kind == "in":
            return "IN", 1, 1, 0
        if kind == "unary":
            return rng.choice(UNARY), 0, 0, 0
        if kind == "dup":
            return "DUP", 1, 1, 0
        if kind == "drop":
            return "DROP", -1, 0, 0
        if kind == "out":
            return "OUT", -1, 0, 0
        if kind == "binary":
            return rng.choice(BINARY), -1, 0, 0
        if kind == "swap":
            return "SWAP", 0, 0, 0
        if kind == "over":
            return "OVER", 1, 1, 0
        if kind == "rfetch":
            return "R@", 1, 1, 0
        if kind == "wait":
            self.uses_waits = True
            return "waitB%d" % rng.randrange(4), 0, 0, 0
        if kind == "store":
            self.uses_new = True
            return "%s %d !" % (self.number(), self.address()), 0, 2, 0
        if kind == "fetch":
            self.uses_new = True
            return "%d @" % self.address(), 1, 1, 0
        if kind == "keyq":
            self.uses_new = True
            return "KEY?", 1, 1, 0
        if kind == "key":
            self.uses_new = True
            return "KEY", 1, 1, 0
        if kind == "emit":
            self.uses_new = True
            return "EMIT", -1, 0, 0
        if kind == "call":
            name, ins, outs, top, ruse = rng.choice(calls)
            return name, outs - ins, top, ruse
        budget = 3
        if kind == "if":
            # The flag is taken by IF: both parts start at depth.
            a, ta, ra = self.block(depth, r, budget, level + 1, floor)
            cond = "DUP " if d >= 1 and rng.random() < 0.5 else self.number() + " "
            if rng.random() < 0.5:
                b, tb, rb = self.block(depth, r, budget, level + 1, floor)
                text = "%sIF %s ELSE %s THEN" % (cond, a, b)
                return text, 0, max(ta, tb, 1), max(ra, rb)
            return "%sIF %s THEN" % (cond, a), 0, max(ta, 1), ra
        if kind == "for":
            body, top, ruse = self.block(depth, r + 1, budget, level + 1, floor)
            count = rng.randint(1, 4)
            return "%d FOR %s NEXT" % (count, body), 0, max(top, 1), ruse + 1
        # The count of a loop below its body, which leaves it alone.
        if kind == "until":
            body, top, ruse = self.block(depth + 1, r, budget, level + 1, depth + 1)
            count = rng.randint(1, 4)
            return ("%d BEGIN %s 1 - DUP 0= UNTIL DROP" % (count, body), 0,
                    max(top + 1, 2), ruse)
        if kind == "while":
            body, top, ruse = self.block(depth + 1, r, budget, level + 1, depth + 1)
            count = rng.randint(0, 3)
            return ("%d BEGIN DUP WHILE %s 1 - REPEAT DROP" % (count, body), 0,
                    max(top + 1, 2), ruse)
        # tor: a value kept on the return stack around a block
        body, top, ruse = self.block(depth, r + 1, budget, level + 1, floor)
        return "%s >R %s R> DROP" % (self.number(), body), 0, max(top, 1), ruse + 1

    def definition(self, index):
        rng = self.rng
        ins = rng.randint(0, 2)
        # The body starts with its inputs and ends with its outputs.
        body, top, ruse = self.block(ins, 1, 4, 1)
        outs = ins
        extra = rng.randint(0, 2) if ins < 2 else 0
        tail = " ".join(self.number() for _ in range(extra))
        outs += extra
        name = "w%d" % index
        text = ": %s %s %s ;" % (name, body, tail)
        self.words.append((name, ins, outs, max(top + ins, outs), ruse + 1))
        return text


def limits_piece(g, rng):
    """Stacks at their limits, without a fault: the data stack filled to 32
    and emptied, calls nested to 32 return entries."""
    if rng.random() < 0.5:
        n = DEPTH
        return " ".join(g.number() for _ in range(n)) + " " + " ".join(
            rng.choice(["OUT", "+", "DROP"]) for _ in range(n - 1)) + " OUT", None
    # A word that calls itself n times: main's call and n more, 32 in all.
    return "31 deep DROP", ": deep ( n -- 0 ) DUP IF 1 - deep THEN ;"


def fault_piece(rng):
    """(code in main, a definition it needs, a header line) of one fault."""
    kind = rng.choice(["dunder", "dover", "runder", "rover", "unknown",
                       "outside", "timeout", "mainret", "memory"])
    if kind == "memory":
        address = rng.choice([MEMORY, MEMORY + 1, 0x8000, 0xffff])
        return rng.choice(["%d @" % address, "5 %d !" % address]), None, None, kind
    if kind == "dunder":
        return "DROP DROP DROP DROP", None, None, kind
    if kind == "dover":
        return " ".join(["7"] * 33), None, None, kind
    if kind == "runder":
        return rng.choice(["R>", "R@", "R> DROP"]), None, None, kind
    if kind == "rover":
        return "forever", ": forever forever ;", None, kind
    if kind == "unknown":
        return "1 2 BAD", None, 'BAD X"%s"' % rng.choice(UNKNOWN), kind
    if kind == "outside":
        target = rng.choice([8000, 60000, 65535])
        return "far", ": far %d >R ;" % target, None, kind
    if kind == "timeout":
        return "BEGIN 1 OUT AGAIN", None, None, kind
    return "", None, None, kind  # main is not the last definition


def wrap(text, width=72):
    """Lines of at most width characters, broken between words."""
    lines, line = [], ""
    for word in text.split():
        if line and len(line) + 1 + len(word) > width:
            lines.append(line)
            line = "  " + word
        else:
            line = line + " " + word if line else word
    return "\n".join(lines + [line])


def stimuli(rng, until):
    lines, cycle, bits = [], 0, 0
    while cycle < until:
        lines.append("%d %s" % (cycle, format(bits, "04b")))
        cycle += rng.randint(1, 400)
        bits = rng.randrange(16)
    return "\n".join(lines) + "\n"


def serial_bytes(rng, until):
    """Timed serial input: bytes at random cycles, some close together."""
    lines, cycle = [], rng.randrange(0, 3000)
    while cycle < until:
        count = rng.choice([1, 1, 2, 3])
        lines.append("%d %s" % (cycle, " ".join(
            "%02x" % rng.randrange(256) for _ in range(count))))
        cycle += rng.randint(1, 12000)
    return "\n".join(lines) + "\n"


def main():
    seed, out = int(sys.argv[1]), sys.argv[2]
    rng = random.Random(seed)
    g = Gen(rng)
    defs = [g.definition(i) for i in range(rng.randint(1, 6))]
    body, top, ruse = g.block(0, 0, 8, 0)
    main_code = [body]
    header = []
    after_main = []
    if rng.random() < 0.3:
        piece, definition = limits_piece(g, rng)
        main_code.append(piece)
        if definition:
            defs.append(definition)
    kind = "halt"
    if rng.random() < 0.4:
        code, definition, line, kind = fault_piece(rng)
        main_code.append(code)
        if definition:
            defs.append(definition)
        if line:
            header.append(line)
        if kind == "mainret":
            after_main.append(": after 1 OUT ;")
    main_code.append("%d OUT" % rng.randrange(65536))
    source = "\\ random program, seed %d\n" % seed
    source += "".join(wrap(d) + "\n" for d in defs)
    source += wrap(": main " + " ".join(c for c in main_code if c) + " ;") + "\n"
    source += "".join(line + "\n" for line in after_main)
    with open(out + "/prog.zsf", "w") as f:
        f.write(source)
    with open("examples/ZARN.HED") as f:
        hed = f.read()
    if header:
        hed = hed.replace("END", "\n".join(header) + "\nEND")
    with open(out + "/ZARN.HED", "w") as f:
        f.write(hed)
    max_cycles = rng.choice([200000, 200000, 200000, 5000, 500])
    args = ["--clocks", "--max-cycles", str(max_cycles)]
    with open(out + "/prog.stim", "w") as f:
        f.write(stimuli(rng, 60000))
    args += ["--stimuli", "prog.stim"]
    if g.uses_new:
        with open(out + "/prog.serial", "w") as f:
            f.write(serial_bytes(rng, 200000))
        args += ["--serial-at", "prog.serial", "--serial-out", "-"]
    if rng.random() < 0.1:
        args.append("--trace")
    with open(out + "/args", "w") as f:
        f.write(" ".join(args) + "\n")


if __name__ == "__main__":
    main()
