#!/usr/bin/env python3
"""zarn-sim --debug with a terminal on standard input and output, as gdb is.

Each case types keys into a pseudo-terminal that is the session's
controlling terminal, waits for each text it wants in what the terminal
shows, in order, and then for the exit status: Up recalls the line before,
an empty line repeats a command that moves the run (and nothing else),
Ctrl-C stops a continue with the stop line and gives the prompt back, and
Ctrl-C at the prompt abandons the line; a time-out says how to allow more. Built without libedit, the session
reads plain lines and the test is skipped (in CI it fails).

usage: debug_terminal_test.py <zarn-sim> <examples/ZARN.HED> <has libedit: ON|OFF>
"""

import os
import pty
import select
import shutil
import sys
import tempfile
import time

PROMPT = "(zarn-sim) "


class Terminal:
    def __init__(self, argv, folder):
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            os.execv(argv[0], argv)
        self.shown = ""

    def type(self, keys):
        os.write(self.master, keys)

    def wait_for(self, text, timeout=10):
        """Reads until text is shown after what was waited for before."""
        deadline = time.time() + timeout
        while text not in self.shown:
            left = deadline - time.time()
            if left <= 0 or not select.select([self.master], [], [], left)[0]:
                return False
            try:
                data = os.read(self.master, 4096)
            except OSError:
                return False
            if not data:
                return False
            self.shown += data.decode(errors="replace")
        self.shown = self.shown[self.shown.index(text) + len(text):]
        return True

    def wait_running(self, timeout=10):
        """Waits until the session runs the program: its process is runnable
        (state R, three times in a row) rather than asleep in a read at the
        prompt, so that a Ctrl-C typed next meets the run, however loaded
        the machine is."""
        deadline = time.time() + timeout
        seen = 0
        while time.time() < deadline:
            try:
                with open("/proc/%d/stat" % self.pid) as f:
                    state = f.read().rsplit(")", 1)[1].split()[0]
            except OSError:
                return False
            seen = seen + 1 if state == "R" else 0
            if seen == 3:
                return True
            time.sleep(0.02)
        return False

    def status(self, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                return os.waitstatus_to_exitcode(status)
            try:
                if select.select([self.master], [], [], 0.1)[0]:
                    os.read(self.master, 4096)
            except OSError:
                time.sleep(0.1)
        os.kill(self.pid, 9)
        return None


# Each case: the program, then steps of keys to type and the texts to see
# after them, in order; then the exit status, and --max-cycles if not the
# most.
CASES = [
    ("Up and Enter run the line before again", ": main 1 OUT 2 OUT ;",
     [(b"step\r", ["stopped at cycle 1, cell 2 ", PROMPT]),
      (b"\x1b[A\r", ["stopped at cycle 2, cell 4 ", PROMPT]),
      (b"quit\r", [])], 0),
    ("an empty line repeats step, next, finish and continue", ": main 1 OUT\n2 OUT\n3 OUT ;",
     [(b"step\r", ["stopped at cycle 1, cell 2 ", PROMPT]),
      (b"\r", ["stopped at cycle 2, cell 4 ", PROMPT]),
      (b"next\r", ["(t.zsf:2:1 2)", PROMPT]),
      (b"\r", ["(t.zsf:3:1 3)", PROMPT]),
      (b"quit\r", [])], 0),
    ("an empty line after stack does nothing", ": main 1 OUT ;",
     [(b"stack\r", ["return: (depth 0)", PROMPT]),
      (b"\r", [PROMPT]),
      (b"continue\r", ["1\r\n", "zarn-sim: halted after 4 cycles", PROMPT]),
      (b"quit\r", [])], 0),
    ("Ctrl-C stops a continue, and at the prompt abandons the line",
     ": main BEGIN 0 UNTIL ;",
     [(b"continue\r", []),
      (b"", []),
      (b"\x03", ["\nstopped at cycle ", "(t.zsf:1:", PROMPT]),
      (b"stac\x03", ["Quit", PROMPT]),
      (b"stack\r", ["pc ", "return: (depth 0)", PROMPT]),
      (b"\x03", ["Quit", PROMPT]),
      (b"quit\r", [])], 0),
    ("a time-out says how to allow more", ": main BEGIN 0 UNTIL ;",
     [(b"continue\r", ["zarn-sim: no halt within 100 cycles",
                       "zarn-sim: to allow more, raise --max-cycles (now 100, at most 999999999)",
                       PROMPT]),
      (b"quit\r", [])], 1, "100"),
]


def main():
    sim, header, libedit = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    if libedit != "ON":
        if os.environ.get("CI") == "true":
            sys.exit("FAIL: zarn-sim is built without libedit (libedit-dev, pkg-config)")
        print("skipped: zarn-sim is built without libedit")
        return
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(header, os.path.join(folder, "ZARN.HED"))
        for name, program, steps, want, *most in CASES:
            with open(os.path.join(folder, "t.zsf"), "w") as f:
                f.write(program + "\n")
            cycles = most[0] if most else "999999999"
            term = Terminal([sim, "--debug", "--max-cycles", cycles, "t"], folder)
            why = "" if term.wait_for(PROMPT) else "no first prompt"
            for keys, texts in steps:
                if why:
                    break
                term.type(keys)
                if keys == b"continue\r" and not texts and not term.wait_running():
                    why = "the run did not start after %r" % keys
                    break
                for text in texts:
                    if not term.wait_for(text):
                        why = "after %r, no %r in %r" % (keys, text, term.shown)
                        break
            status = term.status()
            if not why and status != want:
                why = "exit status %s, want %d" % (status, want)
            os.close(term.master)
            if why:
                print("FAIL: %s: %s" % (name, why), file=sys.stderr)
                failed += 1
    if failed:
        sys.exit(1)
    print("zarn-sim --debug: lines, history and Ctrl-C at a terminal")


if __name__ == "__main__":
    main()
