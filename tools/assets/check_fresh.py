"""Fails when a committed asset is not what the scripts make now: an asset whose recorded inputs
(assets/NAME.glb.inputs) differ from the files as they are, whose own bytes are not the ones
recorded, that has no record, or that the scripts no longer make; an asset the scripts make
that is not committed; the asset table of docs/assets.md out of date; or assets over 30 MB. Needs only python3 (no Blender): it compares hashes.

    python3 tools/assets/check_fresh.py [ROOT]   (default: this checkout)
Remake the assets with tools/make_assets.sh.
"""
import hashlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make  # noqa: E402  (what the scripts make an asset from now)


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def problems(root, expected):
    """Every fault found under `root`/assets, given the names the scripts make."""
    out = []
    folder = os.path.join(root, "assets")
    have = sorted(f[:-4] for f in os.listdir(folder) if f.endswith(".glb")) if os.path.isdir(folder) else []
    records = sorted(f[:-11] for f in os.listdir(folder) if f.endswith(".glb.inputs")) if os.path.isdir(folder) else []
    for name in sorted(set(expected) - set(have)):
        out.append(f"assets/{name}.glb: missing (the scripts make it)")
    for name in sorted(set(have) - set(expected)):
        out.append(f"assets/{name}.glb: no script makes it any more")
    for name in sorted(set(records) - set(have)):
        out.append(f"assets/{name}.glb.inputs: records an asset that is not there")
    for name in have:
        rec = os.path.join(folder, f"{name}.glb.inputs")
        if not os.path.exists(rec):
            out.append(f"assets/{name}.glb: no record of what it was made from (assets/{name}.glb.inputs)")
            continue
        listed = []
        with open(rec) as f:
            for n, line in enumerate(f, 1):
                if not line.strip() or line.startswith("#"):
                    continue
                parts = line.split()
                if len(parts) != 2 or len(parts[0]) != 64:
                    out.append(f"assets/{name}.glb.inputs:{n}: not 'SHA256  PATH'")
                    continue
                digest, path = parts
                listed.append(path)
                full = os.path.join(root, path)
                if not os.path.exists(full):
                    out.append(f"assets/{name}.glb: made from {path}, which is gone")
                elif sha256(full) != digest:
                    what = "the asset itself was changed by hand" if path == f"assets/{name}.glb" else \
                        f"{path} changed since it was made"
                    out.append(f"assets/{name}.glb: {what}")
        if f"assets/{name}.glb" not in listed:
            out.append(f"assets/{name}.glb.inputs: does not record the asset's own hash")
        for path in make.inputs():
            if path not in listed and os.path.exists(os.path.join(root, path)):
                out.append(f"assets/{name}.glb: made before {path} was one of its inputs")
    return out


# What all of the repository's assets may weigh together.
BUDGET = 30 * 1000 * 1000


def size_problems(root):
    folder = os.path.join(root, "assets")
    total = sum(os.path.getsize(os.path.join(folder, f)) for f in os.listdir(folder)) if os.path.isdir(folder) else 0
    return [f"assets/: {total} bytes, over the {BUDGET} the repository keeps its assets under"] if total > BUDGET else []


def doc_problems(root, table):
    """The asset table of docs/assets.md against the models the scripts build and the sizes of the
    committed files."""
    doc = os.path.join(root, "docs", "assets.md")
    if not os.path.exists(doc):
        return ["docs/assets.md: missing"]
    rows = []
    for name in sorted(table):
        path = os.path.join(root, "assets", f"{name}.glb")
        rows.append(make.describe(table[name](), os.path.getsize(path) if os.path.exists(path) else 0))
    with open(doc) as f:
        text = f.read()
    try:
        want = make.doc_with_table(text, rows)
    except ValueError as e:
        return [str(e)]
    return [] if want == text else ["docs/assets.md: its asset table is not the one the scripts write"]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(HERE))
    import catalog
    table = catalog.assets()
    found = problems(root, table.keys()) + doc_problems(root, table) + size_problems(root)
    for p in found:
        print(p)
    if found:
        print(f"{len(found)} stale or unrecorded assets: remake them with tools/make_assets.sh")
        return 1
    print("every asset is as the scripts make it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
