#!/usr/bin/env python3
"""Checks the two highlighters of .zsf sources, or of a header, against one table: the
TextMate grammar, run here by a small engine of the grammar rules it uses
(match with captures, begin and end, include), and the groups that vim's
syntax file gave (written by highlight.vim).

    highlight.py GRAMMAR VIM_GROUPS SAMPLE EXPECTED

EXPECTED has one line per word of SAMPLE: LINE:COLUMN WORD KIND, where KIND
is one of the keys of KINDS below. A word counts as one kind only when each
of its characters has it. Prints every word that an engine gets wrong.
"""
import json
import re
import sys

# KIND: (vim's syntax groups, the scope the grammar gives)
KINDS = {
    "plain": ({""}, ""),
    "comment": ({"zsfComment"}, "comment."),
    "define": ({"zsfDefine"}, "keyword.other.definition.zsf"),
    "name": ({"zsfName"}, "entity.name.function.zsf"),
    "control": ({"zsfConditional", "zsfRepeat"}, "keyword.control.zsf"),
    "wait": ({"zsfWait"}, "keyword.control.wait.zsf"),
    "base": ({"zsfBase"}, "keyword.other.base.zsf"),
    "number": ({"zsfNumber"}, "constant.numeric.zsf"),
    "no-effect": ({"zsfNoEffect"}, "invalid.deprecated.no-effect.zsf"),
    # The header, ZARN.HED.
    "primitive": ({"zarnHeaderName"}, "entity.name.function.primitive.zarn-header"),
    "text": ({"zarnHeaderText"}, "string.unquoted.text.zarn-header"),
    "end": ({"zarnHeaderEnd"}, "keyword.control.end.zarn-header"),
    "notes": ({"zarnHeaderNotes"}, "comment.block.notes.zarn-header"),
}


class Grammar:
    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.grammar = json.load(f)
        self.rules = self.flatten(self.grammar["patterns"])

    def flatten(self, patterns):
        rules = []
        for rule in patterns:
            if "include" in rule:
                rule = self.grammar["repository"][rule["include"].lstrip("#")]
            if "patterns" in rule and "match" not in rule and "begin" not in rule:
                rules += self.flatten(rule["patterns"])
            else:
                key = "match" if "match" in rule else "begin"
                rules.append((re.compile(rule[key]), rule))
        return rules

    def scopes(self, text):
        """The innermost scope of each character of text, line by line as
        editors feed them: each line with its line end."""
        scopes = [""] * len(text)
        region = None
        for start, line in self.lines(text):
            pos = 0
            while pos < len(line):
                if region is not None:
                    end = region[0].search(line, pos)
                    stop = end.end() if end else len(line)
                    self.paint(scopes, start + pos, start + stop, region[1])
                    pos, region = (stop, None) if end else (stop, region)
                    continue
                best = None
                for regex, rule in self.rules:
                    m = regex.search(line, pos)
                    if m and (best is None or m.start() < best[0].start()):
                        best = (m, rule)
                if best is None:
                    break
                m, rule = best
                name = rule.get("name", "")
                self.paint(scopes, start + m.start(), start + m.end(), name)
                for group, capture in rule.get("captures", {}).items():
                    if m.group(int(group)) is not None:
                        self.paint(scopes, start + m.start(int(group)),
                                   start + m.end(int(group)), capture["name"])
                if "begin" in rule:
                    region = (re.compile(rule["end"]), name)
                pos = max(m.end(), m.start() + 1)
        return scopes

    @staticmethod
    def lines(text):
        start = 0
        for line in text.splitlines(keepends=True):
            yield start, line
            start += len(line)

    @staticmethod
    def paint(scopes, begin, end, name):
        if name:
            scopes[begin:end] = [name] * (end - begin)


def grammar_kinds(grammar, text):
    """LINE:COLUMN WORD -> scope of each word, or a list of its scopes."""
    scopes = grammar.scopes(text)
    found = {}
    for start, line in Grammar.lines(text):
        number = text.count("\n", 0, start) + 1
        for word in re.finditer(r"[^ \t\r\n]+", line):
            inside = set(scopes[start + word.start():start + word.end()])
            key = f"{number}:{word.start() + 1} {word.group()}"
            found[key] = inside.pop() if len(inside) == 1 else sorted(inside)
    return found


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    grammar_path, vim_path, sample_path, expected_path = sys.argv[1:]
    with open(sample_path, encoding="utf-8") as f:
        tm = grammar_kinds(Grammar(grammar_path), f.read())
    vim = {}
    with open(vim_path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            key, _, groups = line.rpartition(" ")
            vim[key] = set(groups.split(",")) if groups else {""}
    wrong = []
    with open(expected_path, encoding="utf-8") as f:
        expected = [line.rsplit(" ", 1) for line in f.read().splitlines()]
    if {key for key, _ in expected} != set(tm):
        wrong.append("the table does not list the words of the sample")
    for key, kind in expected:
        groups, scope = KINDS[kind]
        if not (len(vim.get(key, ())) == 1 and vim[key] <= groups):
            wrong.append(f"vim: {key} is {sorted(vim.get(key, []))}, not {kind}")
        got = tm.get(key)
        if not (isinstance(got, str) and got.startswith(scope) and
                (scope or not got)):
            wrong.append(f"TextMate: {key} is {got}, not {kind}")
    for line in wrong:
        print(line)
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
