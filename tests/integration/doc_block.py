#!/usr/bin/env python3
"""Prints a fenced code block of a Markdown file exactly as written, so that a
test runs the very text that the documentation shows.

    doc_block.py FILE LANGUAGE [N]

LANGUAGE is the block's info string (```make); N counts the blocks of that
language from 1. Without N the file must hold exactly one such block.
"""
import re
import sys

FENCE = re.compile(r"^(```+|~~~+)\s*(\S*)\s*$")


def blocks(text, language):
    """The bodies of the blocks fenced with the info string language."""
    found, body, fence = [], None, None
    for line in text.splitlines(keepends=True):
        if fence is None:
            match = FENCE.match(line)
            if match:
                fence = match.group(1)
                body = [] if match.group(2) == language else None
        elif line.strip() == fence:
            if body is not None:
                found.append("".join(body))
            fence = body = None
        elif body is not None:
            body.append(line)
    return found


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        found = blocks(f.read(), sys.argv[2])
    if len(sys.argv) == 4:
        n = int(sys.argv[3])
        if not 1 <= n <= len(found):
            sys.exit(f"{sys.argv[1]}: no {sys.argv[2]} block {n}")
        sys.stdout.write(found[n - 1])
    elif len(found) != 1:
        sys.exit(f"{sys.argv[1]}: {len(found)} {sys.argv[2]} blocks, not one")
    else:
        sys.stdout.write(found[0])


if __name__ == "__main__":
    main()
