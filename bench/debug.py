#!/usr/bin/env python3
"""Times zarn-sim's debugger going back and forth on the quick start's board
program (96 million instructions, 192 million clocks), through --debug on a
pipe, and prints the goals:

    debug.py ZARN_SIM ZARN_CHECK WORK

- a step and a reverse step answered within 5 ms, the median of 100, at any
  point of the run: at points spread over it, and at the points just after
  a checkpoint, where a reverse step reruns the most;
- reverse-continue from the halt back to a breakpoint that only the first
  call of light reaches, the whole run between, within 1 s, with the
  process's memory (its peak resident set, the history in it) at most 64 MB;
- continue to a breakpoint at the plain run's speed, within 10 %; and the
  whole run under --dap, which looks for a pause between pieces of it.

WORK is a folder for the program.
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

from proc_status import status_kib
from sim import BOARD, HEADER

ROUNDS = 3
SAMPLES = 100
INTERVAL = 1 << 19  # the history's checkpoints, run_history.h
MAX_CYCLES = "999999999"


class Session:
    """zarn-sim --debug on pipes; each command's answer read to its stop."""

    def __init__(self, sim, folder, *args):
        self.p = subprocess.Popen([sim, "--debug", *args, "lights"], cwd=folder, text=True,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=1)

    def ask(self, command):
        """Seconds to the answer's last line, and that line."""
        start = time.perf_counter()
        self.p.stdin.write(command + "\n")
        self.p.stdin.flush()
        while True:
            line = self.p.stdout.readline()
            if not line:
                sys.exit("bench: zarn-sim --debug ended at %r" % command)
            if re.match(r"(stopped at|zarn-sim: |the run|breakpoint \d|no cell)", line):
                return time.perf_counter() - start, line.strip()

    def tell(self, command):
        self.p.stdin.write(command + "\n")
        self.p.stdin.flush()

    def peak_kib(self):
        return status_kib(self.p.pid, "VmHWM")

    def close(self):
        self.p.stdin.close()
        self.p.wait()


def cell_of_last_out(check, folder):
    """The cell of the 1 before main's OUT: reached once, at the end."""
    subprocess.run([check, "--listing", "lights"], cwd=folder, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    listing = open(os.path.join(folder, "lights.lst")).read()
    return re.findall(r"^ +([0-9a-f]+)  LIT$", listing, re.M)[-1]


def steps_at(sim, folder, point):
    """Medians of 100 reverse steps back from cycle point, and of the 100
    steps forwards again, in ms."""
    s = Session(sim, folder, "--max-cycles", str(point))
    s.ask("continue")
    back = [s.ask("rs")[0] for _ in range(SAMPLES)]
    on = [s.ask("step")[0] for _ in range(SAMPLES)]
    s.close()
    return statistics.median(back) * 1e3, statistics.median(on) * 1e3, max(back) * 1e3


def adapter_run(sim, folder):
    """Seconds of zarn-sim --dap from configurationDone to the halt's stop:
    a run that looks for a pause between its pieces."""
    p = subprocess.Popen([sim, "--dap"], cwd=folder, stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE)
    seq = [0]

    def send(command, arguments):
        seq[0] += 1
        body = json.dumps({"seq": seq[0], "type": "request", "command": command,
                           "arguments": arguments}).encode()
        p.stdin.write(b"Content-Length: %d\r\n\r\n%s" % (len(body), body))
        p.stdin.flush()

    def until(kind, name):
        while True:
            header = b""
            while not header.endswith(b"\r\n\r\n"):
                header += p.stdout.read(1)
            m = json.loads(p.stdout.read(int(header.split(b":")[1])))
            if m["type"] == kind and m.get("command", m.get("event")) == name:
                return m

    send("initialize", {"adapterID": "zarn"})
    send("launch", {"program": os.path.join(folder, "lights.zsf"), "maxCycles": int(MAX_CYCLES)})
    until("event", "initialized")
    start = time.perf_counter()
    send("configurationDone", {})
    stop = until("event", "stopped")
    seconds = time.perf_counter() - start
    if stop["body"]["reason"] != "halt":
        sys.exit("bench: zarn-sim --dap stopped for %s" % stop["body"]["reason"])
    send("disconnect", {})
    until("response", "disconnect")
    p.stdin.close()
    p.wait()
    return seconds


def main():
    sim, check, work = sys.argv[1:4]
    folder = os.path.join(work, "lights")
    os.makedirs(folder, exist_ok=True)
    shutil.copy(HEADER, os.path.join(folder, "ZARN.HED"))
    with open(os.path.join(folder, "lights.zsf"), "w") as f:
        f.write(BOARD)
    total = 96001000  # about; the halt comes a little after
    # Spread over the run, and just after checkpoints (the worst places).
    points = [total * k // 10 + 12345 * k for k in range(1, 10)]
    points += [INTERVAL * k for k in (1, 31, 91)]
    rows = []
    for point in points:
        back, on, worst = steps_at(sim, folder, point)
        rows.append((point, back, on, worst))
    print("%12s %14s %14s %14s" % ("at cycle", "rs median ms", "step median ms", "rs slowest ms"))
    for point, back, on, worst in rows:
        print("%12d %14.3f %14.3f %14.3f" % (point, back, on, worst))
    step_ms = max(max(r[1], r[2]) for r in rows)
    print("a step or a reverse step: at most %.3f ms, the median of %d (goal: 5 ms)" %
          (step_ms, SAMPLES))

    last = cell_of_last_out(check, folder)
    plain, debug, back, peak = [], [], [], []
    for _ in range(ROUNDS):
        start = time.perf_counter()
        subprocess.run([sim, "--max-cycles", MAX_CYCLES, "lights"], cwd=folder,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        plain.append(time.perf_counter() - start)
        s = Session(sim, folder, "--max-cycles", MAX_CYCLES)
        s.ask("break 3")  # cycle's first line: 1 light, once
        s.ask("break *" + last)
        s.ask("continue")
        seconds, line = s.ask("continue")
        if not line.startswith("stopped at cycle 96"):
            sys.exit("bench: continue stopped at %s" % line)
        debug.append(seconds)
        s.tell("delete 2")  # says nothing
        s.ask("continue")  # to the halt
        seconds, line = s.ask("reverse-continue")
        if not re.match(r"stopped at cycle [0-9],", line):
            sys.exit("bench: reverse-continue stopped at %s" % line)
        back.append(seconds)
        peak.append(s.peak_kib() / 1024)
        s.close()
    t_adapter = statistics.median(adapter_run(sim, folder) for _ in range(ROUNDS))
    t_plain, t_debug = statistics.median(plain), statistics.median(debug)
    t_back, mib = statistics.median(back), max(peak)
    print("continue to a breakpoint at the end: %.3f s; the plain run %.3f s: %+.1f %% (goal: 10 %%)"
          % (t_debug, t_plain, (t_debug / t_plain - 1) * 100))
    print("under --dap, looking for a pause between pieces: the whole run %.3f s" % t_adapter)
    print("reverse-continue from the end to the first call of light: %.3f s (goal: 1 s);"
          " peak memory %.1f MB (goal: 64 MB)" % (t_back, mib))
    met = step_ms <= 5 and t_debug <= t_plain * 1.1 and t_back <= 1 and mib <= 64
    print("goals met" if met else "a goal is missed")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
