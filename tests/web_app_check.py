#!/usr/bin/env python3
"""tools/make_web_app.py on a small site: the service worker lists every file the page may load
and nothing else, its cache is a new one whenever any file changes and the same when nothing
did, and the manifest names what an installable app needs, with icons of the sizes it says (the
maskable one filling its square, the other with the rounded corners of the desktop's icon)."""
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TOOL = os.path.join(ROOT, "tools", "make_web_app.py")
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def make(site, version="0.1.0", commit="abc1234"):
    return subprocess.run([sys.executable, TOOL, site, "--version", version, "--commit", commit],
                          capture_output=True, text=True)


def worker(site):
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
        text = f.read()
    cache = json.loads(re.search(r"^const kCache = (.*);$", text, re.M).group(1))
    files = json.loads(re.search(r"^const kFiles = (.*);$", text, re.M).group(1))
    return cache, files


def png(path):
    """Width, height and the alpha of the top left pixel of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG")
    pos, idat, width, height, kind = 8, b"", 0, 0, None
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            check(depth == 8 and kind in (2, 6), f"{path}: not 8-bit RGB or RGBA")
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    # The first pixel of the first row is its bytes as stored, whatever the row's filter.
    first = zlib.decompressobj().decompress(idat, 8)
    return width, height, first[4] if kind == 6 else 255


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


with tempfile.TemporaryDirectory() as tmp:
    site = os.path.join(tmp, "site")
    write(os.path.join(site, "index.html"), b"<!doctype html><title>game</title>")
    write(os.path.join(site, "seven-pieces.wasm"), b"\0asm")
    write(os.path.join(site, "scenes", "scene1.json"), b"{}")
    write(os.path.join(site, "scenes", ".DS_Store"), b"litter")
    r = make(site)
    check(r.returncode == 0, f"the tool failed: {r.stderr}")
    cache, files = worker(site)

    # The list: the page at the root, and every file but the worker itself and a folder's litter.
    expected = ["./", "icons/icon-192.png", "icons/icon-512.png", "icons/icon.svg", "icons/maskable-512.png",
                "icons/maskable.svg", "index.html", "manifest.webmanifest", "register.js",
                "scenes/scene1.json", "seven-pieces.wasm"]
    check(files == expected, f"the worker lists {files}")
    for f in files[1:]:
        check(os.path.isfile(os.path.join(site, f)), f"the worker lists {f}, which is not in the site")
    check(re.fullmatch(r"seven-pieces-0\.1\.0-abc1234-[0-9a-f]{12}", cache) is not None, f"cache name {cache}")

    # Made again with nothing changed: the same version, the worker's file untouched.
    stamp = os.path.getmtime(os.path.join(site, "sw.js"))
    make(site)
    check(worker(site)[0] == cache, "the same site made again is a new version")
    check(os.path.getmtime(os.path.join(site, "sw.js")) == stamp, "the worker was written again unchanged")

    # Any change to any one file, or another build, is a new version.
    seen = {cache}
    for what, change in [
        ("a scene's bytes", lambda: write(os.path.join(site, "scenes", "scene1.json"), b"{ }")),
        ("the wasm", lambda: write(os.path.join(site, "seven-pieces.wasm"), b"\0asm\1")),
        ("a new file", lambda: write(os.path.join(site, "voices", "a.ogg"), b"OggS")),
    ]:
        change()
        make(site)
        name, listed = worker(site)
        check(name not in seen, f"{what} changed and the cache is still {name}")
        seen.add(name)
    check("voices/a.ogg" in worker(site)[1], "a file added later is not listed")
    make(site, commit="def5678")
    check(worker(site)[0] not in seen, "another commit with the same files keeps the cache's name")

    # The manifest: what a browser asks of an app to install, and icons as they say they are.
    with open(os.path.join(site, "manifest.webmanifest"), encoding="utf-8") as f:
        manifest = json.load(f)
    for field, value in [("display", "fullscreen"), ("orientation", "landscape"), ("start_url", "./")]:
        check(manifest.get(field) == value, f"manifest {field} is {manifest.get(field)!r}")
    for field in ("name", "short_name", "theme_color", "background_color"):
        check(bool(manifest.get(field)), f"manifest has no {field}")
    sizes = set()
    for icon in manifest["icons"]:
        path = os.path.join(site, icon["src"])
        check(os.path.isfile(path), f"manifest icon {icon['src']} is missing")
        if icon["type"] != "image/png" or not os.path.isfile(path):
            continue
        w, h, corner = png(path)
        check(icon["sizes"] == f"{w}x{h}", f"{icon['src']} is {w}x{h}, the manifest says {icon['sizes']}")
        sizes.add((w, icon["purpose"]))
        if icon["purpose"] == "maskable":
            check(corner == 255, f"{icon['src']}: a maskable icon must fill its square (corner alpha {corner})")
        else:
            check(corner == 0, f"{icon['src']}: the corner is not rounded off (alpha {corner})")
    check({(192, "any"), (512, "any"), (512, "maskable")} <= sizes, f"icons {sorted(sizes)}")

    # No page: nothing to make an app of.
    empty = os.path.join(tmp, "empty")
    os.makedirs(empty)
    r = make(empty)
    check(r.returncode != 0 and "index.html" in r.stderr, f"an empty folder: {r.returncode} {r.stderr}")

for f in failures:
    print("web app:", f)
print("web app: " + ("FAILED" if failures else "ok"))
sys.exit(1 if failures else 0)
