"""zarn-lsp from a client over pipes: the life cycle, diagnostics compared
with zarn-check's on the same files, positions in every encoding, the
header's search and buffer, and every feature.

usage: client_test.py ZARN-LSP ZARN-CHECK SOURCE-DIR
"""
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lsp_client import Client  # noqa: E402

SERVER, CHECK, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
del sys.argv[1:4]

HEADER = open(os.path.join(SOURCE, "examples", "ZARN.HED")).read()
DEMO = open(os.path.join(SOURCE, "examples", "demo.zsf")).read()


def uri(path):
    return "file://" + path


def zarn_check(folder, name):
    """zarn-check's diagnostics as (file, line, column, severity, text)."""
    run = subprocess.run([CHECK, name], cwd=folder, capture_output=True)
    out = []
    for line in run.stderr.decode("utf-8", "surrogateescape").splitlines():
        parts = line.split(":", 3)
        if len(parts) == 4 and parts[1].isdigit() and parts[2].isdigit():
            severity, _, text = parts[3].strip().partition(": ")
            out.append((parts[0], int(parts[1]), int(parts[2]), severity, text))
    return out


def lsp_lines(text):
    """The text's lines as the protocol ends them: LF, CR LF or a lone CR."""
    return text.replace("\r\n", "\n").replace("\r", "\n").split("\n")


class Session(unittest.TestCase):
    """A scratch workspace with the reference header and a session in it."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="zarn-lsp-test.")
        self.addCleanup(shutil.rmtree, self.root)
        self.write("ZARN.HED", HEADER)
        self.client = Client(SERVER, cwd=self.root)
        self.addCleanup(self.end)

    def end(self):
        if self.client.proc.poll() is None:
            self.client.proc.kill()
        self.client.wait()

    def write(self, name, text, mode="w"):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, mode, newline="") as f:
            f.write(text)
        return path

    def start(self, encodings=None, options=None):
        caps = {"general": {"positionEncodings": encodings}} if encodings else {}
        return self.client.initialize(uri(self.root), caps, options)["result"]

    def open(self, name, text, language="zsf"):
        u = uri(os.path.join(self.root, name))
        self.client.open(u, text, language)
        return u, self.client.diagnostics(u)

    def ask(self, method, u, line=None, character=None, **extra):
        params = {"textDocument": {"uri": u}, **extra}
        if line is not None:
            params["position"] = {"line": line, "character": character}
        return self.client.request(method, params)


class LifeCycle(Session):
    def test_requests_before_initialize_are_refused(self):
        r = self.client.request("textDocument/hover", {})
        self.assertEqual(r["error"]["code"], -32002)
        self.client.notify("textDocument/didOpen", {})  # dropped in silence
        self.assertIn("capabilities", self.start())

    def test_capabilities_and_encoding(self):
        for offered, chosen in [(None, "utf-16"), (["utf-16"], "utf-16"),
                                (["utf-32", "utf-16"], "utf-32"),
                                (["utf-16", "utf-8"], "utf-8")]:
            with self.subTest(offered=offered):
                c = Client(SERVER, cwd=self.root)
                caps = {"general": {"positionEncodings": offered}} if offered else {}
                result = c.initialize(uri(self.root), caps)["result"]
                self.assertEqual(result["capabilities"]["positionEncoding"], chosen)
                self.assertEqual(result["serverInfo"]["name"], "zarn-lsp")
                self.assertEqual(c.close(), 0)

    def test_each_capability_is_a_method_that_answers(self):
        caps = self.start()["capabilities"]
        self.assertEqual(caps["textDocumentSync"], {"openClose": True, "change": 2})
        self.assertEqual(caps["semanticTokensProvider"]["legend"]["tokenTypes"],
                         ["function", "macro", "keyword", "number", "comment"])
        methods = {"documentSymbolProvider": "textDocument/documentSymbol",
                   "definitionProvider": "textDocument/definition",
                   "referencesProvider": "textDocument/references",
                   "hoverProvider": "textDocument/hover",
                   "completionProvider": "textDocument/completion",
                   "semanticTokensProvider": "textDocument/semanticTokens/full"}
        self.assertEqual(set(caps) - {"positionEncoding", "textDocumentSync"}, set(methods))
        for method in methods.values():
            with self.subTest(method=method):
                # Answered, with an error about its parameters, not "no method".
                self.assertEqual(self.client.request(method, {})["error"]["code"], -32602)
        self.assertEqual(self.client.request("textDocument/rename", {})["error"]["code"],
                         -32601)

    def test_bad_messages_get_errors_and_the_session_goes_on(self):
        self.start()
        c = self.client
        cases = [
            (b"{not json", -32700),
            (b"[1, 2]", -32600),
            (b'{"jsonrpc": "2.0", "id": 7}', -32600),
            (b'{"jsonrpc": "2.0", "id": [1], "method": "shutdown"}', -32600),
            (b'{"jsonrpc": "2.0", "id": 1.5, "method": "shutdown"}', -32600),
            (b"[" * 100000 + b"]" * 100000, -32600),  # deep, and no stack overflow
            (b"\xff\xfe", -32700),
        ]
        for body, code in cases:
            with self.subTest(body=body):
                c.send_raw(b"Content-Length: %d\r\n\r\n" % len(body) + body)
                m = c.receive()
                self.assertEqual(m["error"]["code"], code)
        c.send_raw(b"Content-Length: x\r\n\r\n")
        self.assertEqual(c.response(None)["error"]["code"], -32600)
        # One message framed wrong, then a request: a header without its
        # length, a length too short, one too long. The one is refused, the
        # request answered.
        body = json.dumps({"jsonrpc": "2.0", "id": 99, "method": "workspace/unknown"}).encode()
        for framed, code in [(b"Content-Type: x\r\n\r\n" + body, -32600),
                             (b"Content-Length: %d\r\n\r\n" % (len(body) - 5) + body, -32700),
                             (b"Content-Length: %d\r\n\r\n" % (len(body) + 30) + body, -32600)]:
            with self.subTest(framed=framed):
                c.send_raw(framed)
                c.send({"jsonrpc": "2.0", "id": 100, "method": "workspace/unknown"})
                answers = []
                while not answers or answers[-1][0] != 100:
                    m = c.receive()
                    if "method" not in m:
                        answers.append((m["id"], m["error"]["code"]))
                self.assertEqual(answers, [(None, code), (100, -32601)])
        self.assertEqual(c.request("initialize", {})["error"]["code"], -32600)
        self.assertEqual(c.request("workspace/unknown", {})["error"]["code"], -32601)
        self.assertEqual(c.request("textDocument/hover", {"textDocument": 3})["error"]["code"],
                         -32602)
        c.notify("$/cancelRequest", {"id": 1})
        c.notify("some/notification", [1, 2])
        r = c.request("textDocument/documentSymbol", {"textDocument": {"uri": "file:///none"}})
        self.assertEqual(r["error"]["code"], -32602)

    def test_shutdown_and_exit(self):
        self.start()
        self.assertIsNone(self.client.request("shutdown")["result"])
        self.assertEqual(self.client.request("textDocument/hover", {})["error"]["code"], -32600)
        self.client.notify("exit")
        self.assertEqual(self.client.wait(), 0)

    def test_exit_without_shutdown_and_end_of_input(self):
        self.start()
        self.client.notify("exit")
        self.assertEqual(self.client.wait(), 1)
        c = Client(SERVER, cwd=self.root)
        c.initialize(uri(self.root))
        self.assertEqual(c.wait(), 1)

    def test_memory_bounded_by_what_arrives(self):
        # Within 30 MB: a message announced as 200 MB takes no room before
        # its bytes come, and is refused where the next header is; one of 40
        # MB that comes ends the server with its message. (A sanitizer's
        # build needs more address space than the limit leaves.)
        with open(SERVER, "rb") as f:
            if b"__asan" in f.read():
                self.skipTest("a sanitizer build")
        limit = 30 << 20

        def run(data):
            run = subprocess.run(
                [SERVER, "--stdio"], input=data, capture_output=True, cwd=self.root,
                preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
            return run.returncode, run.stdout, run.stderr

        ask = json.dumps({"jsonrpc": "2.0", "id": 1, "method": "initialize",
                          "params": {"capabilities": {}}}).encode()
        status, out, err = run(b"Content-Length: 200000000\r\n\r\n{}" +
                               b"Content-Length: %d\r\n\r\n" % len(ask) + ask)
        self.assertEqual((status, err), (1, b""))
        self.assertIn(b"with the next message's header after 2 of them", out)
        self.assertIn(b'"id":1,"jsonrpc":"2.0","result":{"capabilities"', out)
        self.assertEqual(run(b"Content-Length: 40000000\r\n\r\n" + b" " * 40000000),
                         (1, b"", b"zarn-lsp: out of memory\n"))


class Diagnostics(Session):
    # Sources whose every diagnostic is compared with zarn-check's.
    CASES = {
        "clean": DEMO,
        "errors": ": main 2drop foo 70000 ; THEN bar\n: \n",
        "hazards": ": dup 1 ;\n: f IF BEGIN ;\n: main f RECURSE ; : after ;\n",
        "crlf-tabs": ": a\t1 OUT ;\r\n\tbad\r\n: main a ;\r\n",
        "multibyte": "\\ Grüße 😀\n: main  ä 😀x ;\n( ⌘ ) zz\n",
        "long-line": ": main " + "1 " * 36 + "abcdefghijk 1 ;\n" + "\\ " + "x" * 90 + " DUP\n",
        "no-main": ": a 1 ;",
        "nul-ctrlz": ": main 1 ;\n: b \x00 ignored\nbad\n\x1a rest\n",
        "empty": "",
    }

    def compare(self, name, text, encoding):
        folder = self.root
        self.write(name + ".zsf", text)
        expected = zarn_check(folder, name)
        u, got = self.open(name + ".zsf", text)
        want = []
        for file, line, column, severity, message in expected:
            if file != name + ".zsf":
                continue
            prefix = text.split("\n")[line - 1].encode()[:column - 1].decode("utf-8", "ignore") \
                if line <= text.count("\n") + 1 else ""
            char = {"utf-8": len(prefix.encode()),
                    "utf-16": len(prefix.encode("utf-16-le")) // 2,
                    "utf-32": len(prefix)}[encoding]
            want.append((line - 1, char, 1 if severity == "error" else 2, message))
        have = [(d["range"]["start"]["line"], d["range"]["start"]["character"],
                 d["severity"], d["message"]) for d in got]
        self.assertEqual(have, want)
        self.assertTrue(all(d["source"] == "zarn-check" for d in got))

    def test_every_diagnostic_is_zarn_checks(self):
        for encoding in ["utf-16", "utf-8", "utf-32"]:
            with self.subTest(encoding=encoding):
                c = Client(SERVER, cwd=self.root)
                self.client, old = c, self.client
                old.proc.kill()
                old.wait()
                self.start([encoding])
                for name, text in self.CASES.items():
                    with self.subTest(case=name):
                        self.compare(name, text, encoding)

    def test_diagnostics_past_the_first_1000_are_counted(self):
        self.start()
        text = "".join(": d%d %s;\n" % (k, "x " * 30) for k in range(50)) + ": main ;\n"
        self.write("many.zsf", text)
        expected = zarn_check(self.root, "many")
        self.assertEqual(len(expected), 1500)
        u, got = self.open("many.zsf", text)
        self.assertEqual(len(got), 1001)
        self.assertEqual(got[999]["message"], expected[999][4])
        last = got[1000]
        self.assertEqual((last["severity"], last["range"]["start"]),
                         (1, {"line": expected[1000][1] - 1, "character": expected[1000][2] - 1}))
        self.assertEqual(last["message"], "500 more problems from here on: zarn-lsp shows the "
                                          "first 1000, zarn-check lists them all")

    def test_ranges_cover_the_word(self):
        self.start()
        # (source, diagnostic's text start, expected range) in UTF-16.
        cases = [
            (": main 2drop ;\n", "unknown word '2drop'", ((0, 7), (0, 12))),
            (": main 😀 ;\n", "unknown word '😀'", ((0, 7), (0, 9))),
            ("\\ é\r\n: main  ab\tcd ;\r\n", "unknown word 'ab'", ((1, 8), (1, 10))),
            # A lone CR ends the line for the editor, not for zarn; the
            # text spells it out, as zarn-check does.
            (": main x\ry z ;\n", "unknown word 'x\\ry'", ((0, 7), (1, 1))),
            # 79 characters make a piece: the word is cut at its end.
            (": main " + " " * 70 + "abcdef ;\n", "unknown word 'ab'", ((0, 77), (0, 79))),
            (": main 1 ;", None, None),
        ]
        for i, (text, message, want) in enumerate(cases):
            with self.subTest(text=text):
                u, got = self.open("r%d.zsf" % i, text)
                if message is None:
                    self.assertEqual(got, [])
                    continue
                d = [d for d in got if d["message"].startswith(message)]
                self.assertEqual(len(d), 1, got)
                r = d[0]["range"]
                self.assertEqual(((r["start"]["line"], r["start"]["character"]),
                                  (r["end"]["line"], r["end"]["character"])), want)

    def test_changes_full_and_incremental(self):
        self.start()
        u, got = self.open("p.zsf", ": main 1 OUT ;\n")
        self.assertEqual(got, [])
        # Type an x into OUT: OUxT.
        self.client.change(u, [{"range": {"start": {"line": 0, "character": 11},
                                          "end": {"line": 0, "character": 11}}, "text": "x"}])
        got = self.client.diagnostics(u)
        self.assertEqual([d["message"] for d in got], ["unknown word 'OUxT'; nothing compiled for it"])
        # Two changes in one notification, the second on the first's text.
        self.client.change(u, [
            {"range": {"start": {"line": 0, "character": 11}, "end": {"line": 0, "character": 12}},
             "text": ""},
            {"range": {"start": {"line": 1, "character": 0}, "end": {"line": 1, "character": 0}},
             "text": "é bad\n"}], 3)
        got = self.client.diagnostics(u)
        self.assertEqual([(d["range"]["start"]["character"], d["range"]["end"]["character"],
                           d["range"]["start"]["line"], d["message"]) for d in got], [
            (0, 1, 1, "unknown word 'é'; nothing compiled for it"),
            (2, 5, 1, "unknown word 'bad'; nothing compiled for it")])
        self.client.change(u, [{"text": ": main ;\n"}], 4)
        self.assertEqual(self.client.diagnostics(u), [])
        # Three changes whose second is out of the text: none is applied,
        # the client is told, and the document has the one diagnostic that
        # says so until the whole text comes again.
        self.client.change(u, [
            {"range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 0}},
             "text": "x "},
            {"range": {"start": {"line": 9, "character": 0}, "end": {"line": 9, "character": 1}},
             "text": "x"},
            {"range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 0}},
             "text": "y "}], 5)
        log = self.client.notification("window/logMessage")
        self.assertIn("change 2 of 3 has a range that is not in the document",
                      log["params"]["message"])
        self.assertEqual(self.client.notification("window/showMessage")["params"]["type"], 1)
        stale = self.client.diagnostics(u)
        self.assertEqual([(d["source"], d["range"]["start"]) for d in stale],
                         [("zarn-lsp", {"line": 0, "character": 0})])
        self.assertIsNone(self.ask("textDocument/hover", u, 0, 3)["result"])
        self.client.change(u, [{"range": {"start": {"line": 0, "character": 0},
                                          "end": {"line": 0, "character": 0}}, "text": "x "}], 6)
        self.assertIn("change 1 of 1", self.client.notification("window/logMessage")
                      ["params"]["message"])
        self.assertEqual(self.client.diagnostics(u), stale)
        self.client.change(u, [{"text": ": main ;\n"}], 7)
        self.assertEqual(self.client.diagnostics(u), [])
        self.assertEqual([m for m in self.client.notifications
                          if m["method"] == "window/showMessage"], [])
        # A character past the line's end is the line's end.
        self.client.change(u, [{"range": {"start": {"line": 0, "character": 99},
                                          "end": {"line": 0, "character": 99}}, "text": " x"}], 8)
        self.assertEqual([d["message"] for d in self.client.diagnostics(u)],
                         ["unknown word 'x'; nothing compiled for it"])

    def test_nothing_is_written(self):
        before = sorted(os.listdir(self.root))
        self.start()
        self.open("p.zsf", ": main foo ;\n")
        self.ask("textDocument/hover", uri(os.path.join(self.root, "p.zsf")), 0, 2)
        self.assertEqual(self.client.close(), 0)
        self.assertEqual(sorted(os.listdir(self.root)), before)

    def test_a_document_of_100_mb(self):
        self.start()
        text = ("\\ " + "x" * 97 + "\n") * (1 << 20)
        u, got = self.open("big.zsf", text)
        self.assertEqual(len(got), 1)
        self.assertEqual(got[0]["severity"], 2)
        self.assertIn("zarn-check", got[0]["message"])
        self.assertIsNone(self.ask("textDocument/hover", u, 5, 5)["result"])
        self.assertEqual(self.client.close(), 0)


LED_HEADER = HEADER.replace("\nEND", "\nLED OUTP\nEND")
LED_LINE = lsp_lines(LED_HEADER).index("LED OUTP") + 1


class Header(Session):
    # Where the header is, which folders initialize names, and what the
    # source that writes 5 to LED then gets: its diagnostics, the lines
    # logged, and where a hover on LED says it stands. The folder "ws" is
    # the workspace folder; "LED" a header that names LED, "plain" one
    # that does not.
    PLACES = [
        ("the workspace folder's, not the nearer one",
         ["ws"], {"ws": "LED", "ws/sub": "plain"}, "ws/sub/p.zsf", [], [], "ZARN.HED"),
        ("the server's folder when the client names none",
         None, {"ws": "LED", "ws/sub": "plain"}, "ws/sub/p.zsf", [], [], "ZARN.HED"),
        ("the workspace folder's, though it has no LED",
         ["ws"], {"ws": "plain", "ws/sub": "LED"}, "ws/sub/p.zsf",
         ["unknown word 'LED'; nothing compiled for it"], [], None),
        ("the nearest below a workspace folder without one, named",
         ["ws"], {"ws/sub": "LED", "ws/sub/deep": None}, "ws/sub/deep/p.zsf", [],
         ["no ZARN.HED in the workspace folder {ws}: "
          "compiling {ws}/sub/deep/p.zsf with {ws}/sub/ZARN.HED"], "sub/ZARN.HED"),
        ("the innermost of nested workspace folders",
         ["ws", "ws/in"], {"ws": "plain", "ws/in": "LED"}, "ws/in/sub/p.zsf", [], [],
         "ZARN.HED"),
        ("outside every workspace folder, the nearest above it",
         ["ws"], {"ws": "plain", "out": "LED"}, "out/deep/p.zsf", [],
         ["{out}/deep/p.zsf is in no workspace folder: compiling it with {out}/ZARN.HED"],
         "{out}/ZARN.HED"),
    ]

    def test_which_header_for_each_place(self):
        for what, folders, headers, source, problems, logged, shown in self.PLACES:
            with self.subTest(what):
                case = tempfile.mkdtemp(dir=self.root)
                at = {"ws": os.path.join(case, "ws"), "out": os.path.join(case, "out")}
                _, got, logs, hover = self.compile_led(case, folders, headers, source)
                self.assertEqual([d["message"] for d in got], problems)
                self.assertEqual(logs, ["zarn-lsp: " + t.format(**at) for t in logged])
                if shown:
                    self.assertEqual(hover, "`LED`: header primitive, compiles the cell `OUTP` "
                                     f"({shown.format(**at)} line {LED_LINE})")

    def compile_led(self, case, folders, headers, source):
        """A session in case/ws, with the headers of a place: the client,
        the source's diagnostics, the lines logged, and the hover on LED."""
        for folder, kind in headers.items():
            os.makedirs(os.path.join(case, folder), exist_ok=True)
            if kind:
                self.write(os.path.join(case, folder, "ZARN.HED"),
                           LED_HEADER if kind == "LED" else HEADER)
        os.makedirs(os.path.join(case, "ws"), exist_ok=True)
        c = Client(SERVER, cwd=os.path.join(case, "ws"))
        self.addCleanup(c.wait)
        params = {"processId": os.getpid(), "capabilities": {}, "rootUri": None}
        if folders:
            params["workspaceFolders"] = [
                {"uri": uri(os.path.join(case, f)), "name": f} for f in folders]
        c.request("initialize", params)
        u = uri(os.path.join(case, source))
        c.open(u, ": main 5 LED ;\n")
        got = c.diagnostics(u)
        hover = c.request("textDocument/hover", {"textDocument": {"uri": u},
                                                 "position": {"line": 0, "character": 9}})
        hover = (hover["result"] or {}).get("contents", {}).get("value")
        return c, got, self.logs(c), hover

    @staticmethod
    def logs(c):
        """The lines logged of those received, taken."""
        lines = [n["params"]["message"] for n in c.notifications
                 if n["method"] == "window/logMessage"]
        c.notifications = [n for n in c.notifications if n["method"] != "window/logMessage"]
        return lines

    def test_the_header_named_once_and_watched(self):
        case = tempfile.mkdtemp(dir=self.root)
        ws = os.path.join(case, "ws")
        c, got, logs, _ = self.compile_led(case, ["ws"], {"ws/sub": "LED"}, "ws/sub/p.zsf")
        self.assertEqual((got, len(logs)), ([], 1))
        u = uri(os.path.join(ws, "sub", "p.zsf"))
        # Keystrokes: the same header, said no more.
        for version, text in enumerate([": main 5 LED LED ;\n", ": main 5 LED ;\n"], 2):
            c.change(u, [{"text": text}], version)
            self.assertEqual(c.diagnostics(u), [])
        self.assertEqual(self.logs(c), [])
        # The workspace folder gets a header: it is the one now, and the
        # server says nothing; gone again, the nearer one is named again.
        self.write(os.path.join(ws, "ZARN.HED"), HEADER)
        c.notify("workspace/didChangeWatchedFiles",
                 {"changes": [{"uri": uri(os.path.join(ws, "ZARN.HED")), "type": 1}]})
        self.assertEqual([d["message"] for d in c.diagnostics(u)],
                         ["unknown word 'LED'; nothing compiled for it"])
        os.remove(os.path.join(ws, "ZARN.HED"))
        c.notify("workspace/didChangeWatchedFiles",
                 {"changes": [{"uri": uri(os.path.join(ws, "ZARN.HED")), "type": 3}]})
        self.assertEqual(c.diagnostics(u), [])
        self.assertEqual(len(self.logs(c)), 1)
        # The nearer header open in the editor: its text is the one used.
        hu = uri(os.path.join(ws, "sub", "ZARN.HED"))
        c.open(hu, HEADER, "zarn-header")
        self.assertEqual([d["message"] for d in c.diagnostics(u)],
                         ["unknown word 'LED'; nothing compiled for it"])
        self.assertEqual(c.close(), 0)

    def test_missing_header_is_one_diagnostic_at_the_top(self):
        os.remove(os.path.join(self.root, "ZARN.HED"))
        self.start()
        u, got = self.open("p.zsf", "\n\n: main DUP ;\n")
        self.assertEqual(len(got), 1)
        self.assertEqual(got[0]["range"]["start"], {"line": 0, "character": 0})
        self.assertIn("ZARN.HED", got[0]["message"])

    def test_header_option(self):
        self.write("hw/other.hed", "DUP DUPX LIT LIT END\n")
        self.start(options={"header": "hw/other.hed"})
        u, got = self.open("p.zsf", ": main DUP OUT ;\n")
        self.assertEqual([d["message"] for d in got], ["unknown word 'OUT'; nothing compiled for it"])
        d = self.ask("textDocument/definition", u, 0, 8)["result"]
        self.assertEqual(d["uri"], uri(os.path.join(self.root, "hw/other.hed")))
        self.assertEqual(self.ask("textDocument/hover", u, 0, 8)["result"]["contents"]["value"],
                         "`DUP`: header primitive, compiles the cell `DUPX` (hw/other.hed line 1)")

    def test_the_header_buffer_unsaved(self):
        self.start()
        u, got = self.open("p.zsf", ": main BEEP ;\n")
        self.assertEqual(len(got), 1)
        hu = uri(os.path.join(self.root, "ZARN.HED"))
        self.client.open(hu, HEADER.replace("END", "BEEP BEEPX\nEND"), "zarn-header")
        self.assertEqual(self.client.diagnostics(hu), [])
        self.assertEqual(self.client.diagnostics(u), [])
        outline = self.ask("textDocument/documentSymbol", hu)["result"]
        self.assertEqual([(s["name"], s["detail"]) for s in outline][-3:],
                         [("@", "FETCH"), ("!", "STORE"), ("BEEP", "BEEPX")])
        d = self.ask("textDocument/definition", u, 0, 8)["result"]
        self.assertEqual(d, {"uri": hu, "range": {"start": {"line": 8, "character": 0},
                                                  "end": {"line": 8, "character": 4}}})
        # The header's own diagnostics, on the header, from it alone.
        self.client.change(hu, [{"text": "DUP DUP\nLIT"}], 2)
        got = self.client.diagnostics(hu)
        self.write("h/ZARN.HED", "DUP DUP\nLIT")
        self.write("h/p.zsf", "")
        want = [(line - 1, column - 1, message) for file, line, column, _, message
                in zarn_check(os.path.join(self.root, "h"), "p") if file == "ZARN.HED"]
        self.assertEqual([(d["range"]["start"]["line"], d["range"]["start"]["character"],
                           d["message"]) for d in got], want)
        self.assertTrue(want)
        self.assertEqual(len(self.client.diagnostics(u)), 1)  # BEEP is unknown again
        self.client.notify("textDocument/didClose", {"textDocument": {"uri": hu}})
        self.assertEqual(self.client.diagnostics(hu), [])
        self.assertEqual(len(self.client.diagnostics(u)), 1)  # the file has no BEEP
        # The file changed on disk: the editor says so, and the source is
        # compiled with it again.
        self.write("ZARN.HED", HEADER.replace("END", "BEEP BEEPX\nEND"))
        self.client.notify("workspace/didChangeWatchedFiles",
                           {"changes": [{"uri": hu, "type": 2}]})
        self.assertEqual(self.client.diagnostics(u), [])


class Features(Session):
    SOURCE = ("\\ lights\n"
              ": light  ( n -- )  OUT  200 FOR NEXT ;\n"
              ": cycle  1 light  HEX 1F light  DECIMAL -1 light ;\n"
              ": main   cycle  1 OUT ;\n")

    def setUp(self):
        super().setUp()
        self.start()
        self.u, got = self.open("lights.zsf", self.SOURCE)
        self.assertEqual(got, [])

    def test_document_symbol(self):
        r = self.ask("textDocument/documentSymbol", self.u)["result"]
        self.assertEqual([(s["name"], s["detail"], s["range"]["start"]["line"],
                           s["selectionRange"]["start"]["character"]) for s in r], [
            ("light", 'cells 2 to 8 (X"0002" to X"0008"), 7 cells', 1, 2),
            ("cycle", 'cells 9 to 21 (X"0009" to X"0015"), 13 cells', 2, 2),
            ("main", 'cells 22 to 27 (X"0016" to X"001b"), 6 cells', 3, 2)])
        self.assertEqual(r[0]["range"]["end"], {"line": 1, "character": 38})

    def test_definition_and_references(self):
        d = self.ask("textDocument/definition", self.u, 2, 12)["result"]
        self.assertEqual(d, {"uri": self.u, "range": {"start": {"line": 1, "character": 2},
                                                      "end": {"line": 1, "character": 7}}})
        d = self.ask("textDocument/definition", self.u, 1, 20)["result"]
        self.assertEqual(d["uri"], uri(os.path.join(self.root, "ZARN.HED")))
        self.assertEqual(d["range"]["start"], {"line": 5, "character": 0})
        self.assertIsNone(self.ask("textDocument/definition", self.u, 1, 30)["result"])
        refs = self.ask("textDocument/references", self.u, 1, 3,
                        context={"includeDeclaration": True})["result"]
        self.assertEqual([(r["range"]["start"]["line"], r["range"]["start"]["character"])
                          for r in refs], [(1, 2), (2, 11), (2, 25), (2, 43)])
        refs = self.ask("textDocument/references", self.u, 3, 18,
                        context={"includeDeclaration": False})["result"]
        self.assertEqual([(r["range"]["start"]["line"], r["range"]["start"]["character"])
                          for r in refs], [(1, 19), (3, 18)])

    def test_hover(self):
        cases = [
            ((1, 3), '`light`: colon definition, cells 2 to 8 (X"0002" to X"0008"), 7 cells; '
                     'called by `cycle`'),
            ((3, 10), '`cycle`: colon definition, cells 9 to 21 (X"0009" to X"0015"), '
                      '13 cells; called by `main`'),
            ((1, 20), "`OUT`: header primitive, compiles the cell `OUTP` (ZARN.HED line 6)"),
            ((1, 30), "`FOR`: keyword, compiles the cell of `>R`, which moves the count to "
                      "the return stack, and opens a loop that NEXT closes"),
            ((1, 25), '`200`: number 200, hex c8; compiles the cells `LIT` `X"00c8"`'),
            ((2, 22), '`1F`: number 31, hex 1f; compiles the cells `LIT` `X"001f"`'),
            ((2, 41), '`-1`: number -1, hex -1; compiles the cells `LIT` `X"ffff"`'),
        ]
        for (line, char), text in cases:
            with self.subTest(at=(line, char)):
                r = self.ask("textDocument/hover", self.u, line, char)["result"]
                self.assertEqual(r["contents"], {"kind": "markdown", "value": text})
        self.assertIsNone(self.ask("textDocument/hover", self.u, 0, 4)["result"])  # a comment

    def test_completion(self):
        items = self.ask("textDocument/completion", self.u, 2, 0)["result"]
        labels = {i["label"]: i["kind"] for i in items}
        self.assertEqual(labels["light"], 3)
        self.assertNotIn("cycle", labels)  # defined after the cursor
        self.assertEqual(labels["DUP"], 24)
        # Every word of the header, those of the memory and the serial port
        # too: the server has no list of its own.
        for word in ("=", "U<", "EMIT", "KEY", "KEY?", "@", "!"):
            self.assertEqual(labels[word], 24, word)
        self.assertEqual(labels["waitB1"], 14)
        self.assertEqual(labels["BEGIN"], 14)
        self.assertEqual(len(items), len(labels))
        items = self.ask("textDocument/completion", self.u, 4, 0)["result"]
        self.assertIn("main", [i["label"] for i in items])

    def test_semantic_tokens(self):
        # The \\ comment ends with its piece of 79 characters; what follows
        # on the line is words again, and ab is cut from cd there.
        text = (": 2drop DROP DROP ;\n"
                "\\ " + "x" * 74 + " ab" + "cd DUP\n"
                "( c ) 10 2drop unknown \\ rest\n")
        u, _ = self.open("t.zsf", text)
        legend = ["function", "macro", "keyword", "number", "comment"]
        data = self.ask("textDocument/semanticTokens/full", u)["result"]["data"]
        tokens, line, char = [], 0, 0
        for i in range(0, len(data), 5):
            dl, dc, length, kind, mods = data[i:i + 5]
            line, char = line + dl, (char + dc if dl == 0 else dc)
            tokens.append((line, char, lsp_lines(text)[line][char:char + length],
                           legend[kind], mods))
        self.assertEqual(tokens, [
            (0, 0, ":", "keyword", 0), (0, 2, "2drop", "function", 1),
            (0, 8, "DROP", "macro", 0), (0, 13, "DROP", "macro", 0), (0, 18, ";", "keyword", 0),
            (1, 0, "\\ " + "x" * 74 + " ab", "comment", 0), (1, 82, "DUP", "macro", 0),
            (2, 0, "( c )", "comment", 0), (2, 6, "10", "number", 0),
            (2, 9, "2drop", "function", 0), (2, 23, "\\ rest", "comment", 0)])

    def test_tokens_and_positions_across_a_lone_cr(self):
        text = ": main DUP\rDUP 😀 1 ;\n"
        u, _ = self.open("cr.zsf", text)
        data = self.ask("textDocument/semanticTokens/full", u)["result"]["data"]
        # DUP\rDUP is one word to zarn, unknown; 1 is on the editor's line 1.
        self.assertEqual(data, [0, 0, 1, 2, 0, 0, 2, 4, 0, 1, 1, 7, 1, 3, 0, 0, 2, 1, 2, 0])
        r = self.ask("textDocument/hover", u, 1, 7)["result"]
        self.assertEqual(r["range"], {"start": {"line": 1, "character": 7},
                                      "end": {"line": 1, "character": 8}})


if __name__ == "__main__":
    unittest.main(verbosity=1)
