#!/usr/bin/env python3
"""tools/web_clips.py's check names each way a made clip can be unfit for the browser: small
clips made here with ffmpeg's test picture, each wrong in one way against a right source."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import web_clips  # noqa: E402


def make(path, *, rate=10, frames=12, size="64x36", profile="main", faststart=True, audio=False):
    cmd = ["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", f"testsrc=size={size}:rate={rate}"]
    if audio:
        cmd += ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050"]
    cmd += ["-frames:v", str(frames), "-c:v", "libx264", "-profile:v", profile, "-pix_fmt", "yuv420p"]
    cmd += ["-c:a", "aac", "-shortest"] if audio else ["-an"]
    if faststart:
        cmd += ["-movflags", "+faststart"]
    subprocess.run(cmd + [path], check=True)
    return path


def main():
    failed = []
    with tempfile.TemporaryDirectory() as d:
        source = make(os.path.join(d, "source.mp4"))
        cases = [
            ("a right clip", {}, None),
            ("another frame count", {"frames": 13}, "nb_frames 13, but"),
            ("another frame rate", {"rate": 12, "frames": 12}, "r_frame_rate 12/1, but"),
            ("another size", {"size": "64x48"}, "height 48, but"),
            ("High profile", {"profile": "high"}, "profile High, not one of"),
            ("the index after the pictures", {"faststart": False}, "does not come before the pictures"),
            ("a sound track", {"audio": True}, "streams besides the pictures"),
        ]
        for i, (what, bad, expected) in enumerate(cases):
            made = make(os.path.join(d, f"made{i}.mp4"), **bad)
            faults = web_clips.check(made, source)
            if expected is None and faults:
                failed.append(f"{what}: refused: {faults}")
            elif expected is not None and not any(expected in f and made in f for f in faults):
                failed.append(f"{what}: expected a fault with {expected!r} naming the file, got {faults}")
    for f in failed:
        print(f, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
