#!/usr/bin/env python3
"""Checks the browser build's voice lines (made by sp-make-voices) against the line script.

Every line of tools/lines.json, its clues filled in as the scenes have them, has its entry in
VOICES_DIR/voices.json, and the entry's file is there and is Ogg Vorbis, mono at the
synthesizer's rate, decoding to exactly the samples the entry says the fitted line has. (That
the entry is the desktop's own fitting of the line is checked by the desktop's tests, which fit
every line again with the voice bank: tests/desktop/voice_files_test.cpp.)

Usage: check_voices.py VOICES_DIR. Exits 1 with one message per fault.
"""
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)

import scene_story  # noqa: E402

RATE = 22050  # the synthesizer's samples a second (engine/desktop/speech.h)


def decoded(path):
    """(codec, channels, rate, samples) of an audio file, decoded as the browser would."""
    info = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_name,channels,sample_rate",
                           "-of", "json", path], capture_output=True, text=True)
    if info.returncode != 0:
        return None
    streams = json.loads(info.stdout).get("streams", [])
    if len(streams) != 1:
        return None
    s = streams[0]
    pcm = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-"], capture_output=True)
    if pcm.returncode != 0:
        return None
    return s.get("codec_name"), s.get("channels"), int(s.get("sample_rate", 0)), len(pcm.stdout) // 2


def check(folder, script):
    faults = []
    listing = os.path.join(folder, "voices.json")
    try:
        with open(listing, encoding="utf-8") as f:
            manifest = json.load(f)
    except (OSError, ValueError) as e:
        return [f"{listing}: {e}"]
    by_caption = {}
    for i, line in enumerate(manifest.get("lines", [])):
        by_caption.setdefault(line.get("caption"), []).append((i, line))
    # Decoded four at a time: a machine shared with other builds.
    files = {os.path.join(folder, l["file"]) for l in manifest.get("lines", [])
             if l.get("file") and os.path.isfile(os.path.join(folder, l["file"]))}
    with ThreadPoolExecutor(4) as pool:
        decodes = dict(zip(files, pool.map(decoded, files)))
    for field, entry in script["voice"].items():
        for index in sorted(entry["lines"], key=int):
            caption = scene_story.caption(script, field, int(index))
            where = f"voice.{field}.lines[{index}]"
            if caption not in by_caption:
                faults.append(f"{listing}: no line for {where} ({caption[:60]!r})")
                continue
            for i, line in by_caption[caption]:
                path = os.path.join(folder, line.get("file", ""))
                if not line.get("file") or not os.path.isfile(path):
                    faults.append(f"{listing}: lines[{i}] ({where}): its file {line.get('file')!r} is missing")
                    continue
                got = decodes[path]
                if got is None:
                    faults.append(f"{path} ({where}): not one readable audio stream")
                    continue
                codec, channels, rate, samples = got
                if (codec, channels, rate) != ("vorbis", 1, RATE):
                    faults.append(f"{path} ({where}): {codec}, {channels} channels at {rate} Hz, "
                                  f"not vorbis, 1 channel at {RATE} Hz")
                if samples != line.get("frames"):
                    faults.append(f"{path} ({where}): {samples} samples, but the fitted line has "
                                  f"{line.get('frames')} (lines[{i}].frames)")
    return faults


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__.strip().splitlines()[-1])
    faults = check(sys.argv[1], scene_story.load_script())
    for f in faults:
        print(f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
