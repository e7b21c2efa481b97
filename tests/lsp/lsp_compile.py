"""zarn-lsp as a command, for the tables that hold the six programs side by
side: a session in the current folder whose initialize names no workspace
folder (so that the server's current folder stands for it) opens NAME.zsf,
then writes the server's log lines and the file's diagnostics to standard
error as zarn-check writes its problems, FILE:LINE:COLUMN: KIND: TEXT.
The exit status is 1 where there is an error, else 0.

usage: lsp_compile.py ZARN-LSP NAME
"""
import os
import pathlib
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lsp_client import Client  # noqa: E402

server, name = sys.argv[1:3]
file = name if name.endswith(".zsf") else name + ".zsf"
with open(file, encoding="utf-8", errors="surrogateescape", newline="") as f:
    text = f.read()
uri = pathlib.Path(os.path.abspath(file)).as_uri()
c = Client(server)
c.initialize(None)
c.open(uri, text)
diagnostics = c.diagnostics(uri)
status = c.close()
for n in c.notifications:
    if n["method"] == "window/logMessage":
        print(n["params"]["message"], file=sys.stderr)
error = False
for d in diagnostics:
    start = d["range"]["start"]
    kind = "error" if d["severity"] == 1 else "warning"
    error = error or kind == "error"
    print(f"{file}:{start['line'] + 1}:{start['character'] + 1}: {kind}: {d['message']}",
          file=sys.stderr)
sys.exit(status if status else 1 if error else 0)
