#!/usr/bin/env python3
"""Fails when code outside base/json reads JSON with an accessor that can throw.

JSON from outside (the page, the update server, files on disk) is read only through the
decoders of src/core/base/json.h and the non-throwing calls of nlohmann::json (find, contains,
is_*, get_ptr, items, size). A throwing accessor on a value of the wrong type ends the whole
app: one page message with a number for "type" did. This check keeps them out of src/ and
tools/, except in base/json itself:

  .get<T>(), .get_ref<T>(), .get_to(x)   throw on another type (get_ptr does not)
  .at(...)                               throws on a missing member or index
  .value(key, default)                   throws when the value is not an object
  ["name"] outside an assignment         throws, or is undefined, on a value of another type
  Json::parse / json::parse              throws on bad text (parseJson does not)

A line may carry `// json-access: <reason>` when a rule matches what is not JSON at all; the
reason says why. Run from anywhere; exits 1 and names file:line and the rule for each match.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCANNED = ["src", "tools"]
EXEMPT = {"src/core/base/json.h", "src/core/base/json.cpp"}

RULES = [
    ("a throwing typed read (get/get_ref/get_to)", re.compile(r"(\.|->|\btemplate\s+)(get|get_ref)\s*<|\.get_to\s*\(")),
    ("a throwing lookup (at)", re.compile(r"(\.|->)at\s*\(")),
    ("a throwing read with a default (value with two arguments)",
     re.compile(r"(\.|->)value\s*\(\s*(\"(\\.|[^\"\\])*\"|[A-Za-z_][\w:]*)\s*,")),
    ("a read through [\"name\"] (assign, or use find)", re.compile(r"\[\s*\"(\\.|[^\"\\])*\"\s*\](?!\s*=[^=])")),
    ("a throwing parse (use parseJson)", re.compile(r"\b(Json|json|basic_json<[^>]*>)::parse\s*\(")),
]
ALLOW = re.compile(r"//\s*json-access:\s*\S")
STRING_OR_CHAR = re.compile(r'R"\((?:.|\n)*?\)"|"(\\.|[^"\\])*"|\'(\\.|[^\'\\])+\'')


def code_of(line):
    """The line without its // comment (string literals kept: the rules need some)."""
    out, i, in_string = [], 0, None
    while i < len(line):
        c = line[i]
        if in_string:
            out.append(c)
            if c == "\\" and i + 1 < len(line):
                out.append(line[i + 1])
                i += 2
                continue
            if c == in_string:
                in_string = None
        elif c in "\"'":
            in_string = c
            out.append(c)
        elif line.startswith("//", i):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


def main():
    faults = 0
    for top in SCANNED:
        for path in sorted((ROOT / top).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            relative = path.relative_to(ROOT).as_posix()
            if relative in EXEMPT:
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                if ALLOW.search(line):
                    continue
                code = code_of(line)
                for what, rule in RULES:
                    if rule.search(code):
                        print(f"{relative}:{number}: {what}: {line.strip()}")
                        faults += 1
    if faults:
        print("check-json-access: read outside JSON through base/json's decoders (see the top of this script)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
