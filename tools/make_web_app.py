#!/usr/bin/env python3
"""Makes the browser game's site an app a player installs: into SITE (the folder a static
server serves, holding the page and everything it loads) it writes the icons (drawn by
make_icon.py), the web app manifest and the script that installs the service worker (both from
packaging/web/), and last the service worker, sw.js, with the list of every file in SITE and a
cache named from the build: the version, the commit and a digest of every file's bytes, so that
any change to any file is a new version for the players' browsers.

The page links them: <link rel="manifest" href="manifest.webmanifest">, <meta name="theme-color"
content="#1d2b3a"> (the manifest's theme colour), <link rel="icon" href="icons/icon.svg">,
<link rel="apple-touch-icon" href="icons/icon-192.png"> and <script src="register.js" defer>.

Usage: make_web_app.py SITE --version VERSION [--commit COMMIT]
  (the commit defaults to what `git describe --always --dirty` says of the source tree)
"""
import argparse
import hashlib
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
APP = os.path.join(HERE, "..", "packaging", "web")
sys.path.insert(0, HERE)
import make_icon  # noqa: E402  (beside this file)

SERVICE_WORKER = "sw.js"
# The icons the manifest names: file, size in pixels, drawn for a mask or not.
ICONS = [("icon-192.png", 192, False), ("icon-512.png", 512, False), ("maskable-512.png", 512, True)]
# What a file browser may leave in a folder; the game never loads it.
LITTER = {".DS_Store", "Thumbs.db"}


def write(path, text):
    """Writes only what changed, so that an unchanged site keeps its files' times."""
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def make_icons(site):
    folder = os.path.join(site, "icons")
    os.makedirs(folder, exist_ok=True)
    svg = {False: os.path.join(folder, "icon.svg"), True: os.path.join(folder, "maskable.svg")}
    for maskable, path in svg.items():
        write(path, make_icon.icon(maskable))
    for name, size, maskable in ICONS:
        out = os.path.join(folder, name)
        if os.path.exists(out) and os.path.getmtime(out) >= os.path.getmtime(svg[maskable]):
            continue
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", out, svg[maskable]], check=True)


def site_files(site):
    """Every file of the site as the page asks for it: relative, with forward slashes, sorted."""
    out = []
    for root, dirs, files in os.walk(site):
        dirs.sort()
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), site).replace(os.sep, "/")
            if rel != SERVICE_WORKER and name not in LITTER:
                out.append(rel)
    return sorted(out)


def cache_name(site, files, version, commit):
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(site, name), "rb") as f:
            digest.update(f.read())
        digest.update(b"\0")
    return f"seven-pieces-{version}-{commit}-{digest.hexdigest()[:12]}"


def service_worker(files, cache):
    with open(os.path.join(APP, "service_worker.js"), encoding="utf-8") as f:
        text = f.read()
    # The page at the site's root ("./") beside its own name: a player opens the address.
    listed = ["./"] + files
    for token, value in (('"@CACHE@"', json.dumps(cache)), ('"@FILES@"', json.dumps(listed))):
        if text.count(token) != 1:
            sys.exit(f"make_web_app.py: packaging/web/service_worker.js must hold {token} once")
        text = text.replace(token, value)
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("site")
    parser.add_argument("--version", required=True)
    parser.add_argument("--commit")
    args = parser.parse_args()
    if not args.commit:
        r = subprocess.run(["git", "-C", HERE, "describe", "--always", "--dirty"], capture_output=True, text=True)
        args.commit = r.stdout.strip() if r.returncode == 0 and r.stdout.strip() else "unknown"
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit(f"make_web_app.py: {args.site} has no index.html: make the site first")
    make_icons(args.site)
    for name in ("manifest.webmanifest", "register.js"):
        with open(os.path.join(APP, name), encoding="utf-8") as f:
            write(os.path.join(args.site, name), f.read())
    files = site_files(args.site)
    write(os.path.join(args.site, SERVICE_WORKER),
          service_worker(files, cache_name(args.site, files, args.version, args.commit)))


if __name__ == "__main__":
    main()
