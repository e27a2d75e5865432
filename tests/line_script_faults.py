#!/usr/bin/env python3
"""The line script's check refuses broken copies of the script, each with a message naming the
entry: a line taken out, a line too long for its step, a stand-in for words, a misspelt clue, a
speaker without a colour, a place spelt otherwise than its door's sign. The real script passes."""
import copy
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECK = os.path.join(ROOT, "tools", "check_lines.py")
SCRIPT = os.path.join(ROOT, "tools", "lines.json")


def drop_line(d):
    del d["voice"]["auPm"]["lines"]["1"]


def stretch_line(d):
    # Pman's first line has 5.2 s before Pman answers: fifteen words at most.
    d["voice"]["auT"]["lines"]["21"] = ("You look like a man with a broken machine and a long day behind him. "
                                        "Can I help?")


def stand_in(d):
    d["voice"]["auLv"]["lines"]["3"] = "line 3"


def unknown_clue(d):
    d["voice"]["auLd"]["lines"]["5"] = "The code is {safe_kode}."


def stranger(d):
    d["voice"]["auN"]["speaker"] = "Stranger"


def unsigned_place(d):
    d["voice"]["auLd"]["lines"]["1"] = "I'm not hiding. Meet me at the cafe."


# Each broken copy: what is done to it, and the words its message must hold.
CASES = [
    ("a line taken out", drop_line, "voice.auPm.lines[1]: missing"),
    ("a line too long for its step", stretch_line, "voice.auT.lines[21]: 18 words, but the next line after characters/talk_middle.cpp:29 starts after 5.2 s"),
    ("a stand-in for words", stand_in, "voice.auLv.lines[3]: 'line 3' is not a line"),
    ("a clue the game does not fill in", unknown_clue, "voice.auLd.lines[5]: 'The code is {safe_kode}.' holds a clue"),
    ("a speaker without a colour", stranger, "voice.auN.speaker: 'Stranger' has no colour"),
    ("a place spelt otherwise than its sign", unsigned_place,
     "voice.auLd.lines[1]: 'cafe' is written 'Café' on its door's sign"),
]


def run(path):
    r = subprocess.run([sys.executable, CHECK, path, "--root", ROOT], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main():
    failed = 0
    code, out = run(SCRIPT)
    if code != 0:
        print(f"FAIL the real script: {out}")
        failed += 1
    original = json.load(open(SCRIPT, encoding="utf-8"))
    with tempfile.TemporaryDirectory() as tmp:
        for label, breaks, expected in CASES:
            d = copy.deepcopy(original)
            breaks(d)
            path = os.path.join(tmp, "lines.json")
            json.dump(d, open(path, "w", encoding="utf-8"))
            code, out = run(path)
            if code != 1 or expected not in out:
                print(f"FAIL {label}: exit {code}, expected '{expected}' in:\n{out}")
                failed += 1
            else:
                print(f"ok   {label}: {out.splitlines()[0]}")
    print(f"{len(CASES) + 1 - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
