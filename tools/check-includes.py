#!/usr/bin/env python3
"""Fails when includes under src/ run in a circle.

Two kinds of circle are found:
- files: a header that reaches itself through the headers it includes (any length);
- pairs: two source files, each a header with its .cpp, where each includes the other's header
  (DataLoader and the prototypes once did: a loader that needs the cache that needs the loader).
  One of the two must sit below the other. The pairs that stand today are listed in
  tools/include-pairs.txt; a pair not listed there fails, a listed pair that is gone is reported
  so that the line can be removed.
"""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_includes(src):
    files = {}
    for folder, _, names in os.walk(src):
        for name in names:
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, src).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    files[rel] = [m.group(1) for m in map(INCLUDE.match, f) if m]
    return files


def header_cycles(files):
    """Each circle of header includes, once, as the list of headers along it."""
    graph = {f: [i for i in incs if i in files] for f, incs in files.items() if f.endswith(".h")}
    found, state = [], {}
    for start in sorted(graph):
        if start in state:
            continue
        stack = [(start, iter(graph[start]))]
        path, state[start] = [start], 1
        while stack:
            node, it = stack[-1]
            nxt = next(it, None)
            if nxt is None:
                stack.pop()
                path.pop()
                state[node] = 2
            elif state.get(nxt) == 1:
                found.append(path[path.index(nxt):] + [nxt])
            elif nxt not in state and nxt in graph:
                state[nxt] = 1
                path.append(nxt)
                stack.append((nxt, iter(graph[nxt])))
    return found


def mutual_pairs(files):
    uses = {}
    for f, incs in files.items():
        unit = os.path.splitext(f)[0]
        uses.setdefault(unit, set()).update(os.path.splitext(i)[0] for i in incs if i in files)
    return {
        (a, b)
        for a, used in uses.items()
        for b in used
        if a < b and a in uses.get(b, ())
    }


def main():
    files = read_includes(os.path.join(ROOT, "src"))
    status = 0
    for cycle in header_cycles(files):
        print("check-includes: headers include each other: " + " -> ".join(cycle), file=sys.stderr)
        status = 1
    known = set()
    listed = os.path.join(ROOT, "tools", "include-pairs.txt")
    with open(listed, encoding="utf-8") as f:
        for line in f:
            parts = line.split("#", 1)[0].split()
            if len(parts) == 2:
                known.add(tuple(sorted(parts)))
    pairs = mutual_pairs(files)
    for a, b in sorted(pairs - known):
        print(f"check-includes: src/{a} and src/{b} include each other (one must sit below the other)",
              file=sys.stderr)
        status = 1
    for a, b in sorted(known - pairs):
        print(f"check-includes: {a} {b} no longer include each other: remove the line from "
              "tools/include-pairs.txt")
    return status


if __name__ == "__main__":
    sys.exit(main())
