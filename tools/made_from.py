#!/usr/bin/env python3
"""What the game's made files were made from: the pictures (tools/make_pictures.sh) and the
video clips (tools/make_videos.sh) are made from the scenes, the texts and the tools that draw
them. Each folder keeps a record, made_from.txt, of the hash of every file it was made from and
of every file made; the check fails when an input has changed since (the files are older than
what they show) or a made file is not the one the tool wrote.
  made_from.py --write KIND     record the files as they are now (the make tools call this)
  made_from.py --check KIND     exit 1, naming each file that differs, when the record is stale
KIND is pictures or videos; --root DIR checks another copy of the repository.
"""
import argparse
import hashlib
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
RECORD = "made_from.txt"
REMAKE = {"pictures": "tools/make_pictures.sh", "videos": "tools/make_videos.sh"}

# By kind: the files it is made from (glob patterns from the repository's root) and what it makes.
KINDS = {
    "pictures": dict(
        inputs=["scenes/scene*.json", "tools/scene_map.py", "tools/scene_pictures.py", "tools/make_map.py",
                "tools/pictures/frame.py", "tools/make_pictures.sh", "world/passages.cpp"],
        outputs=["pictures/*.png"]),
    "videos": dict(
        inputs=["scenes/scene*.json", "tools/texts.json", "tools/lines.json", "tools/videos/*.scn",
                "tools/make_videos.sh", "pictures/*.png"],
        outputs=["videos/*.mp4"]),
}


def digest(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def files(root, patterns):
    found = []
    for pattern in patterns:
        found += sorted(p for p in root.glob(pattern) if p.is_file())
    return found


def current(root, kind):
    rows = []
    for role in ("inputs", "outputs"):
        for p in files(root, KINDS[kind][role]):
            rows.append((role[:-1], digest(p), p.relative_to(root).as_posix()))
    return rows


def read_record(path):
    rows = []
    for line in path.read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        role, sha, name = line.split(None, 2)
        rows.append((role, sha, name))
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--write", metavar="KIND", choices=KINDS)
    ap.add_argument("--check", metavar="KIND", choices=KINDS)
    ap.add_argument("--root", type=pathlib.Path, default=ROOT)
    args = ap.parse_args()
    kind = args.write or args.check
    if not kind:
        ap.error("give --write KIND or --check KIND")
    root = args.root.resolve()
    record = root / kind / RECORD
    rows = current(root, kind)
    if args.write:
        record.write_text(f"# What {kind}/ was made from, and what was made: {REMAKE[kind]} writes this and\n"
                          "# tools/made_from.py --check compares it with the files as they are now.\n" +
                          "".join(f"{role} {sha} {name}\n" for role, sha, name in rows))
        print(f"{record.relative_to(root)}: {len(rows)} files")
        return 0
    if not record.exists():
        print(f"{kind}/{RECORD}: missing; run {REMAKE[kind]}")
        return 1
    was = {(role, name): sha for role, sha, name in read_record(record)}
    now = {(role, name): sha for role, sha, name in rows}
    faults = []
    for key in sorted(set(was) | set(now)):
        role, name = key
        if key not in now:
            faults.append(f"{name}: {role} recorded, now gone")
        elif key not in was:
            faults.append(f"{name}: a new {role}, not recorded")
        elif was[key] != now[key]:
            faults.append(f"{name}: changed since the {kind} were made" if role == "input"
                          else f"{name}: not the file {REMAKE[kind]} made")
    for f in faults:
        print(f"{kind}: {f}")
    if faults:
        print(f"{kind} are stale: run {REMAKE[kind]} (and commit what it writes)")
        return 1
    print(f"{kind}: made from the files as they are now ({len(rows)} files)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
