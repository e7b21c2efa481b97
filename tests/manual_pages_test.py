#!/usr/bin/env python3
"""Renders every manual page and fails on any warning: groff's own (-ww),
man's (--warnings), and words that a font-alternating request runs
together. .BR, .IR and their kind join their arguments with no space, so
`.RB ( word ). More text` prints "(word).More" and "Moretext": two
arguments meet without a space where one ends in a letter or digit and the
next begins with one, or one ends a clause or a sentence (, ; or ").") and
the next begins with a letter.

usage: manual_pages_test.py PAGE.1...
"""
import os
import re
import shlex
import shutil
import subprocess
import sys

ALTERNATING = re.compile(r"^\.(BR|RB|IR|RI|BI|IB)\s+(.*)$")


def arguments(text):
    """A request's arguments as roff splits them: by blanks, "quoted"."""
    try:
        return shlex.split(text.replace("\\", "\\\\"), posix=True)
    except ValueError:
        return text.split()


def plain(word):
    """The printed characters of an argument: font changes and \\& print
    nothing, other escapes (\\-, \\e, \\(dq) a sign."""
    word = re.sub(r"\\(f[BIRP]|f\(..|&)", "", word)
    return re.sub(r"\\([-e]|\(..)", "-", word)


def run_together(page):
    faults = []
    with open(page, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = ALTERNATING.match(line.rstrip("\n"))
            if not m:
                continue
            args = [plain(a) for a in arguments(m.group(2))]
            for left, right in zip(args, args[1:]):
                if not left or not right:
                    continue
                glued = (left[-1].isalnum() and right[0].isalnum()) or \
                        (left[-1] in ",;" or left.endswith(").")) and right[0].isalpha()
                if glued:
                    faults.append(f"{page}:{number}: '{left}' and '{right}' run together")
    return faults


def warnings(command):
    run = subprocess.run(command, capture_output=True, text=True,
                         env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
    text = run.stderr.strip()
    if run.returncode != 0 and not text:
        text = f"exit status {run.returncode}"
    return [f"{' '.join(command)}: {text}"] if text else []


def main():
    pages = sys.argv[1:]
    if not pages:
        sys.exit(__doc__)
    faults = []
    for page in pages:
        faults += run_together(page)
        faults += warnings(["groff", "-ww", "-z", "-man", page])
        if shutil.which("man"):
            faults += warnings(["man", "--warnings", "-l", "-Tutf8", "-Z", page])
    for fault in faults:
        print("FAIL:", fault, file=sys.stderr)
    if faults:
        sys.exit(1)
    print(f"manual pages: {len(pages)} rendered without a warning")


if __name__ == "__main__":
    main()
