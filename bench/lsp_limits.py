#!/usr/bin/env python3
"""zarn-lsp at its limits: the peak memory of the server for documents of
the largest size it compiles, made of the words that cost it most, and the
time of a source on one long line against the same bytes on many lines.

    lsp_limits.py ZARN-LSP FOLDER [BYTES]   FOLDER holds ZARN.HED and prog.zsf

BYTES is the size of the largest documents (default: the largest that
zarn-lsp compiles, from its diagnostic on a larger one). Each document is
opened in a server of its own, which is then asked for its semantic tokens,
outline, completion and the references of its first word, and closed: the
peak (VmHWM) less that of the server before the document and less the
document's bytes is the memory beyond the text; VmRSS after the close is
what the server kept.
"""
import functools
import os
import sys
import time

print = functools.partial(print, flush=True)  # noqa: A001
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "lsp"))
from lsp_client import Client  # noqa: E402
from proc_status import status_kib  # noqa: E402


def start(server, folder):
    c = Client(server, cwd=folder, timeout=600)
    c.initialize("file://" + folder)
    return c


def largest_compiled(server, folder):
    """The compile's limit, as the diagnostic of a larger document says it."""
    c = start(server, folder)
    uri = "file://" + os.path.join(folder, "big.zsf")
    c.open(uri, "\\ x\n" * (5 << 20))
    text = c.diagnostics(uri)[0]["message"]
    c.close()
    mib = int(text.split("files of up to ")[1].split(" MiB")[0])
    return mib << 20


def fill(unit, size):
    """unit repeated to size bytes, ended by a line end."""
    return (unit * (size // len(unit) + 1))[:size - 1] + "\n"


def memory_case(server, folder, name, text, at, header=None):
    """With header, text is opened in a folder of its own with that header,
    open too."""
    c = start(server, folder)
    pid = c.proc.pid
    before = status_kib(pid, "VmHWM")
    uri = "file://" + os.path.join(folder, name + ".zsf")
    size = len(text.encode())
    if header is not None:
        uri = "file://" + os.path.join(folder, "header", "p.zsf")
        c.open("file://" + os.path.join(folder, "header", "ZARN.HED"), header, "zarn-header")
        size += len(header.encode())
    t = time.perf_counter()
    c.open(uri, text)
    diagnostics = c.diagnostics(uri)
    opened = time.perf_counter() - t
    doc = {"textDocument": {"uri": uri}}
    c.request("textDocument/hover", dict(doc, position={"line": 0, "character": 0}))
    at_open = status_kib(pid, "VmHWM")
    tokens = c.request("textDocument/semanticTokens/full", doc)["result"]["data"]
    c.request("textDocument/documentSymbol", doc)
    c.request("textDocument/completion", dict(doc, position={"line": 0, "character": 0}))
    refs = c.request("textDocument/references",
                     dict(doc, position={"line": 0, "character": at},
                          context={"includeDeclaration": True}))["result"]
    peak = status_kib(pid, "VmHWM")
    c.notify("textDocument/didClose", doc)
    c.diagnostics(uri)
    c.request("textDocument/hover", dict(doc, position={"line": 0, "character": 0}))
    kept = status_kib(pid, "VmRSS")
    assert c.close() == 0
    size /= 1 << 20
    beyond = (peak - before) / 1024 - size
    print("| %-30s | %5d | %6d | %6d | %6.2f | %6.1f | %6.1f | %5.1f |" % (
        name, len(diagnostics), len(tokens) // 5, len(refs), opened,
        (at_open - before) / 1024 - size, beyond, (kept - before) / 1024))
    return beyond


def timed(server, folder, name, text):
    """Seconds to the diagnostics of the opened text, and to its tokens."""
    c = start(server, folder)
    uri = "file://" + os.path.join(folder, name + ".zsf")
    t = time.perf_counter()
    c.open(uri, text)
    c.diagnostics(uri)
    opened = time.perf_counter() - t
    t = time.perf_counter()
    c.request("textDocument/semanticTokens/full", {"textDocument": {"uri": uri}})
    tokens = time.perf_counter() - t
    assert c.close() == 0
    return opened, tokens


def main():
    server, folder = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    size = int(sys.argv[3]) if len(sys.argv) > 3 else largest_compiled(server, folder)
    print("documents of %d bytes" % size)
    print("| %-30s | %5s | %6s | %6s | %6s | %6s | %6s | %5s |" % (
        "document", "diags", "tokens", "refs", "open s", "open", "peak", "kept"))
    print("|%s|-------|--------|--------|--------|--------|--------|-------|" % ("-" * 32))
    cases = [
        # (what, the text, the character on line 0 asked for its references)
        ("unknown words", fill("a ", size), 0),
        ("numbers outside definitions", fill("1 ", size), 0),
        ("primitives in main", ": main " + fill("DUP ", size - 9) + ";", 7),
        ("empty definitions", fill(": a ; ", size), 2),
        ("definitions calling the first", ": a ; " + fill(": b a ; ", size - 6), 2),
        ("unknown words on one line", "a " * (size // 2 - 1) + "\n", 0),
        ("CR LF after each word", fill("DUP\r\n", size), 0),
        ("long names", fill(": abcdefghijklmnopq ; ", size), 2),
        ("a header of many primitives", ": main a ;", 7,
         "".join("a%d b%d\n" % (k, k) for k in range(size // 16)) + "LIT LIT\nEND\n"),
    ]
    worst = max(memory_case(server, folder, *case) for case in cases)
    print("largest peak beyond the text: %.1f MB" % worst)

    # One long line against the same bytes on lines of the program's length.
    program = open(os.path.join(folder, "prog.zsf")).read()
    words = program.split()
    many, line, total = [], [], 0
    for w in words * 8:
        if total >= 360000:
            break
        line.append(w)
        total += len(w) + 1
        if len(line) == 12:
            many.append(" ".join(line))
            line = []
    many.append(" ".join(line))
    many_text = "\n".join(many) + "\n"
    one_text = many_text[:-1].replace("\n", " ") + "\n"
    assert len(one_text) == len(many_text)
    print("%d bytes on %d lines and on one line:" % (len(many_text), len(many)))
    print("| %-10s | %8s | %8s |" % ("s", "open", "tokens"))
    print("|------------|----------|----------|")
    a = timed(server, folder, "many", many_text)
    b = timed(server, folder, "one", one_text)
    print("| %-10s | %8.3f | %8.3f |" % ("many lines", *a))
    print("| %-10s | %8.3f | %8.3f |" % ("one line", *b))
    print("one line against many: open %.2fx, tokens %.2fx" % (b[0] / a[0], b[1] / a[1]))


if __name__ == "__main__":
    main()
