"""A small client of the Language Server Protocol: zarn-lsp as a child
process, JSON-RPC with Content-Length framing over its pipes."""
import json
import os
import select
import subprocess
import time


class Client:
    def __init__(self, server, cwd=None, timeout=10):
        """server: the program, or a command line (a list) that runs it."""
        command = server if isinstance(server, list) else [os.path.abspath(server)]
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, cwd=cwd)
        self.timeout = timeout
        self.next_id = 1
        self.buffer = b""
        self.notifications = []  # received and not yet taken

    # -- the wire
    def send_raw(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def send(self, message):
        body = json.dumps(message).encode()
        self.send_raw(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def _fill(self, deadline):
        fd = self.proc.stdout.fileno()
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no message from zarn-lsp in time")
            ready, _, _ = select.select([fd], [], [], left)
            if ready:
                chunk = os.read(fd, 1 << 16)
                if not chunk:
                    raise EOFError("zarn-lsp closed its output")
                self.buffer += chunk
                return

    def receive(self):
        """The next message from the server."""
        deadline = time.monotonic() + self.timeout
        while b"\r\n\r\n" not in self.buffer:
            self._fill(deadline)
        head, _, rest = self.buffer.partition(b"\r\n\r\n")
        length = None
        for line in head.split(b"\r\n"):
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value)
        assert length is not None, head
        while len(rest) < length:
            self.buffer = head + b"\r\n\r\n" + rest
            self._fill(deadline)
            head, _, rest = self.buffer.partition(b"\r\n\r\n")
        self.buffer = rest[length:]
        return json.loads(rest[:length])

    # -- JSON-RPC
    def request(self, method, params=None):
        """Sends a request and returns its response, keeping the
        notifications that came before it."""
        rid = self.next_id
        self.next_id += 1
        message = {"jsonrpc": "2.0", "id": rid, "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)
        return self.response(rid)

    def response(self, rid):
        while True:
            m = self.receive()
            if "method" in m:
                self.notifications.append(m)
            elif m.get("id") == rid:
                return m

    def notify(self, method, params=None):
        message = {"jsonrpc": "2.0", "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)

    def notification(self, method):
        """The next notification of that method."""
        while True:
            for i, m in enumerate(self.notifications):
                if m["method"] == method:
                    return self.notifications.pop(i)
            m = self.receive()
            if "method" in m:
                self.notifications.append(m)

    def diagnostics(self, uri):
        while True:
            n = self.notification("textDocument/publishDiagnostics")
            if n["params"]["uri"] == uri:
                return n["params"]["diagnostics"]

    # -- the session
    def initialize(self, root_uri=None, capabilities=None, options=None):
        params = {"processId": os.getpid(), "rootUri": root_uri,
                  "capabilities": capabilities or {}}
        if options is not None:
            params["initializationOptions"] = options
        result = self.request("initialize", params)
        self.notify("initialized", {})
        return result

    def open(self, uri, text, language="zsf", version=1):
        self.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": language, "version": version, "text": text}})

    def change(self, uri, changes, version=2):
        self.notify("textDocument/didChange", {
            "textDocument": {"uri": uri, "version": version}, "contentChanges": changes})

    def close(self):
        """Shutdown and exit; the exit status."""
        self.request("shutdown")
        self.notify("exit")
        return self.wait()

    def wait(self):
        self.proc.stdin.close()
        try:
            return self.proc.wait(self.timeout)
        finally:
            self.proc.stdout.close()
            self.proc.stderr.close()
