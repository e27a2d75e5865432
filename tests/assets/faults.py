"""Broken copies of the assets and their scripts: the freshness check and the glTF validator each
refuse them, naming what is wrong, and pass the untouched copy.

    python3 tests/assets/faults.py [NODE]   (NODE: the node program; without it the validator's
                                             cases are not run and the test fails)
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "assets"))


def copy_tree(dst):
    shutil.copytree(os.path.join(ROOT, "tools", "assets"), os.path.join(dst, "tools", "assets"),
                    ignore=shutil.ignore_patterns("node_modules", "__pycache__"))
    shutil.copy(os.path.join(ROOT, "tools", "make_assets.sh"), os.path.join(dst, "tools"))
    shutil.copytree(os.path.join(ROOT, "assets"), os.path.join(dst, "assets"))
    os.makedirs(os.path.join(dst, "docs"))
    shutil.copy(os.path.join(ROOT, "docs", "assets.md"), os.path.join(dst, "docs"))


def append(path, text):
    with open(path, "a") as f:
        f.write(text)


def replace(path, old, new):
    with open(path) as f:
        text = f.read()
    if old not in text:
        raise ValueError(f"{path}: no {old!r} to break")
    with open(path, "w") as f:
        f.write(text.replace(old, new))


def flip_byte(path):
    with open(path, "r+b") as f:
        f.seek(-3, os.SEEK_END)
        b = f.read(1)
        f.seek(-3, os.SEEK_END)
        f.write(bytes([b[0] ^ 0xFF]))


# name, what the fault does to the copy (root), a text the check must print (None: it passes)
FRESH_CASES = [
    ("untouched", lambda r: None, None),
    ("a script changed", lambda r: append(f"{r}/tools/assets/rooms.py", "\n# changed\n"),
     "assets/room_cafe.glb: tools/assets/rooms.py changed since it was made"),
    ("the rebuild script changed", lambda r: append(f"{r}/tools/make_assets.sh", "\n# changed\n"),
     "assets/door.glb: tools/make_assets.sh changed since it was made"),
    ("an asset edited by hand", lambda r: flip_byte(f"{r}/assets/door.glb"),
     "assets/door.glb: the asset itself was changed by hand"),
    ("a record lost", lambda r: os.remove(f"{r}/assets/safe.glb.inputs"),
     "assets/safe.glb: no record of what it was made from"),
    ("an asset lost", lambda r: os.remove(f"{r}/assets/heater.glb"), "assets/heater.glb: missing"),
    ("an asset no script makes", lambda r: shutil.copy(f"{r}/assets/door.glb", f"{r}/assets/old_door.glb"),
     "assets/old_door.glb: no script makes it any more"),
    ("a new script the assets were not made with", lambda r: append(f"{r}/tools/assets/extra.py", "X = 1\n"),
     "assets/door.glb: made before tools/assets/extra.py was one of its inputs"),
    ("the doc's table out of date", lambda r: replace(f"{r}/docs/assets.md", "| door |", "| front_door |"),
     "docs/assets.md: its asset table is not the one the scripts write"),
    ("assets over the budget", lambda r: open(f"{r}/assets/door.glb", "ab").write(b"\0" * 30_000_000),
     "bytes, over the 30000000 the repository keeps its assets under"),
    ("a record whose input is gone", lambda r: append(f"{r}/assets/valve.glb.inputs", "0" * 64 + "  tools/assets/gone.py\n"),
     "assets/valve.glb: made from tools/assets/gone.py, which is gone"),
]


def run_fresh(root):
    p = subprocess.run([sys.executable, os.path.join(root, "tools", "assets", "check_fresh.py")],
                       capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def bad_models():
    """glTF binaries with faults the validator must report: name, bytes, the code it must print."""
    from gltf import Material, Model, Node, Skin, glb_bytes
    from mesh import Mesh

    out = []
    good = open(os.path.join(ROOT, "assets", "door.glb"), "rb").read()
    out.append(("cut short", good[: len(good) // 2], "error"))
    # a skinned figure whose mesh node is moved: the move is ignored by a skinned mesh
    m = Model("moved_skin")
    j = Node("hips", t=(0, 1, 0))
    mesh = Mesh("body", skinned=True)
    mesh.box(Material("skin", (1, 1, 1)), (0.2, 0.2, 0.2))
    n = Node("body", mesh=mesh, t=(1, 0, 0))
    n.skin = Skin("s", j, [j])
    m.skins.append(n.skin)
    m.add(j)
    m.add(n)
    out.append(("a skinned mesh node with its own move", glb_bytes(m), "NODE_SKINNED_MESH_LOCAL_TRANSFORMS"))
    # the chunk's declared length disagrees with the file's
    out.append(("a wrong total length", good[:8] + struct.pack("<I", len(good) + 4) + good[12:], "error"))
    return out


def main():
    node = sys.argv[1] if len(sys.argv) > 1 else None
    failures = 0
    for name, fault, expect in FRESH_CASES:
        with tempfile.TemporaryDirectory() as tmp:
            copy_tree(tmp)
            fault(tmp)
            code, out = run_fresh(tmp)
            ok = (code == 0) if expect is None else (code == 1 and expect in out)
            print(f"{'ok  ' if ok else 'FAIL'} fresh: {name}")
            if not ok:
                failures += 1
                print(f"  expected {'a pass' if expect is None else repr(expect)}, got exit {code}:\n{out}")
    if not node:
        print("FAIL validator: no node program given")
        failures += 1
    else:
        validate = os.path.join(ROOT, "tools", "assets", "validate.js")
        with tempfile.TemporaryDirectory() as tmp:
            for i, (name, data, expect) in enumerate(bad_models()):
                path = os.path.join(tmp, f"bad{i}.glb")
                with open(path, "wb") as f:
                    f.write(data)
                p = subprocess.run([node, validate, path], capture_output=True, text=True)
                ok = p.returncode == 1 and expect in p.stdout
                print(f"{'ok  ' if ok else 'FAIL'} validator: {name}")
                if not ok:
                    failures += 1
                    print(f"  expected exit 1 and {expect!r}, got exit {p.returncode}:\n{p.stdout}{p.stderr}")
            p = subprocess.run([node, validate, os.path.join(ROOT, "assets", "door.glb")], capture_output=True,
                               text=True)
            ok = p.returncode == 0
            print(f"{'ok  ' if ok else 'FAIL'} validator: a good asset passes")
            failures += 0 if ok else 1
    print(f"asset faults: {'all refused' if not failures else f'{failures} not as expected'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
