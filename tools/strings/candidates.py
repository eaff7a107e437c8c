#!/usr/bin/env python3
"""List string-table candidates found in a text document.

Prints one line per candidate: source line, number, text (or "?" when only the
number is mentioned) and the kind of mention, so that a person can review them
and copy the exact texts into resources/strings.txt.  Menu command numbers look
like string numbers ("9 "&Launch pad titles""); they are reported with the kind
"bare" and must be judged by hand.

usage: candidates.py FILE [FIRST_LINE LAST_LINE]
"""
import re
import sys

QUOTED = r'"((?:[^"\\]|\\.)*)"'
PATTERNS = [
    ("string-n-text", re.compile(r'\b[Ss]trings? (?:table )?(?:entry )?(\d+)[,:]?\s*\(?' + QUOTED)),
    ("text-(n)", re.compile(QUOTED + r'\s*\((?:string |strings? table )?(\d+)\)')),
    ("(n)-text", re.compile(r'\((\d+)\)\s*' + QUOTED)),
    ("bare", re.compile(r'(?<![\w.])(\d{1,3}) ' + QUOTED)),
]
NUMBER_ONLY = re.compile(r'\b(?:[Ss]trings?|[Ee]ntr(?:y|ies)|string table) (\d+)(?:\s*(to|-|–|and)\s*(\d+))?')


def main():
    path = sys.argv[1]
    first = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    last = int(sys.argv[3]) if len(sys.argv) > 3 else 10**9
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    for no, line in enumerate(lines, 1):
        if no < first or no > last:
            continue
        seen = set()
        for kind, rx in PATTERNS:
            for m in rx.finditer(line):
                a, b = m.group(1), m.group(2)
                num, text = (b, a) if kind == "text-(n)" else (a, b)
                if (num, text) in seen:
                    continue
                seen.add((num, text))
                print(f"{no}\t{num}\t\"{text}\"\t{kind}")
        for m in NUMBER_ONLY.finditer(line):
            lo, joiner, hi = m.group(1), m.group(2), m.group(3)
            found = {n for n, _ in seen}
            if joiner == "and":          # two numbers, not a range
                for n in (lo, hi):
                    if n not in found:
                        print(f"{no}\t{n}\t?\tnumber-only")
            elif lo not in found:
                print(f"{no}\t{lo}" + (f"-{hi}" if hi else "") + "\t?\tnumber-only")


if __name__ == "__main__":
    main()
