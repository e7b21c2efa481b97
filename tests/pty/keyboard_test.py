#!/usr/bin/env python3
"""The pause after an unrecognised word, run with the real zarn binary.

At a terminal (a pseudo-terminal that zarn has as its controlling terminal)
each pause waits for one whole keystroke, unseen, and the terminal's modes are
the same after the run as before, also when the run is interrupted. Without
a terminal each pause takes one byte of standard input and never waits at
its end.

usage: keyboard_test.py <zarn binary>
"""

import fcntl
import os
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

ZARN = ""
HERE = os.path.dirname(os.path.abspath(__file__))
# Bound on anything that must happen; only a broken run takes this long.
WAIT = 10.0
# Time a wrong run gets to show that it went on without waiting. A correct
# run passes whatever this is.
SETTLE = 0.3

PROMPT = "Press any key to continue "
HEADER = "DUP DUP\nOUT OUTP\nEND\n"
ROM = (
    "type rom_array is array (NATURAL range <>)  of STD_LOGIC_VECTOR (15 downto 0);\n"
    "constant rom: rom_array := (\n"
    "\tJMP, \t\t--0\n"
    '\tX"0002", \t\t--1\n'
    "\tDUP, \t\t--2\n"
    "\tOUTP, \t\t--3\n"
    '\tX"0000" \t\t--4\n'
    "\t);\n"
)


def source(words):
    return ": main DUP " + " ".join(words) + " OUT ;\n"


def transcript(words, line_end="\n"):
    """The console of a run of source(words) in which every pause returned."""
    text = source(words)
    for w in words:
        text += "\n" + w + "  <--What? \n\n" + PROMPT
    text += "\nCreated .rom file \n"
    return text.replace("\n", line_end).encode()


def unknown_words(n):
    return ["W%d" % i for i in range(1, n + 1)]


class Workdir:
    """A temporary working directory with the header and prog.zsf."""

    def __init__(self, words):
        self._tmp = tempfile.TemporaryDirectory(prefix="zarn-keys-")
        self.path = self._tmp.name
        with open(os.path.join(self.path, "ZARN.HED"), "w") as f:
            f.write(HEADER)
        with open(os.path.join(self.path, "prog.zsf"), "w") as f:
            f.write(source(words))

    def rom(self):
        with open(os.path.join(self.path, "prog.rom")) as f:
            return f.read()

    def cleanup(self):
        self._tmp.cleanup()


class Output:
    """What a process writes to fd, read as it comes."""

    def __init__(self, fd):
        self.fd = fd
        self.data = b""
        self.closed = False

    def _read(self, timeout):
        if self.closed or not select.select([self.fd], [], [], timeout)[0]:
            return
        try:
            chunk = os.read(self.fd, 4096)
        except OSError:  # EIO: the terminal's last user has gone
            chunk = b""
        if chunk:
            self.data += chunk
        else:
            self.closed = True

    def until(self, done, what):
        deadline = time.monotonic() + WAIT
        while not done(self.data):
            if self.closed or time.monotonic() > deadline:
                raise AssertionError("no %s; output so far: %r" % (what, self.data))
            self._read(deadline - time.monotonic())

    def prompts(self, n):
        self.until(lambda d: d.count(PROMPT.encode()) >= n, "prompt %d" % n)

    def drain(self):
        """Reads what has come by now, without waiting for more."""
        while not self.closed and select.select([self.fd], [], [], 0)[0]:
            self._read(0)

    def to_end(self):
        self.until(lambda _: self.closed, "end of output")


def own_terminal():
    """In the child: a session of its own, with stdin as its terminal."""
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class TerminalRun:
    """A command in a new pseudo-terminal, as that terminal's session."""

    def __init__(self, argv, cwd):
        self.master, slave = os.openpty()
        self.modes_before = termios.tcgetattr(self.master)
        self.proc = subprocess.Popen(
            argv, cwd=cwd, stdin=slave, stdout=slave, stderr=slave,
            preexec_fn=own_terminal)
        os.close(slave)
        self.out = Output(self.master)

    def modes(self):
        return termios.tcgetattr(self.master)

    def wait_keystroke_mode(self):
        """Waits until the terminal echoes nothing and edits no lines: the
        pause has begun and a key sent now is not echoed by the terminal."""
        deadline = time.monotonic() + WAIT
        while self.modes()[3] & (termios.ECHO | termios.ICANON):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                raise AssertionError("no pause; output: %r" % self.out.data)
            time.sleep(0.01)

    def key(self, data):
        self.wait_keystroke_mode()
        os.write(self.master, data)

    def finish(self):
        self.out.to_end()
        return self.proc.wait(WAIT)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        os.close(self.master)


# One keystroke each, as terminals send them.
KEYSTROKES = [
    ("letter", b"k"),
    ("Enter", b"\r"),
    ("Esc alone", b"\x1b"),
    ("cursor up", b"\x1b[A"),
    ("cursor up, application mode", b"\x1bOA"),
    ("F1", b"\x1bOP"),
    ("F5", b"\x1b[15~"),
    ("Ctrl+Right", b"\x1b[1;5C"),
    ("Linux console F1", b"\x1b[[A"),
    ("Alt+x", b"\x1bx"),
    ("Alt+cursor up", b"\x1b\x1b[A"),
    ("e acute in UTF-8", "\u00e9".encode()),
    ("euro sign in UTF-8", "\u20ac".encode()),
    # Three bytes at both ends of their lead bytes, E0 and EF, and four.
    ("Devanagari a in UTF-8", "\u0905".encode()),
    ("fullwidth A in UTF-8", "\uff21".encode()),
    ("emoji in UTF-8", "\U0001f600".encode()),
]

# Characters typed ahead in one go: where one ends and the next begins is
# known from the bytes alone, with no pause between them. A terminal in
# Latin-1 sends e acute as the one byte E9, which begins no UTF-8 character
# when a letter follows.
TYPED_AHEAD = [c.encode() for c in ["\u00e9", "\u20ac", "k", "\u0905", "\u20ac",
                                    "\uff21", "\U0001f600", "x"]] + [b"\xe9", b"k"]


class AtTerminal(unittest.TestCase):
    def start(self, words):
        self.work = Workdir(words)
        self.addCleanup(self.work.cleanup)
        self.run_ = TerminalRun([ZARN, "prog"], self.work.path)
        self.addCleanup(self.run_.close)
        return self.run_

    def assert_waiting(self, run, what):
        time.sleep(SETTLE)
        run.out.drain()
        self.assertIsNone(run.proc.poll(), "went on without a key " + what)
        self.assertEqual("", self.work.rom(), "ROM written before the keys")

    def test_each_keystroke_answers_one_pause_unseen(self):
        words = unknown_words(len(KEYSTROKES) + 1)
        run = self.start(words)
        for i, (name, data) in enumerate(KEYSTROKES, start=1):
            run.out.prompts(i)
            if i == 1:
                self.assert_waiting(run, "at the first pause")
            run.key(data)
            run.out.prompts(i + 1)
            time.sleep(SETTLE)
            run.out.drain()
            self.assertEqual(i + 1, run.out.data.count(PROMPT.encode()),
                             "%s taken as more than one keystroke" % name)
        self.assert_waiting(run, "at the last pause")
        run.key(b"q")
        self.assertEqual(0, run.finish())
        # Echo of any key would show in the transcript.
        self.assertEqual(transcript(words, "\r\n"), run.out.data)
        self.assertEqual(ROM, self.work.rom())
        self.assertEqual(run.modes_before, run.modes())

    def test_characters_typed_ahead_answer_one_pause_each(self):
        words = unknown_words(len(TYPED_AHEAD) + 1)
        run = self.start(words)
        run.out.prompts(1)
        run.key(b"".join(TYPED_AHEAD))
        run.out.prompts(len(TYPED_AHEAD) + 1)
        self.assert_waiting(run, "after the keys typed ahead")
        run.out.drain()
        self.assertEqual(len(TYPED_AHEAD) + 1, run.out.data.count(PROMPT.encode()))
        run.key(b"q")
        self.assertEqual(0, run.finish())
        self.assertEqual(transcript(words, "\r\n"), run.out.data)

    def test_ending_signal_during_pause_restores_terminal(self):
        for name, sig, deliver in [
            ("Ctrl-C", signal.SIGINT, lambda r: os.write(r.master, b"\x03")),
            ("kill", signal.SIGTERM, lambda r: r.proc.send_signal(signal.SIGTERM)),
            ("hangup", signal.SIGHUP, lambda r: r.proc.send_signal(signal.SIGHUP)),
        ]:
            with self.subTest(name):
                run = self.start(unknown_words(2))
                run.out.prompts(1)
                run.wait_keystroke_mode()
                deliver(run)
                self.assertEqual(-sig, run.proc.wait(WAIT))
                self.assertEqual(run.modes_before, run.modes())

    def test_stop_during_pause_restores_terminal_until_continued(self):
        # A job-control shell in the terminal, so that Ctrl-Z can stop zarn.
        shell = os.path.join(HERE, "stop_shell.py")
        self.work = Workdir(unknown_words(1))
        self.addCleanup(self.work.cleanup)
        run = TerminalRun([sys.executable, shell, ZARN, "prog"], self.work.path)
        self.addCleanup(run.close)
        run.out.prompts(1)
        for n in (1, 2):  # the second stop as the first
            run.key(b"\x1a")
            run.out.until(lambda d: d.count(b"stopped") >= n, "stop %d" % n)
            self.assertEqual(run.modes_before, run.modes())
            run.proc.send_signal(signal.SIGUSR1)  # the shell's fg
        run.key(b"k")
        self.assertEqual(0, run.finish())
        self.assertEqual(ROM, self.work.rom())
        self.assertEqual(run.modes_before, run.modes())
        expected = transcript(unknown_words(1), "\r\n").replace(
            PROMPT.encode(), PROMPT.encode() + b"stopped\r\n" * 2)
        self.assertEqual(expected, run.out.data)


class WithoutTerminal(unittest.TestCase):
    def start(self, words, stdin):
        self.work = Workdir(words)
        self.addCleanup(self.work.cleanup)
        proc = subprocess.Popen([ZARN, "prog"], cwd=self.work.path,
                                stdin=stdin, stdout=subprocess.PIPE)
        self.addCleanup(proc.wait)
        self.addCleanup(proc.stdout.close)
        return proc

    def test_input_ends_before_the_pauses(self):
        words = unknown_words(3)
        with tempfile.TemporaryFile() as two_bytes:
            two_bytes.write(b"xx")
            two_bytes.seek(0)
            for name, stdin, data in [
                ("/dev/null", subprocess.DEVNULL, None),
                ("a file of two bytes", two_bytes, None),
                ("a pipe of two bytes", subprocess.PIPE, b"xx"),
            ]:
                with self.subTest(name):
                    proc = self.start(words, stdin)
                    console, _ = proc.communicate(data, timeout=WAIT)
                    self.assertEqual(0, proc.returncode)
                    self.assertEqual(transcript(words), console)
                    self.assertEqual(ROM, self.work.rom())

    def test_open_pipe_gives_one_byte_per_pause(self):
        words = unknown_words(3)
        proc = self.start(words, subprocess.PIPE)
        out = Output(proc.stdout.fileno())
        proc.stdin.write(b"ab")
        proc.stdin.flush()
        out.prompts(3)
        time.sleep(SETTLE)
        out.drain()
        self.assertIsNone(proc.poll(), "the third pause took no byte")
        self.assertEqual("", self.work.rom())
        proc.stdin.close()
        out.to_end()
        self.assertEqual(0, proc.wait(WAIT))
        self.assertEqual(transcript(words), out.data)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    ZARN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
