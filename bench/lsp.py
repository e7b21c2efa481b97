#!/usr/bin/env python3
"""Times zarn-lsp on the full program of case (a), about 8000 cells: the
diagnostics after a one-character change, hover and definition at uses
all over the program, and the server's memory with more documents open.

    lsp.py ZARN-LSP FOLDER [ROUNDS]     FOLDER holds ZARN.HED and prog.zsf

Times run from the client's write of the message to its read of the
answer, over pipes, as an editor sees them.
"""
import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "lsp"))
from lsp_client import Client  # noqa: E402
from proc_status import status_kib  # noqa: E402


def row(name, times):
    times = sorted(t * 1000 for t in times)
    p90 = times[int(len(times) * 0.9) - 1]
    print("| %-40s | %7.2f | %7.2f | %7.2f |" % (name, statistics.median(times), p90, times[-1]))


def main():
    server, folder = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    text = open(os.path.join(folder, "prog.zsf")).read()
    lines = text.split("\n")
    c = Client(server, cwd=folder, timeout=60)
    c.initialize("file://" + folder)
    uri = "file://" + os.path.join(folder, "prog.zsf")
    c.open(uri, text)
    assert c.diagnostics(uri) == []
    symbols = c.request("textDocument/documentSymbol", {"textDocument": {"uri": uri}})["result"]
    cells = max(int(s["detail"].split()[3]) for s in symbols if s["detail"].startswith("cells"))
    print("%d bytes, %d lines, %d definitions, last cell %d" % (len(text), len(lines),
                                                              len(symbols), cells))

    rng = random.Random(1)
    # The uses of definitions, from the semantic tokens: calls (function,
    # no modifier).
    data = c.request("textDocument/semanticTokens/full",
                     {"textDocument": {"uri": uri}})["result"]["data"]
    uses, n, col = [], 0, 0
    for i in range(0, len(data), 5):
        n, col = n + data[i], (col + data[i + 1] if data[i] == 0 else data[i + 1])
        if data[i + 3] == 0 and data[i + 4] == 0:
            uses.append((n, col))

    change = []
    for i in range(rounds):
        n, col = uses[rng.randrange(len(uses))]
        start = {"line": n, "character": col}
        # Type one character into a word, then take it out again.
        for edit, end in (("x", start), ("", {"line": n, "character": col + 1})):
            t = time.perf_counter()
            c.change(uri, [{"range": {"start": start, "end": end}, "text": edit}], 2 + i * 2)
            d = c.diagnostics(uri)
            change.append(time.perf_counter() - t)
            assert (len(d) > 0) == (edit == "x"), d
    hover, definition = [], []
    for i in range(rounds):
        n, col = uses[rng.randrange(len(uses))]
        params = {"textDocument": {"uri": uri}, "position": {"line": n, "character": col + 1}}
        t = time.perf_counter()
        r = c.request("textDocument/hover", params)
        hover.append(time.perf_counter() - t)
        assert r.get("result"), (r, lines[n])
        t = time.perf_counter()
        r = c.request("textDocument/definition", params)
        definition.append(time.perf_counter() - t)
        assert "result" in r

    print("| %-40s | %7s | %7s | %7s |" % ("ms", "median", "p90", "max"))
    print("|%s|---------|---------|---------|" % ("-" * 42))
    row("diagnostics after a one-character change", change)
    row("hover", hover)
    row("definition", definition)

    # Memory: 9 more documents opened and closed again, five times over.
    # Freed memory stays with the process, so the peak is what tells: it
    # must not grow from one round to the next.
    one = status_kib(c.proc.pid, "VmHWM")
    peaks = []
    for cycle in range(5):
        for k in range(9):
            c.open(uri + ".%d.zsf" % k, text)
            c.diagnostics(uri + ".%d.zsf" % k)
        peaks.append(status_kib(c.proc.pid, "VmHWM"))
        for k in range(9):
            c.notify("textDocument/didClose", {"textDocument": {"uri": uri + ".%d.zsf" % k}})
            c.diagnostics(uri + ".%d.zsf" % k)
    print("memory (peak VmHWM): %d KiB with 1 document open; with 10 open, in five rounds "
          "of opening and closing 9: %s KiB" % (one, ", ".join(str(p) for p in peaks)))
    assert c.close() == 0


if __name__ == "__main__":
    main()
