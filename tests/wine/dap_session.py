"""One session of zarn-sim.exe --dap under Wine: framing on binary standard
input and output, a program named by its Windows path, a breakpoint, a
run to a time-out, a step back into a call, and the end with exit status
0. (Wine cannot peek into a pipe, so a pause is not tried here.)

usage: dap_session.py ZARN-SIM.EXE HEADER SCRATCH
"""
import json
import os
import shutil
import subprocess
import sys

exe, header, scratch = (os.path.abspath(a) for a in sys.argv[1:4])
folder = os.path.join(scratch, "dap")
os.makedirs(folder, exist_ok=True)
shutil.copy(header, os.path.join(folder, "ZARN.HED"))
with open(os.path.join(folder, "lights.zsf"), "w") as f:
    f.write(": light  OUT  waitB1 ;\n"
            ": main   1 light  2 light ;\n")
# Wine's drive Z: is the root of the Linux files.
program = "Z:" + folder.replace("/", "\\") + "\\lights.zsf"

p = subprocess.Popen(["wine", exe, "--dap"], cwd=folder, stdin=subprocess.PIPE,
                     stdout=subprocess.PIPE)
seq = 0


def send(command, arguments=None):
    global seq
    seq += 1
    body = json.dumps({"seq": seq, "type": "request", "command": command,
                       "arguments": arguments or {}}).encode()
    p.stdin.write(b"Content-Length: %d\r\n\r\n%s" % (len(body), body))
    p.stdin.flush()


def read():
    header = b""
    while not header.endswith(b"\r\n\r\n"):
        c = p.stdout.read(1)
        assert c, "zarn-sim.exe --dap ended early"
        header += c
    return json.loads(p.stdout.read(int(header.split(b":")[1])))


def until(kind, name):
    while True:
        m = read()
        if m["type"] == kind and m.get("command", m.get("event")) == name:
            return m


send("initialize", {"adapterID": "zarn"})
assert until("response", "initialize")["body"]["supportsStepBack"]
send("launch", {"program": program, "maxCycles": 5000})
assert until("response", "launch")["success"]
until("event", "initialized")
send("setBreakpoints", {"source": {"path": program}, "breakpoints": [{"line": 2}]})
b = until("response", "setBreakpoints")["body"]["breakpoints"]
assert [(x["verified"], x["line"]) for x in b] == [(True, 2)], b
send("configurationDone")
assert until("event", "stopped")["body"]["reason"] == "breakpoint"
send("setBreakpoints", {"source": {"path": program}, "breakpoints": []})
send("continue", {"threadId": 1})
assert until("event", "stopped")["body"]["reason"] == "exception"
send("stackTrace", {"threadId": 1})
frames = until("response", "stackTrace")["body"]["stackFrames"]
assert [(f["name"], f["line"]) for f in frames] == [("light", 1), ("main", 2)], frames
assert frames[0]["source"]["path"] == program, frames[0]["source"]
send("stepBack", {"threadId": 1, "granularity": "instruction"})
assert until("event", "stopped")["body"]["reason"] == "step"
send("disconnect")
until("event", "terminated")
until("response", "disconnect")
p.stdin.close()
assert p.wait(timeout=60) == 0
print("zarn-sim.exe --dap: a session under Wine")
