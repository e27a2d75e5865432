#!/usr/bin/env python3
"""Makes the browser build's video clips from videos/*.mp4, and checks them.

The browser plays the clips with its own decoder (a <video> element), so they are encoded as
every phone browser plays them: H.264 Main profile at level 3.0, 4:2:0, no sound, in MP4 with
the index before the pictures (faststart: a clip starts while it is still coming). Main, not
Baseline: every phone browser that has WebGL 2 decodes Main in hardware, and its B-frames and
arithmetic coding make the clips smaller for the same picture. The game times a video by its
clip's header (engine/internal/video.h: size, frame rate, frame count, read at build time from
the source clips), so a made clip must keep those exactly; one that does not stops the build.

  web_clips.py SOURCE_DIR OUT_DIR      make OUT_DIR/NAME.mp4 for each SOURCE_DIR/NAME.mp4
  web_clips.py --check SOURCE_DIR OUT_DIR   only check the made ones

Exits 1 with one line per fault, naming the file and what differs.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

PROFILES = ("Constrained Baseline", "Baseline", "Main")
MAX_LEVEL = 30  # level 3.0, as ffprobe gives it
KEPT = ("width", "height", "r_frame_rate", "nb_frames")  # what the game's timing reads


def probe(path):
    out = subprocess.run(
        ["ffprobe", "-v", "error", "-show_entries",
         "stream=codec_type,codec_name,profile,level,pix_fmt,width,height,r_frame_rate,nb_frames",
         "-of", "json", path],
        capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit(f"{path}: ffprobe cannot read it: {out.stderr.strip()}")
    return json.loads(out.stdout).get("streams", [])


def top_boxes(path):
    """The names of the MP4 file's top-level boxes, in order."""
    names = []
    with open(path, "rb") as f:
        data = f.read()
    at = 0
    while at + 8 <= len(data):
        size = int.from_bytes(data[at:at + 4], "big")
        name = data[at + 4:at + 8].decode("latin-1")
        if size == 1:
            size = int.from_bytes(data[at + 8:at + 16], "big")
        elif size == 0:
            size = len(data) - at
        if size < 8:
            break
        names.append(name)
        at += size
    return names


def check(made, source):
    """Faults of the made clip `made` against its source clip, one line each."""
    faults = []
    streams = probe(made)
    video = [s for s in streams if s.get("codec_type") == "video"]
    if len(video) != 1:
        return [f"{made}: {len(video)} video streams, not 1"]
    v = video[0]
    if len(streams) != 1:
        faults.append(f"{made}: streams besides the pictures ({len(streams) - 1}); the screens are silent")
    if v.get("codec_name") != "h264":
        faults.append(f"{made}: codec {v.get('codec_name')}, not h264")
    if v.get("profile") not in PROFILES:
        faults.append(f"{made}: profile {v.get('profile')}, not one of {', '.join(PROFILES)}")
    if int(v.get("level", 99)) > MAX_LEVEL:
        faults.append(f"{made}: level {v.get('level')}, above {MAX_LEVEL}")
    if v.get("pix_fmt") != "yuv420p":
        faults.append(f"{made}: pixel format {v.get('pix_fmt')}, not yuv420p")
    boxes = top_boxes(made)
    if "moov" not in boxes or "mdat" not in boxes or boxes.index("moov") > boxes.index("mdat"):
        faults.append(f"{made}: the index (moov) does not come before the pictures (mdat): {' '.join(boxes)}")
    src = [s for s in probe(source) if s.get("codec_type") == "video"][0]
    for field in KEPT:
        if str(v.get(field)) != str(src.get(field)):
            faults.append(f"{made}: {field} {v.get(field)}, but {source} has {src.get(field)}")
    return faults


def encode(source, made):
    part = made + ".part.mp4"
    subprocess.run(
        ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", source, "-map", "0:v:0",
         "-c:v", "libx264", "-profile:v", "main", "-level:v", "3.0", "-pix_fmt", "yuv420p",
         "-preset", "veryslow", "-crf", "27", "-fps_mode", "passthrough", "-an",
         "-movflags", "+faststart", "-map_metadata", "-1", "-fflags", "+bitexact",
         "-flags:v", "+bitexact", part],
        check=True)
    os.replace(part, made)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="only check the clips already made")
    ap.add_argument("source")
    ap.add_argument("out")
    args = ap.parse_args()
    clips = sorted(f for f in os.listdir(args.source) if f.endswith(".mp4"))
    if not clips:
        raise SystemExit(f"{args.source}: no clips (*.mp4)")
    os.makedirs(args.out, exist_ok=True)
    faults = []
    for name in clips:
        source, made = os.path.join(args.source, name), os.path.join(args.out, name)
        if not args.check:
            encode(source, made)
        if not os.path.exists(made):
            faults.append(f"{made}: missing")
            continue
        faults += check(made, source)
    for line in faults:
        print(line, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
