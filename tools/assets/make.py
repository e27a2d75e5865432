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
    for name in names:
        glb = glb_bytes(table[name]())
        with open(os.path.join(args.out, f"{name}.glb"), "wb") as f:
            f.write(glb)
        with open(os.path.join(args.out, f"{name}.glb.inputs"), "w") as f:
            f.write(inputs_text(name, glb))
        total += len(glb)
    print(f"{len(names)} assets, {total} bytes, in {args.out}")


if __name__ == "__main__":
    main()
