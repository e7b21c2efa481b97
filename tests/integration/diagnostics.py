#!/usr/bin/env python3
"""Checks that editors read zarn-check's diagnostics out of a log as they
are: each diagnostic on its file, line and column, with its kind and text,
and nothing else taken for one (summary lines, make's and CMake's lines).

    diagnostics.py EXPECTED LOG BASE VIM_JSON TASKS_JSON

EXPECTED has one line per diagnostic, FILE:LINE:COLUMN:KIND, with FILE
absolute or relative to BASE, the folder the tools ran in. The text of each
is taken from its line in LOG. VIM_JSON is the valid quickfix entries that
vim made of LOG (quickfix.vim); TASKS_JSON the tasks.json of the docs,
whose every problem matcher is run here on LOG, as VS Code runs it
(fileLocation autoDetect, with the workspace folder BASE).
"""
import json
import os
import re
import sys

LINE = re.compile(r"^(.*):(\d+):(\d+):(error|warning)$")


def expected_entries(path, log, base):
    """(file, line, column, kind, text) of each expected diagnostic, with
    the text of the one LOG line that begins with its place and kind."""
    entries, wrong = [], []
    with open(path, encoding="utf-8") as f:
        for wanted in f.read().splitlines():
            name, line, column, kind = LINE.match(wanted).groups()
            prefix = f"{name}:{line}:{column}: {kind}: "
            found = [l[len(prefix):] for l in log if l.startswith(prefix)]
            if len(found) != 1:
                wrong.append(f"the log has {len(found)} lines {prefix}..., not one")
                continue
            entries.append((os.path.join(base, name), int(line), int(column),
                            kind, found[0]))
    return entries, wrong


def vscode_entries(matcher, log, base):
    location = matcher["fileLocation"]
    if location[0] != "autoDetect":
        sys.exit(f"fileLocation {location[0]}: only autoDetect is run here")
    pattern = matcher["pattern"]
    regexp = re.compile(pattern["regexp"])
    entries = []
    for line in log:
        m = regexp.search(line)
        if m:
            name = m.group(pattern["file"])
            entries.append((name if os.path.isabs(name) else os.path.join(base, name),
                            int(m.group(pattern["line"])), int(m.group(pattern["column"])),
                            m.group(pattern["severity"]), m.group(pattern["message"])))
    return entries


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    expected_path, log_path, base, vim_path, tasks_path = sys.argv[1:]
    base = os.path.abspath(base)
    with open(log_path, encoding="utf-8") as f:
        log = f.read().splitlines()
    expected, wrong = expected_entries(expected_path, log, base)

    with open(vim_path, encoding="utf-8") as f:
        vim = [(e["file"], e["line"], e["col"],
                {"e": "error", "w": "warning"}.get(e["type"], e["type"]), e["text"])
               for e in json.load(f)]
    if vim != expected:
        wrong.append(f"vim's quickfix list is {vim}")

    with open(tasks_path, encoding="utf-8") as f:
        tasks = json.load(f)["tasks"]
    for task in tasks:
        got = vscode_entries(task["problemMatcher"], log, base)
        if got != expected:
            wrong.append(f"the problem matcher of the task '{task['label']}' finds {got}")

    for line in wrong:
        print(line)
    if wrong:
        print(f"expected: {expected}")
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
