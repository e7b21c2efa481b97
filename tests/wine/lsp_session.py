"""Sessions of zarn-lsp.exe under Wine: framing on binary standard input
and output, Windows paths in file URIs, the header found on disk (in the
workspace folder, then in the server's current folder where the client
names none), diagnostics, definition, hover, and shutdown with exit
status 0.

usage: lsp_session.py ZARN-LSP.EXE HEADER SCRATCH
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lsp"))
from lsp_client import Client  # noqa: E402

exe, header, scratch = (os.path.abspath(a) for a in sys.argv[1:4])
folder = os.path.join(scratch, "lsp")
os.makedirs(folder, exist_ok=True)
shutil.copy(header, os.path.join(folder, "ZARN.HED"))
# Wine's drive Z: is the root of the Linux files.
root = "file:///Z:" + folder
uri = root + "/lights.zsf"
text = ": light OUT ;\r\n: main 1 light 2 ligth ;\r\n"

c = Client(["wine", exe], cwd=folder, timeout=120)
caps = c.initialize(root)["result"]["capabilities"]
assert caps["positionEncoding"] == "utf-16", caps
c.open(uri, text)
d = c.diagnostics(uri)
assert [(x["range"], x["message"]) for x in d] == [
    ({"start": {"line": 1, "character": 17}, "end": {"line": 1, "character": 22}},
     "unknown word 'ligth'; nothing compiled for it")], d
r = c.request("textDocument/definition",
              {"textDocument": {"uri": uri}, "position": {"line": 0, "character": 9}})["result"]
assert r["uri"].lower() == (root + "/ZARN.HED").lower() and r["range"]["start"]["line"] == 5, r
r = c.request("textDocument/hover",
              {"textDocument": {"uri": uri}, "position": {"line": 1, "character": 11}})["result"]
assert r["contents"]["value"].startswith("`light`: colon definition, cells 2 to 3"), r
status = c.close()
assert status == 0, status
assert sorted(os.listdir(folder)) == ["ZARN.HED"], os.listdir(folder)
# A client that names no folder: the server's current folder is the
# workspace folder, and its header that of a source in a folder below,
# with nothing logged.
os.makedirs(os.path.join(folder, "sub"), exist_ok=True)
below = root + "/sub/lights.zsf"
c = Client(["wine", exe], cwd=folder, timeout=120)
c.initialize(None)
c.open(below, text)
assert [x["message"] for x in c.diagnostics(below)] == [
    "unknown word 'ligth'; nothing compiled for it"]
status = c.close()
logged = [n["params"]["message"] for n in c.notifications if n["method"] == "window/logMessage"]
assert status == 0 and logged == [], (status, logged)
print("zarn-lsp.exe: two sessions under Wine passed")
