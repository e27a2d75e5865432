#!/usr/bin/env python3
"""Reads the calls and references between the compiled folders of the engine and the game and
fails on one that runs against the layers of docs/architecture.md, as check_layers.py does for
includes: a game folder calls only folders of a lower layer (never one beside it or above it),
and the engine's core calls none of its drivers, nor its drivers one another against their order.

What counts is the object files: every relocation of an object that names a function or data
that another folder's object file defines (a call, a member-function pointer, a table entry).
Code relocations carry their source line (the debug build has line tables); data relocations
are named by their file alone. Functions defined in a header (inline, templates) belong to no
object and are not counted.

Usage: check_calls.py ROOT BUILD_DIR [KNOWN]
  BUILD_DIR  the debug build (its CMakeFiles/*.dir folders hold the object files)
  KNOWN      a file of arrows that exist today and are to go, one "FROM -> TO SYMBOL" a line:
             these are reported as known and do not fail; one that no longer exists does.
Prints each arrow that runs up as FILE:LINE: FROM -> TO: SYMBOL and exits 1.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import LAYERS  # noqa: E402  (the game's layers, one table for both checks)

GAME_LAYER = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
# The engine's boxes, lowest first: the core (public objects and internals, one box: the public
# headers' functions are implemented beside the internals), then the drivers over it.
ENGINE_LAYERS = [
    ["engine"],
    ["engine/headless", "engine/scenario"],
    ["engine/replay"],
    ["engine/desktop"],
    ["engine/web"],  # the browser page's backend, over the desktop's drawing (the web build only)
]
ENGINE_LAYER = {box: rank for rank, boxes in enumerate(ENGINE_LAYERS) for box in boxes}
LIBRARIES = {  # object folders of the build, and the source folder their paths are relative to
    "CMakeFiles/sp_game.dir": "",
    "engine/CMakeFiles/sp_engine.dir": "engine/",
    "engine/desktop/CMakeFiles/sp_desktop.dir": "engine/desktop/",
}
RELOCATION = re.compile(r"\bR_[A-Z0-9_]+\s+([^\s+-]+)")
# A class's type information (_ZTI, its name _ZTS) is no call: the sanitizer build's type checks
# refer to it wherever an object of the class is used through a pointer.
TYPE_INFO = ("_ZTI", "_ZTS")


def box_of(source):
    """The folder box a source file (root-relative) belongs to, or None outside the layers."""
    parts = source.split("/")
    if parts[0] == "engine":
        if len(parts) > 2 and parts[1] in ("headless", "scenario", "replay", "desktop", "web"):
            return "engine/" + parts[1]
        return "engine"
    return parts[0] if parts[0] in GAME_LAYER else None


def objects(build, root):
    """The object files of the build whose sources are still in the tree (a source removed
    since leaves its object behind in the build folder)."""
    for library, prefix in LIBRARIES.items():
        top = os.path.join(build, library)
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(".o"):
                    path = os.path.join(folder, name)
                    source = prefix + os.path.relpath(path, top)[: -len(".o")]
                    source = source[: -len(".cpp")] + ".cpp" if source.endswith(".cpp") else source
                    if os.path.exists(os.path.join(root, source)) or not source.endswith(".cpp"):
                        yield path, source


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout


def rank(box):
    if box in GAME_LAYER:
        return ("game", GAME_LAYER[box])
    return ("engine", ENGINE_LAYER[box])


def against_layers(src, dst):
    """An arrow from box src to box dst that the layers do not allow."""
    if src == dst:
        return False
    (side_s, rank_s), (side_d, rank_d) = rank(src), rank(dst)
    if side_s != side_d:
        return side_s == "engine"  # the game calls the engine; never the other way round
    return rank_d >= rank_s


def check(root, build, known):
    found = list(objects(build, root))
    if not found:
        sys.exit(f"check_calls: no object files under {build} (build it first)")
    defined = {}  # symbol -> box of the object file that defines it
    for path, source in found:
        box = box_of(source)
        if box is None:
            continue
        for line in run("nm", "--defined-only", path).splitlines():
            fields = line.split()
            if len(fields) == 3 and fields[1] in "TDRB" and not fields[2].startswith(TYPE_INFO):
                defined.setdefault(fields[2], box)  # W (weak: inline, templates) is nobody's
    arrows = set()  # (from, to, symbol, place)
    for path, source in found:
        src = box_of(source)
        if src is None:
            continue
        # Only an object that needs a symbol of a box it may not use is read line by line.
        needs = [s.split()[-1] for s in run("nm", "--undefined-only", path).splitlines() if s.strip()]
        if not any(n in defined and against_layers(src, defined[n]) for n in needs):
            continue
        where = source
        for line in run("objdump", "-dlr", "--no-show-raw-insn", path).splitlines():
            if line.startswith("/"):
                where = os.path.relpath(line.split(" ")[0], root)
                continue
            m = RELOCATION.search(line)
            if m and m.group(1) in defined and against_layers(src, defined[m.group(1)]):
                arrows.add((src, defined[m.group(1)], m.group(1), where))
        # References from data (tables of member functions, vtables): the file alone.
        section = None
        for line in run("objdump", "-r", path).splitlines():
            if line.startswith("RELOCATION RECORDS FOR ["):
                section = line[len("RELOCATION RECORDS FOR [") : -2]
                continue
            if section is None or section.startswith(".text") or section.startswith(".debug"):
                continue
            m = RELOCATION.search(line)
            if m and m.group(1) in defined and against_layers(src, defined[m.group(1)]):
                arrows.add((src, defined[m.group(1)], m.group(1), source))
    names = {}
    symbols = sorted({s for _, _, s, _ in arrows})
    if symbols:
        names = dict(zip(symbols, run("c++filt", *symbols).splitlines()))
    bad, seen = [], set()
    for src, dst, symbol, where in sorted(arrows, key=lambda a: (a[3], a[2])):
        key = f"{src} -> {dst} {names[symbol]}"
        seen.add(key)
        line = f"{where}: {src} -> {dst}: {names[symbol]}"
        if key in known:
            print(f"known: {line}")
        else:
            bad.append(line)
    gone = sorted(known - seen)
    for key in gone:
        bad.append(f"known arrow no longer found (take it off the list): {key}")
    return bad, len(arrows)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    root, build = sys.argv[1], sys.argv[2]
    known = set()
    if len(sys.argv) == 4:
        with open(sys.argv[3], encoding="utf-8") as f:
            known = {line.strip() for line in f if line.strip() and not line.startswith("#")}
    bad, total = check(root, build, known)
    for line in bad:
        print(line)
    if bad:
        return 1
    print(f"calls: no new arrow runs up ({total} places of {len(known)} known arrows)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
