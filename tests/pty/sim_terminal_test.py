#!/usr/bin/env python3
"""zarn-sim --terminal: the serial port on a terminal, as a terminal
program on the board's serial line would show it.

The terminal is a pseudo-terminal on standard input and output. Keys typed
are received as they are, unechoed, Enter as the CR (13) that a terminal
sends down a serial line; the bytes sent appear as they come; the terminal's
modes are back after the run, after Ctrl-C too, which ends the run; with no
terminal, --terminal is refused.

usage: sim_terminal_test.py <zarn-sim> <examples folder>
"""

import fcntl
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text, file=sys.stderr)


def read_for(master, seconds, until=None):
    """What the terminal shows within the time, or until a text shows."""
    got = b""
    end = time.monotonic() + seconds
    while time.monotonic() < end and (until is None or until not in got):
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            try:
                got += os.read(master, 4096)
            except OSError:
                break
    return got


def own_terminal():
    """In the child: the pseudo-terminal becomes its controlling terminal,
    so that Ctrl-C there raises SIGINT in it."""
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


def session(sim, folder, program, keys):
    """Runs the program on a terminal, types each piece of keys after the
    one before has been answered, and returns the exit status, what the
    terminal showed, standard error and whether the modes came back."""
    master, slave = os.openpty()
    before = termios.tcgetattr(slave)
    try:
        run = subprocess.Popen([sim, "--terminal", program], cwd=folder,
                               stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                               preexec_fn=own_terminal)
        shown = b""
        for typed, answer in keys:
            # Wait until the raw mode is on, so that nothing is echoed.
            end = time.monotonic() + 10
            while termios.tcgetattr(slave)[3] & termios.ECHO and time.monotonic() < end:
                time.sleep(0.01)
            os.write(master, typed)
            shown += read_for(master, 10 if answer else 0, answer)
        try:
            _, err = run.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            run.kill()
            _, err = run.communicate()
        shown += read_for(master, 0.2)
        restored = termios.tcgetattr(slave) == before
        return run.returncode, shown, err.decode(), restored
    finally:
        os.close(master)
        os.close(slave)


def main():
    sim, examples = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        for name in ("ZARN.HED", "echo.zsf", "hello.zsf"):
            shutil.copy(os.path.join(examples, name), folder)

        # echo upper-cases letters and sends every other byte back as it
        # came: Enter must arrive as CR and go out as CR, not as CR LF.
        status, shown, err, restored = session(
            sim, folder, "echo", [(b"ab", b"AB"), (b"1\r", b"1\r"), (b"\x04", None)])
        if status != 0 or shown != b"AB1\r" or not err.startswith("zarn-sim: halted after "):
            fail("echo: status %r, shown %r, stderr %r" % (status, shown, err))
        if not restored:
            fail("echo: the terminal's modes are not back after the halt")

        # hello sends its text and CR LF (the terminal's own output mode,
        # kept for the lines of OUT, may add a CR before the LF).
        status, shown, err, restored = session(sim, folder, "hello", [])
        if status != 0 or not shown.startswith(b"hello, world\r") or not restored:
            fail("hello: status %r, shown %r, stderr %r, restored %r"
                 % (status, shown, err, restored))

        # Ctrl-C while the program waits for a key ends the run by SIGINT.
        status, shown, err, restored = session(
            sim, folder, "echo", [(b"x", b"X"), (b"\x03", None)])
        if status != -signal.SIGINT or shown != b"X" or not restored:
            fail("Ctrl-C: status %r, shown %r, stderr %r, restored %r"
                 % (status, shown, err, restored))

        # Without a terminal, the run is refused.
        run = subprocess.run([sim, "--terminal", "echo"], cwd=folder,
                             stdin=subprocess.DEVNULL, capture_output=True)
        if run.returncode != 1 or run.stderr != b"zarn-sim: --terminal wants a terminal on standard input\n":
            fail("no terminal: status %r, stderr %r" % (run.returncode, run.stderr))
    if failures:
        sys.exit(1)
    print("zarn-sim --terminal: raw keys in, bytes out as sent, modes back")


if __name__ == "__main__":
    main()
