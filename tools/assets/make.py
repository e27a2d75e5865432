"""Builds the game's glTF assets into assets/NAME.glb, and beside each assets/NAME.glb.inputs: the
SHA-256 of every file it was made from and of the asset itself, which tools/assets/check_fresh.py
compares with the files as they are now.

    python3 tools/assets/make.py [--out DIR] [NAME...]   (default: every asset, into assets/)
"""
import argparse
import hashlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import catalog  # noqa: E402
from gltf import glb_bytes  # noqa: E402


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def inputs():
    """What every asset is made from: the scripts here (any of them may shape any asset) and the
    script that runs them."""
    files = sorted(f for f in os.listdir(HERE) if f.endswith(".py") and f not in ("check_fresh.py", "preview.py"))
    return [f"tools/assets/{f}" for f in files] + ["tools/make_assets.sh"]


def inputs_text(name, glb):
    lines = [f"# assets/{name}.glb was made from these files by tools/make_assets.sh; the check",
             "# tools/assets/check_fresh.py fails when any of them, or the asset, has changed since."]
    lines += [f"{sha256(os.path.join(ROOT, p))}  {p}" for p in inputs()]
    lines.append(f"{hashlib.sha256(glb).hexdigest()}  assets/{name}.glb")
    return "\n".join(lines) + "\n"


DOC = os.path.join(ROOT, "docs", "assets.md")
TABLE_START, TABLE_END = "<!-- the table below is written by tools/make_assets.sh -->", "<!-- end of the table -->"


def describe(model, size):
    """A row of the asset table: name, named nodes (joints of a figure as one entry), materials,
    clips with their lengths, triangles, bytes."""
    from gltf import _walk
    joints = {id(j) for sk in model.skins for j in sk.joints}
    nodes = [n.name for n in _walk(model.roots) if id(n) not in joints]
    if joints:
        nodes.append(f"{len(joints)} joints")
    mats = []
    for n in _walk(model.roots):
        if n.mesh is not None:
            mats += [m for m in n.mesh.materials if m not in mats]
    clips = [f"{a.name} {max(t for _, _, ts, _ in a.channels for t in ts):g} s" for a in model.animations]
    tris = sum(len(p.idx) // 3 for n in _walk(model.roots) if n.mesh is not None for _, p in n.mesh.parts())
    return (f"| {model.name} | {', '.join(nodes)} | {', '.join(mats)} | {', '.join(clips) or '-'} | {tris} "
            f"| {size} |")


def table_text(rows):
    return "\n".join([TABLE_START, "", "| asset | nodes | materials | clips | triangles | bytes |",
                       "| --- | --- | --- | --- | ---: | ---: |"]
                     + rows + ["", TABLE_END])


def doc_with_table(text, rows):
    if TABLE_START not in text or TABLE_END not in text:
        raise ValueError(f"{DOC}: no asset table markers")
    head, rest = text.split(TABLE_START, 1)
    return head + table_text(rows) + rest.split(TABLE_END, 1)[1]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "assets"))
    ap.add_argument("names", nargs="*")
    args = ap.parse_args()
    table = catalog.assets()
    names = args.names or sorted(table)
    unknown = [n for n in names if n not in table]
    if unknown:
        sys.exit(f"make.py: no asset named {', '.join(unknown)}")
    os.makedirs(args.out, exist_ok=True)
    total = 0
    rows = []
    for name in names:
        model = table[name]()
        glb = glb_bytes(model)
        rows.append(describe(model, len(glb)))
        with open(os.path.join(args.out, f"{name}.glb"), "wb") as f:
            f.write(glb)
        with open(os.path.join(args.out, f"{name}.glb.inputs"), "w") as f:
            f.write(inputs_text(name, glb))
        total += len(glb)
    if not args.names and args.out == os.path.join(ROOT, "assets"):
        with open(DOC) as f:
            text = f.read()
        with open(DOC, "w") as f:
            f.write(doc_with_table(text, rows))
    print(f"{len(names)} assets, {total} bytes, in {args.out}")


if __name__ == "__main__":
    main()
