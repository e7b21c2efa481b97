#!/usr/bin/env python3
"""Runs zarn.exe under Wine on every golden case, three times each: standard
input from a file, from a pipe, and from the Windows NUL device (through
cmd). Each run must give the expected exit status and ROM files byte for
byte, and the expected console text with every LF sent as CR LF.

usage: run_golden.py ZARN_EXE GOLDEN_DIR SCRATCH_DIR

Wine's own settings (WINEPREFIX, WINEDEBUG) come from the environment.
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys

TIMEOUT = 120  # seconds: a run that waits at the end of input has hung
MODES = ("file", "pipe", "nul")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def visible(data):
    """The bytes with control characters shown, for a readable report."""
    out = []
    for b in data:
        if b == 10:
            out.append("\\n\n")
        elif b == 9:
            out.append("\\t")
        elif b == 13:
            out.append("\\r")
        elif b < 32 or b > 126:
            out.append("\\x%02x" % b)
        else:
            out.append(chr(b))
    return "".join(out)


def case_args(case):
    """One argument per line, as the golden test reads them."""
    path = os.path.join(case, "args")
    if not os.path.exists(path):
        return ["prog"]
    lines = read(path).decode("utf-8").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def posix_fixture(case):
    """Why the case cannot run under Wine, or None. Wine opens files through
    the host's own paths, so a link to a device (such as /dev/full) works;
    only a link to something this host lacks makes the case meaningless."""
    top = os.path.join(case, "in")
    for root, dirs, files in os.walk(top):
        for name in dirs + files:
            path = os.path.join(root, name)
            if os.path.islink(path) and not os.path.exists(path):
                rel = os.path.relpath(path, case)
                return "%s is a link to %s, missing here" % (
                    rel, os.readlink(path))
    return None


def windows_path(path):
    """The path as Wine's drive Z: shows the host's root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def cmd_line(exe, args):
    """A cmd command line that runs exe with args and NUL as input, or None
    when an argument holds what cmd would change."""
    words = [windows_path(exe)]
    for a in args:
        if any(c in a for c in '"%^!\r\n'):
            return None
        words.append('"%s"' % a if a == "" or any(c in a for c in " \t&|<>()") else a)
    return " ".join(words) + " < NUL"


def run_once(exe, case, mode, scratch):
    """Runs one case in one input mode; returns a list of failures, or None
    when the mode does not apply."""
    work = os.path.join(scratch, "work")
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    if os.path.isdir(os.path.join(case, "in")):
        shutil.copytree(os.path.join(case, "in"), work, symlinks=True)
    else:
        os.makedirs(work)
    args = case_args(case)
    stdin_path = os.path.join(case, "stdin")
    stdin_bytes = read(stdin_path) if os.path.exists(stdin_path) else b""

    cmd = ["wine", exe] + args
    given = {}
    if mode == "nul":
        line = cmd_line(exe, args)
        if line is None:
            return None
        cmd = ["wine", "cmd", "/c", line]
        given["stdin"] = subprocess.DEVNULL
    elif mode == "pipe":
        given["input"] = stdin_bytes
    else:
        with open(os.path.join(scratch, "stdin"), "wb") as f:
            f.write(stdin_bytes)
        given["stdin"] = open(os.path.join(scratch, "stdin"), "rb")
    try:
        proc = subprocess.run(cmd, cwd=work, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=TIMEOUT, **given)
    except subprocess.TimeoutExpired:
        return ["no end within %d s (waiting for a keystroke?)" % TIMEOUT]
    finally:
        if mode == "file":
            given["stdin"].close()
    failures = compare(case, work, proc)
    if failures and not_started(proc):
        failures.append("%s: exit status %d" % (NOT_STARTED, proc.returncode))
    return failures


def not_started(proc):
    """True when zarn.exe cannot have run: Wine gave no output at all, or
    cmd reports that it could not start the program (both of its texts for
    that have been seen under heavy load)."""
    if not proc.stdout and not proc.stderr:
        return True
    said = proc.stdout + proc.stderr
    return b"ShellExecuteEx failed" in said or b"Can't recognize" in said


def run_case(exe, case, mode, scratch):
    """run_once, tried again when Wine did not start zarn: under heavy load
    a Wine process now and then fails to start, and zarn itself never ends
    a run without writing to the console."""
    for attempt in range(3):
        failures = run_once(exe, case, mode, scratch)
        if not failures or not failures[-1].startswith(NOT_STARTED):
            return failures
        print("retry %s (%s input): Wine did not start zarn" % (
            os.path.basename(case), mode), flush=True)
    return failures


NOT_STARTED = "zarn.exe not started"


def compare(case, work, proc):
    expect = os.path.join(case, "expect")
    if not os.path.exists(os.path.join(expect, "status")):
        return ["the case has no expect/status"]
    failures = []
    status = int(read(os.path.join(expect, "status")))
    if proc.returncode != status:
        failures.append("exit status %d, expected %d" % (proc.returncode, status))
    console = read(os.path.join(expect, "console")).replace(b"\n", b"\r\n")
    if proc.stdout != console:
        failures.append("console text differs\n--- expected\n%s\n--- actual\n%s"
                        % (visible(console), visible(proc.stdout)))
    if proc.stderr:
        failures.append("standard error: " + visible(proc.stderr))
    for name in sorted(os.listdir(expect)):
        if name in ("console", "status"):
            continue
        got = os.path.join(work, name)
        if not os.path.isfile(got):
            failures.append(name + " missing")
        elif read(got) != read(os.path.join(expect, name)):
            failures.append("%s differs\n--- expected\n%s\n--- actual\n%s" % (
                name, visible(read(os.path.join(expect, name))), visible(read(got))))
    for name in sorted(os.listdir(work)):
        path = os.path.join(work, name)
        if (name.endswith(".rom") and os.path.isfile(path) and not os.path.islink(path)
                and not os.path.exists(os.path.join(expect, name))):
            failures.append(name + " must not be left")
    return failures


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    exe, golden, scratch = (os.path.abspath(a) for a in sys.argv[1:])
    cases = sorted(d for d in os.listdir(golden)
                   if os.path.isdir(os.path.join(golden, d)))
    jobs = []
    for name in cases:
        reason = posix_fixture(os.path.join(golden, name))
        if reason:
            print("skip %s: %s" % (name, reason), flush=True)
            continue
        jobs.extend((name, mode) for mode in MODES)

    failed = 0
    ran = 0
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        futures = {
            job: pool.submit(run_case, exe, os.path.join(golden, job[0]), job[1],
                             os.path.join(scratch, "%s-%s" % job))
            for job in jobs
        }
        for (name, mode), future in futures.items():
            failures = future.result()
            if failures is None:
                print("skip %s (%s): an argument cmd cannot pass" % (name, mode))
                continue
            ran += 1
            if failures:
                failed += 1
                print("FAIL %s (%s input)" % (name, mode))
                for f in failures:
                    print("  " + f.replace("\n", "\n  "))
    print("%d of %d Wine runs passed" % (ran - failed, ran))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
