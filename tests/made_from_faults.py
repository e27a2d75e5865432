#!/usr/bin/env python3
"""The check that the pictures and the clips are as new as what they were made from refuses a
stale copy of the repository, naming the file: an input changed since (a scene, the texts), a made
file replaced by another, a made file gone, a new one never recorded, no record at all. A fresh
record passes.
  made_from_faults.py"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
TOOL = ROOT / "tools" / "made_from.py"


def check(root, kind):
    r = subprocess.run([sys.executable, str(TOOL), "--check", kind, "--root", str(root)], capture_output=True,
                       text=True)
    return r.returncode, r.stdout


def append(path, text):
    with open(path, "a") as f:
        f.write(text)


# kind, what is done to the copy after its record is written, the words the refusal must hold
# (None: it passes).
CASES = [
    ("pictures", None, None),
    ("videos", None, None),
    ("pictures", lambda r: append(r / "scenes" / "scene1.json", " "),
     "scenes/scene1.json: changed since the pictures were made"),
    ("videos", lambda r: append(r / "tools" / "texts.json", " "), "tools/texts.json: changed since the videos were made"),
    ("videos", lambda r: append(r / "tools" / "videos" / "trailer.scn", "wait 1\n"),
     "tools/videos/trailer.scn: changed since the videos were made"),
    ("videos", lambda r: shutil.copy(r / "videos" / "club.mp4", r / "videos" / "trailer.mp4"),
     "videos/trailer.mp4: not the file tools/make_videos.sh made"),
    ("pictures", lambda r: (r / "pictures" / "logo2.png").unlink(), "pictures/logo2.png: output recorded, now gone"),
    ("pictures", lambda r: shutil.copy(r / "pictures" / "logo1.png", r / "pictures" / "logo6.png"),
     "pictures/logo6.png: a new output, not recorded"),
    ("videos", lambda r: (r / "videos" / "made_from.txt").unlink(), "videos/made_from.txt: missing"),
    # The clips show the pictures: a picture made again makes the clips stale.
    ("videos", lambda r: append(r / "pictures" / "map.png", "x"), "pictures/map.png: changed since the videos were made"),
]


def copy_repo(into):
    for folder in ("scenes", "pictures", "videos", "tools", "world"):
        shutil.copytree(ROOT / folder, into / folder)


def main():
    faults = 0
    for kind, damage, words in CASES:
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d)
            copy_repo(root)
            subprocess.run([sys.executable, str(TOOL), "--write", kind, "--root", str(root)], check=True,
                           capture_output=True)
            if damage:
                damage(root)
            status, out = check(root, kind)
            ok = status == 0 if words is None else status == 1 and words in out
            if not ok:
                faults += 1
                print(f"FAIL: {kind}, expected {'a pass' if words is None else repr(words)}: exit {status}: {out}")
    print("made_from: every stale copy refused, naming its file" if not faults else f"{faults} cases failed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
