#!/usr/bin/env python3
"""zarn-sim --debug shows its prompt when standard input is a terminal.

Standard input is a pseudo-terminal, standard output a pipe: the prompt comes
before each command, and the end of input at the terminal (^D) ends the
session with a line end after the last prompt. From a pipe there is no
prompt (the scripted sessions of debug_test.sh show that).

usage: debug_prompt_test.py <zarn-sim> <examples/ZARN.HED>
"""

import os
import shutil
import subprocess
import sys
import tempfile

PROMPT = "(zarn-sim) "


def session(sim, folder, keys):
    master, slave = os.openpty()
    try:
        run = subprocess.Popen([sim, "--debug", "one"], cwd=folder, stdin=slave,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        os.close(slave)
        os.write(master, keys)
        out, err = run.communicate(timeout=20)
        return run.returncode, out.decode(), err.decode()
    finally:
        os.close(master)


def main():
    sim, header = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(header, os.path.join(folder, "ZARN.HED"))
        with open(os.path.join(folder, "one.zsf"), "w") as f:
            f.write(": main 1 OUT ;\n")
        cases = [
            (b"step\nstack\nquit\n",
             PROMPT + "stopped at cycle 1, cell 2 (one.zsf:1:8 1)\n" + PROMPT +
             "pc 2 (one.zsf:1:8 1)\ndata: (depth 0)\nreturn: (depth 0)\n" + PROMPT),
            (b"continue\n\x04",
             PROMPT + "1\nzarn-sim: halted after 4 cycles\n" + PROMPT + "\n"),
        ]
        failed = 0
        for keys, want in cases:
            status, out, err = session(sim, folder, keys)
            if status != 0 or out != want or err:
                print("FAIL: keys %r: status %d\n--- want:\n%s--- got:\n%s--- stderr:\n%s"
                      % (keys, status, want, out, err), file=sys.stderr)
                failed += 1
    if failed:
        sys.exit(1)
    print("zarn-sim --debug: the prompt at a terminal")


if __name__ == "__main__":
    main()
