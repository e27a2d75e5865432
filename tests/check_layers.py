#!/usr/bin/env python3
"""Reads every #include of the engine and the game folders and fails on one that breaks the
layer rule of docs/architecture.md:

- a game folder includes only the headers directly in engine/ (what scripts may see), other
  game folders below it, and the standard library;
- the game folders form layers: a folder includes only folders of a lower layer, so no two
  of them include each other, directly or round a cycle;
- the engine includes no game code, and its public headers include no engine internals.

Usage: check_layers.py ROOT. Prints each broken include as FILE:LINE and exits 1.
"""
import os
import re
import sys

# The game folders by layer, lowest first. A folder may include the folders of lower layers.
LAYERS = [
    ["shared"],
    ["world"],
    ["puzzles", "characters", "save", "activities"],
    ["flow"],
]
LAYER_OF = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
# Not game code, not engine: the executable may include everything, and so may tests and
# benchmarks.
UNCHECKED = {"app", "tests", "bench", "tools", "scripts", "scenes", "docs", "build"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
# Standard library headers are bare lower-case names (<vector>, <cstdint>, <string_view>).
STANDARD_HEADER = re.compile(r"^[a-z_]+$")


def sources(root):
    for top in sorted(os.listdir(root)):
        if top in UNCHECKED or top.startswith(".") or not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def includes(root, path):
    """(line number, bracket, target) of every #include; quoted targets made root-relative."""
    with open(os.path.join(root, path), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            bracket, target = m.groups()
            if bracket == '"' and not os.path.exists(os.path.join(root, target)):
                beside = os.path.normpath(os.path.join(os.path.dirname(path), target))
                if os.path.exists(os.path.join(root, beside)):
                    target = beside.replace(os.sep, "/")
            yield number, bracket, target


def is_public_engine(target):
    """engine/NAME.h: the headers a script may include."""
    parts = target.split("/")
    return len(parts) == 2 and parts[0] == "engine"


def check(root):
    errors = []
    edges = {}  # (from folder, to folder) -> first include that makes the edge
    count = 0
    for path in sources(root):
        top = path.split("/")[0]
        for number, bracket, target in includes(root, path):
            count += 1
            closing = ">" if bracket == "<" else '"'
            where = f"{path}:{number}: includes {bracket}{target}{closing}"
            other = target.split("/")[0]
            if bracket == '"' and not os.path.exists(os.path.join(root, target)):
                errors.append(f"{where}: no such file in the repository")
                continue
            if top == "engine":
                if bracket == '"' and (other in LAYER_OF or other == "app"):
                    errors.append(f"{where}: the engine includes no game code")
                elif bracket == '"' and is_public_engine(path) and path.endswith(".h") and \
                        not is_public_engine(target):
                    errors.append(f"{where}: a public engine header includes only public engine "
                                  "headers (scripts would see the internals through it)")
                continue
            if top not in LAYER_OF:
                errors.append(f"{where}: {top}/ is neither engine nor a game folder of the layer "
                              "table in tests/check_layers.py")
                continue
            if bracket == "<":
                if not STANDARD_HEADER.match(target):
                    errors.append(f"{where}: game code uses libraries only through the engine")
                continue
            if other == "engine":
                if not is_public_engine(target):
                    errors.append(f"{where}: a game folder includes only the public headers "
                                  "directly in engine/, not the engine's internals")
                continue
            if other not in LAYER_OF:
                errors.append(f"{where}: a game folder includes only engine/ and game folders")
                continue
            if other != top:
                edges.setdefault((top, other), where)
                if LAYER_OF[other] >= LAYER_OF[top]:
                    below = [f for f in LAYER_OF if LAYER_OF[f] < LAYER_OF[top]]
                    allowed = ", ".join(sorted(below)) or "no other game folder"
                    errors.append(f"{where}: {top}/ may include {allowed} (layers in "
                                  "docs/architecture.md)")
    for cycle in cycles(edges):
        steps = " -> ".join(cycle + [cycle[0]])
        made_by = "; ".join(edges[(a, b)] for a, b in zip(cycle, cycle[1:] + cycle[:1]))
        errors.append(f"include cycle between game folders {steps}: {made_by}")
    return errors, count


def cycles(edges):
    """Every elementary cycle of the folder graph, each once, starting at its least folder."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
    found = []

    def walk(start, node, path):
        for nxt in sorted(graph.get(node, ())):
            if nxt == start:
                found.append(list(path))
            elif nxt > start and nxt not in path:
                walk(start, nxt, path + [nxt])

    for start in sorted(graph):
        walk(start, start, [start])
    return found


def main():
    if len(sys.argv) != 2:
        print("usage: check_layers.py ROOT", file=sys.stderr)
        return 2
    errors, count = check(sys.argv[1])
    for e in errors:
        print(e)
    if errors:
        print(f"the layer rule is broken {len(errors)} time(s)")
        return 1
    print(f"layers hold: {count} includes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
