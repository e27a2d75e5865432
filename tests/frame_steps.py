#!/usr/bin/env python3
"""The numbered steps of Engine::runFrame and of the frame section of docs/architecture.md are
the same steps in the same words.

    frame_steps.py ENGINE_CPP ARCHITECTURE_MD
"""
import re
import sys


def steps(lines, step, more):
    """Numbered steps: a line matching `step` starts one, lines matching `more` continue it."""
    found = []
    for line in lines:
        m = step.match(line)
        if m:
            found.append([int(m.group(1)), m.group(2).strip()])
            continue
        m = more.match(line)
        if m and found:
            found[-1][1] += " " + m.group(1).strip()
    return [(n, text) for n, text in found]


def section(lines, start, end):
    i = next(i for i, l in enumerate(lines) if start(l))
    j = next((j for j in range(i + 1, len(lines)) if end(lines[j])), len(lines))
    return lines[i + 1:j]


def main(code_file, doc_file):
    code = open(code_file, encoding="utf-8").read().splitlines()
    doc = open(doc_file, encoding="utf-8").read().splitlines()
    body = section(code, lambda l: l.startswith("void Engine::runFrame()"), lambda l: l.startswith("}"))
    # A step's comment continues on lines indented past its number; other comments are notes.
    in_code = steps(body, re.compile(r"^\s*// (\d+)\. (.*)$"), re.compile(r"^\s*//\s{3,}(\S.*)$"))
    frame = section(doc, lambda l: l.startswith("## The frame"), lambda l: l.startswith("## "))
    in_doc = steps(frame, re.compile(r"^(\d+)\. (.*)$"), re.compile(r"^\s{2,}(\S.*)$"))
    if not in_code:
        sys.exit(f"{code_file}: no numbered steps in Engine::runFrame")
    if in_code != in_doc:
        print(f"the frame's steps differ between {code_file} and {doc_file}:")
        for i in range(max(len(in_code), len(in_doc))):
            c = in_code[i] if i < len(in_code) else "(none)"
            d = in_doc[i] if i < len(in_doc) else "(none)"
            if c != d:
                print(f"  code: {c}\n  docs: {d}")
        sys.exit(1)
    print(f"{len(in_code)} steps, the same in the code and the docs")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
