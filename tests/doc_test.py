#!/usr/bin/env python3
"""Runs the examples of Markdown files and compares what they print with what
the files show, so that the documentation stays true of the build.

    doc_test.py --work DIR [--repo DIR] FILE.md...

A fenced block of shell (sh, bash, console) must say what becomes of it, in
an HTML comment on the line before it (blank lines may come between):

    <!-- test -->              run it: an sh block must succeed line by line;
                               a console block is a session of `$ ` commands,
                               each followed by what it prints
    <!-- test: file=NAME -->   this block, of any language, is the file NAME
    <!-- untested: why -->     not run, for the reason given

`test` may add `repo` (run in the copy of the source tree given by --repo,
then come back) and `needs=TOOL,TOOL` (stop this file there when a tool is
missing; in CI, with CI=true, fail instead). A comment

    <!-- test-run: COMMANDS -->
    <!-- test-run repo: COMMANDS -->

runs COMMANDS at that place (or in the copy of the source tree) without
showing them, to set up a session or to check what a block made; they must
succeed.

The blocks of one file run in order in one bash, so a `cd` or a variable
holds for the blocks after it. It starts in a folder of its own under DIR,
with standard input from /dev/null. Output is standard output and standard
error together, compared line by line without trailing blanks. Prints each
difference and exits with 1 when there is one. A file whose examples have
not ended within an hour fails, and what they started is ended.
"""
import argparse
import difflib
import os
import re
import shutil
import signal
import subprocess
import sys

FENCE = re.compile(r"^(```+|~~~+)\s*([^\s`]*)")
NOTE = re.compile(r"^<!--\s*(test|untested)\b:?\s*(.*?)\s*-->\s*$")
RUN = re.compile(r"^<!--\s*test-run(\s+repo)?:\s*(.*?)\s*-->\s*$")
SHELL = {"sh", "bash", "console", "shell"}
FILE_TIMEOUT = 3600  # seconds for the examples of one file, builds included


class Step:
    """One thing to do in the file's shell: kind is script, session, file,
    or hidden; line is where the file shows it."""

    def __init__(self, kind, line, text, options=None):
        self.kind, self.line, self.text = kind, line, text
        self.options = options or {}


def parse_options(text):
    options = {}
    for word in text.split():
        key, _, value = word.partition("=")
        options[key] = value
    return options


def parse(path):
    """The steps of a Markdown file, and the mistakes in its annotations."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    steps, errors = [], []
    note = None  # (line, kind, options) waiting for its block
    i = 0
    while i < len(lines):
        line = lines[i]
        fence = FENCE.match(line)
        if fence:
            start, language = i + 1, fence.group(2)
            body = []
            i += 1
            while i < len(lines) and lines[i].strip() != fence.group(1):
                body.append(lines[i])
                i += 1
            text = "\n".join(body) + "\n"
            add_block(steps, errors, path, start, language, text, note)
            note = None
        elif RUN.match(line):
            m = RUN.match(line)
            options = {"repo": ""} if m.group(1) else {}
            steps.append(Step("hidden", i + 1, m.group(2) + "\n", options))
        elif NOTE.match(line):
            if note:
                errors.append(f"{path}:{note[0]}: no block after this note")
            m = NOTE.match(line)
            note = (i + 1, m.group(1), parse_options(m.group(2)))
        elif line.strip() and note:
            errors.append(f"{path}:{note[0]}: text between the note and its block")
            note = None
        i += 1
    return steps, errors


def add_block(steps, errors, path, line, language, text, note):
    if note is None:
        if language in SHELL:
            errors.append(f"{path}:{line}: a {language} block says neither "
                          "<!-- test --> nor <!-- untested: why -->")
        return
    _, kind, options = note
    if kind == "untested":
        return
    if "file" in options:
        steps.append(Step("file", line, text, options))
    elif language == "console":
        steps.append(Step("session", line, text, options))
    elif language in SHELL:
        steps.append(Step("script", line, text, options))
    else:
        errors.append(f"{path}:{line}: cannot run a {language or 'plain'} block")


def session(text):
    """The commands of a console block, each with the lines it prints. A
    line that ends in a backslash goes on on the next line."""
    commands = []
    lines = text.rstrip("\n").split("\n")
    i = 0
    while i < len(lines):
        if not lines[i].startswith("$ "):
            if not commands:
                raise ValueError(f"output before the first command: {lines[i]!r}")
            commands[-1][1].append(lines[i])
            i += 1
            continue
        command = [lines[i][2:]]
        while command[-1].endswith("\\") and i + 1 < len(lines):
            i += 1
            command.append(lines[i])
        commands.append(("\n".join(command) + "\n", []))
        i += 1
    return commands


class Unit:
    """One run of the shell whose output and status are kept: a script,
    one command of a session, or a hidden command."""

    def __init__(self, number, step, code, expected, must_succeed):
        self.number, self.step, self.code = number, step, code
        self.expected, self.must_succeed = expected, must_succeed


def build_script(steps, out, repo):
    """The bash script that runs the steps, and the units it reports on."""
    units, parts = [], ["__st=0\n"]
    for step in steps:
        if step.kind == "file":
            content = os.path.join(out, f"file{len(units)}-{step.line}")
            with open(content, "w", encoding="utf-8") as f:
                f.write(step.text)
            parts.append(f"cp {quote(content)} {quote(step.options['file'])}\n")
            continue
        if step.kind == "session":
            codes = [(c, e, False) for c, e in session(step.text)]
        else:
            codes = [(step.text, None, True)]
        if "repo" in step.options:
            parts.append(f"__cwd=$PWD; cd {quote(repo)}\n")
        for code, expected, must_succeed in codes:
            unit = Unit(len(units), step, code, expected, must_succeed)
            units.append(unit)
            prefix = os.path.join(out, str(unit.number))
            # A session's command sees the status of the one before in $?;
            # a script stops the run at its first failing command.
            start = "set -e; {" if must_succeed else "( exit $__st ); {"
            parts.append(f"{start}\n{code}}} >{quote(prefix + '.out')} 2>&1 </dev/null\n"
                         f"__st=$?; set +e; echo $__st >{quote(prefix + '.status')}\n")
        if "repo" in step.options:
            parts.append('cd "$__cwd"\n')
    return "".join(parts), units


def quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def compare(expected, actual):
    """Differences of two texts, line by line, trailing blanks and empty
    last lines left out."""
    def lines(text):
        found = [line.rstrip() for line in text]
        while found and not found[-1]:
            found.pop()
        return found
    want, got = lines(expected), lines(actual)
    if want == got:
        return []
    return list(difflib.unified_diff(want, got, "shown", "printed", lineterm=""))


def missing_tools(steps):
    """The index of the first step whose tools are missing, and those tools."""
    for index, step in enumerate(steps):
        needs = step.options.get("needs", "")
        missing = [t for t in needs.split(",") if t and not shutil.which(t)]
        if missing:
            return index, missing
    return len(steps), []


def run_file(path, work, repo):
    """Runs one file's steps; returns its failures as texts."""
    steps, failures = parse(path)
    if failures:
        return failures
    stop, missing = missing_tools(steps)
    if missing:
        where = f"{path}:{steps[stop].line}"
        if os.environ.get("CI") == "true":
            return [f"{where}: needs {', '.join(missing)}"]
        print(f"{where}: skipped from here on: missing {', '.join(missing)}")
        steps = steps[:stop]
    name = os.path.relpath(path).removesuffix(".md").replace(os.sep, "-")
    start = os.path.join(work, name)
    out = os.path.join(work, name + ".out")
    shutil.rmtree(start, ignore_errors=True)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(start)
    os.makedirs(out)
    try:
        script, units = build_script(steps, out, repo)
    except ValueError as error:
        return [f"{path}: {error}"]
    with open(os.path.join(out, "script.sh"), "w", encoding="utf-8") as f:
        f.write(script)
    # A session of its own, so that a file whose run outlasts its limit
    # is ended with everything it started.
    proc = subprocess.Popen(["bash", os.path.join(out, "script.sh")], cwd=start,
                            stdin=subprocess.DEVNULL, start_new_session=True)
    try:
        proc.wait(FILE_TIMEOUT)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        return [f"{path}: its examples did not end within {FILE_TIMEOUT} s"]
    for unit in units:
        failures += check_unit(path, out, unit)
        if failures:
            break
    return failures


def check_unit(path, out, unit):
    prefix = os.path.join(out, str(unit.number))
    where = f"{path}:{unit.step.line}"
    try:
        with open(prefix + ".out", encoding="utf-8", errors="replace") as f:
            printed = f.read().split("\n")
    except FileNotFoundError:
        printed = []
    if printed and not printed[-1]:
        printed.pop()
    shown = "".join("  | " + line + "\n" for line in printed)
    if not os.path.exists(prefix + ".status"):
        return [f"{where}: failed in\n{indent(unit.code)}printing\n{shown}"]
    with open(prefix + ".status") as f:
        status = f.read().strip()
    if unit.must_succeed and status != "0":
        return [f"{where}: exit status {status} from\n{indent(unit.code)}"
                f"printing\n{shown}"]
    if unit.expected is not None:
        diff = compare(unit.expected, printed)
        if diff:
            return [f"{where}: other output from\n{indent(unit.code)}"
                    + "".join("  " + d + "\n" for d in diff)]
    return []


def indent(code):
    return "".join("  $ " + line + "\n" for line in code.rstrip("\n").split("\n"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--repo", default=os.getcwd())
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    failed = False
    for path in args.files:
        failures = run_file(path, os.path.abspath(args.work), os.path.abspath(args.repo))
        for failure in failures:
            print(failure, end="" if failure.endswith("\n") else "\n", file=sys.stderr)
        failed = failed or bool(failures)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
