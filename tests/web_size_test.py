#!/usr/bin/env python3
"""scripts/web-size on a small made-up site: each file in its row, the package split by the list
its game.js carries, the voice lines and clips apart from the first visit, and the limit."""
import gzip
import importlib.machinery
import importlib.util
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCRIPT = os.path.join(ROOT, "scripts", "web-size")
loader = importlib.machinery.SourceFileLoader("web_size", SCRIPT)
spec = importlib.util.spec_from_loader("web_size", loader)
web_size = importlib.util.module_from_spec(spec)
loader.exec_module(web_size)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    failed = []
    with tempfile.TemporaryDirectory() as site:
        scene = b'{"objects": []}' * 200
        picture = os.urandom(3000)  # a picture does not compress
        data = scene + picture
        listing = {"files": [{"filename": "/game/scenes/scene0.json", "start": 0, "end": len(scene)},
                             {"filename": "/game/pictures/logo1.png", "start": float(len(scene)), "end": len(data)}],
                   "remote_package_size": len(data)}
        write(os.path.join(site, "game.js"), b"var Module; loadPackage(" + json.dumps(listing).encode() + b");" * 1)
        write(os.path.join(site, "game.data"), data)
        write(os.path.join(site, "game.wasm"), b"\0asm" + b"\1" * 5000)
        write(os.path.join(site, "index.html"), b"<html></html>")
        write(os.path.join(site, "voices", "a.ogg"), os.urandom(700))
        write(os.path.join(site, "voices", "voices.json"), b'{"lines": []}' * 50)
        write(os.path.join(site, "videos", "clip.mp4"), b"\0" * 900)  # sent as it is, never gzipped
        rows = web_size.measure(site)
        whole = len(gzip.compress(data, 6, mtime=0))
        expect = {
            "wasm": lambda r: r[0] == 1 and r[2] < r[1] and not r[3],
            "JavaScript": lambda r: r[0] == 1 and not r[3],
            "the page": lambda r: r[0] == 1 and not r[3],
            "scenes": lambda r: r[0] == 1 and r[1] == len(scene) and not r[3],
            "pictures": lambda r: r[0] == 1 and r[1] == len(picture) and not r[3],
            "voice lines": lambda r: r[0] == 2 and r[3],
            "clips": lambda r: r == [1, 900, 900, True],
        }
        for what, ok in expect.items():
            if what not in rows or not ok(rows[what]):
                failed.append(f"{what}: {rows.get(what)}")
        if set(rows) != set(expect):
            failed.append(f"rows {sorted(rows)}, expected {sorted(expect)}")
        # The package's parts add up to what the server sends of it whole (to rounding).
        if abs(rows["scenes"][2] + rows["pictures"][2] - whole) > 1:
            failed.append(f"the package's parts send {rows['scenes'][2] + rows['pictures'][2]}, the whole {whole}")
        for limit, code in (("20", 0), ("0.001", 1)):
            run = subprocess.run([sys.executable, SCRIPT, site, "--limit-mb", limit], capture_output=True, text=True)
            if run.returncode != code:
                failed.append(f"limit {limit} MB: exit {run.returncode}, expected {code}: {run.stderr}")
    for f in failed:
        print(f, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
