#!/usr/bin/env python3
"""Checks the relative links of every Markdown file under the given folders:
each must name a file or folder that exists, and its #fragment, if any, a
heading of the Markdown file it names. Links to other sites are not
followed. Prints each broken link and exits with 1 when there is one.

    check_links.py FOLDER...
"""
import functools
import os
import re
import sys

FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+?\1")
INLINE_LINK = re.compile(r"\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)")
HEADING = re.compile(r"^\s{0,3}#{1,6}\s+(.*?)(?:\s+#+)?\s*$")
HTML_ANCHOR = re.compile(r"<a\s+(?:name|id)=\"([^\"]+)\"")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def prose_lines(text):
    """The lines outside fenced code blocks: each as written and with its
    code spans blanked."""
    fenced = False
    for number, line in enumerate(text.split("\n"), 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced:
            yield number, line, CODE_SPAN.sub("", line)


def slug(heading):
    """The anchor a heading gets on the usual Markdown hosts: its text in
    lower case, without markup and punctuation, blanks turned to hyphens."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = re.sub(r"[^\w\- ]", "", text.lower())
    return text.replace(" ", "-")


@functools.lru_cache(maxsize=None)
def anchors(path):
    """The anchors of a Markdown file; a repeated heading gets -1, -2, ..."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    found, seen = set(), {}
    for _, line, prose in prose_lines(text):
        found.update(HTML_ANCHOR.findall(prose))
        m = HEADING.match(line)
        if m:
            base = slug(m.group(1))
            n = seen.get(base, 0)
            seen[base] = n + 1
            found.add(base if n == 0 else "%s-%d" % (base, n))
    return found


def links(path):
    """(line, target) of each link in the file. A link's text may run over
    lines, so its closing "](" is looked for in each line."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for number, _, prose in prose_lines(text):
        for target in INLINE_LINK.findall(prose):
            yield number, target
        m = REFERENCE.match(prose)
        if m:
            yield number, m.group(1)


def broken(path):
    for number, target in links(path):
        if not target or SCHEME.match(target):
            continue
        name, _, fragment = target.partition("#")
        dest = os.path.normpath(os.path.join(os.path.dirname(path), name)) \
            if name else path
        where = "%s:%d: %s" % (path, number, target)
        if not os.path.exists(dest):
            yield where + " (no such file)"
        elif fragment and dest.endswith(".md") and \
                fragment not in anchors(dest):
            yield where + " (no such heading)"


def main(folders):
    problems, files = [], 0
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in sorted(names):
                if name.endswith(".md"):
                    files += 1
                    problems.extend(broken(os.path.join(root, name)))
    for p in problems:
        print(p)
    if files == 0:
        print("no Markdown files under " + " ".join(folders))
        return 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
