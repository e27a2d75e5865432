#!/usr/bin/env python3
"""Checks the line script (tools/lines.json) against the game's code.

- Every entry of every voice array of `player`, the single lines and the narrations has a speaker
  and words; no words are empty or a stand-in ("line 3", "TODO", "...").
- Every speaker has a caption colour, and no caption in the committed scenes is a stand-in.
- A place a door's sign names is spelt as the sign spells it in every line and every text drawn
  in the scenes (accents too).
- The game's other words (tools/texts.json) are no empty entries or stand-ins.
- Every line the code plays has words, and they can be read in the time the line has: the waits
  from its step to the step that plays the next line of its timeline (the shortest, where several
  steps play it), or the length of its clip where that is shorter or no line follows it. The
  reading speed is the script's `reading_speed.words_per_second`.

The waits are read from the game's timed sequences, one step to a row, a block ending at its
closing brace. Lines played through a table row (the bag, the generator, the heater's remarks)
have no step of their own: the first check covers them.

Usage: check_lines.py [SCRIPT] [--root REPO]. Exits 1 with one message per fault.
"""
import argparse
import json
import os
import re
import sys
import unicodedata

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)

import scene_cutscenes  # noqa: E402
import scene_menu  # noqa: E402
import scene_story  # noqa: E402
from scene_build import least  # noqa: E402

# The game's folders whose code plays lines.
CODE_FOLDERS = ["characters", "world", "puzzles", "flow", "activities"]
# Folders whose headers name the indices the code plays lines by.
INDEX_FOLDERS = CODE_FOLDERS + ["shared"]

# Words that are not a line yet.
PLACEHOLDER = re.compile(r"^\s*(line\s*\d+|todo|tbd|xxx|\.\.\.|-)\s*$", re.IGNORECASE)
# play(auT, 3), play(p.auT, VoiceLine::kLocked), play(pl->ef, Sfx::kNarration), playOne(auMg)
PLAY = re.compile(r"\bplay(One)?\(\s*(?:\w+(?:->|\.))?(au\w+|ef)\s*(?:,\s*([\w:]+)\s*)?\)")
WAIT = re.compile(r"co_await\s+wait\(\s*([0-9.]+)\s*\)")
# struct VoiceLine { enum : size_t { kLocked = 70, ... } };
ENUM = re.compile(r"struct\s+(\w+)\s*\{\s*enum\s*:\s*size_t\s*\{(.*?)\}", re.DOTALL)
ENTRY = re.compile(r"\b(k\w+)\s*=\s*(\d+)")
CONSTANT = re.compile(r"constexpr\s+size_t\s+(k\w+)\s*=\s*(\d+)\s*;")
WORD = re.compile(r"[^\W\d_]+")  # a word of letters, accented ones too
DRAWN_WORDS = ("Text", "Sign")  # the components that draw their `text` on the screen or in the world


def sources(root, folders, suffixes):
    for folder in folders:
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if name.endswith(suffixes):
                    yield os.path.join(dirpath, name)


def named_indices(root):
    """Struct::kName and plain kName constants -> index."""
    names = {}
    for path in sources(root, INDEX_FOLDERS, (".h", ".cpp")):
        text = open(path, encoding="utf-8").read()
        for struct, body in ENUM.findall(text):
            for name, value in ENTRY.findall(body):
                names[f"{struct}::{name}"] = int(value)
        for name, value in CONSTANT.findall(text):
            names[name] = int(value)
    return names


def plays(root):
    """Every line the code plays by a fixed index: (field, index, seconds until the next line of its
    timeline starts or None, where)."""
    names = named_indices(root)

    def is_line(field, index):
        """Whether play(field, index) plays a spoken line: a voice line or a narration of `ef`."""
        return field != "ef" or names.get(index, int(index) if index.isdigit() else -1) in scene_menu.NARRATIONS

    found = []
    for path in sources(root, CODE_FOLDERS, (".cpp",)):
        rows = open(path, encoding="utf-8").read().split("\n")
        for n, row in enumerate(rows):
            for m in PLAY.finditer(row):
                single, field, index = m.group(1), m.group(2), m.group(3)
                if single:
                    field_index = 0
                elif index is None:
                    continue
                elif index.isdigit():
                    field_index = int(index)
                elif index in names:
                    field_index = names[index]
                else:
                    continue  # a table row's index: the entry check covers it
                # The time until the timeline's next line starts: the waits from here on, up
                # to the next row that plays a line. None where no line follows in the block.
                waited, wait = 0.0, None
                for k, part in enumerate([row[m.end():]] + rows[n + 1:]):
                    if k > 0 and part.strip().startswith(("}", "if ", "//")):
                        break
                    if k > 0 and any(is_line(f, i) for _, f, i in PLAY.findall(part)):
                        wait = waited
                        break
                    waited += sum(float(w) for w in WAIT.findall(part))
                found.append((field, field_index, wait, f"{os.path.relpath(path, root)}:{n + 1}"))
    return found


def clip_length(script, field, index):
    """The length the scene generator gives the line's clip."""
    if field == "ef":
        return scene_menu.NARRATIONS.get(index)
    key = field if field in scene_story.SINGLE_LINES else (field, index)
    timed = scene_cutscenes.LINE_LENGTHS.get(key)
    if timed is None and field in scene_story.LINE_LENGTHS:
        timed = scene_story.LINE_LENGTHS[field].get(index)
    if timed:
        return timed
    text = script["voice"][field]["lines"][str(index)]
    return scene_story.fitted_length(script, text)


def expected_entries():
    """Every (field, index) the script must give."""
    for array in scene_story.VOICE_ARRAYS:
        for i in range(least("player", array)):
            yield array, i
    for field in scene_story.SINGLE_LINES:
        yield field, 0
    for i in sorted(scene_menu.NARRATIONS):
        yield "ef", i


def scene_components(root):
    """(scene file, object, component) of every component of every object in the committed scenes."""
    found = []

    def walk(path, o):
        for c in o.get("components", []):
            found.append((path, o.get("name"), c))
        for child in o.get("children", []):
            walk(path, child)

    for name in sorted(os.listdir(os.path.join(root, "scenes"))):
        if name.endswith(".json"):
            path = os.path.join("scenes", name)
            scene = json.load(open(os.path.join(root, path), encoding="utf-8"))
            for o in scene.get("objects", []) if isinstance(scene, dict) else scene:
                walk(path, o)
    return found


def scene_captions(root):
    """(scene file, object, caption) of every sound with a caption in the committed scenes."""
    return [(path, name, c["caption"]) for path, name, c in scene_components(root)
            if c.get("type") == "AudioSource" and c.get("caption") is not None]


def text_faults(path, shown):
    """The game's other words (texts.json): no entry empty or a stand-in; only the credits have
    empty lines, their spacers."""
    faults = []

    def walk(node, where):
        if isinstance(node, dict):
            for key, value in node.items():
                walk(value, f"{where}.{key}" if where else key)
        elif isinstance(node, list):
            for i, value in enumerate(node):
                walk(value, f"{where}[{i}]")
        elif isinstance(node, str):
            spacer = where.startswith("credits[") and node == ""
            if not spacer and (not node.strip() or PLACEHOLDER.match(node)):
                faults.append(f"{shown}: {where}: {node!r} is not words")
        else:
            faults.append(f"{shown}: {where}: words are needed, not {node!r}")

    try:
        walk(json.load(open(path, encoding="utf-8")), "")
    except (OSError, ValueError) as e:
        faults.append(f"{shown}: cannot be read: {e}")
    return faults


def plain(word):
    """A word without its accents and its case: how two spellings of one name are told apart."""
    return "".join(c for c in unicodedata.normalize("NFD", word.lower()) if unicodedata.category(c) != "Mn")


def scene_words(root):
    """(scene file, object, words) of every text drawn and every caption in the committed scenes."""
    found = []
    for path, name, c in scene_components(root):
        said = c.get("text") if c.get("type") in DRAWN_WORDS else c.get("caption")
        if isinstance(said, str):
            found.append((path, name, said))
    return found


def place_spelling_faults(root, voice, where):
    """A place a door's sign names is written as the sign writes it, in every line and every
    text of the scenes: "cafe" under a sign that says "Café" reads as another place."""
    try:
        texts = json.load(open(os.path.join(root, "tools", "texts.json"), encoding="utf-8"))
        signs = texts["door_signs"]["doors"].values()
    except (OSError, ValueError, KeyError, AttributeError):
        return []  # texts.json's own check names what is wrong with it
    names = {}
    for sign in signs:
        for word in WORD.findall(sign):
            names.setdefault(plain(word), word)

    def faults_in(shown, said):
        out = []
        for word in WORD.findall(said):
            sign = names.get(plain(word))
            if sign and word.lower() != sign.lower():
                out.append(f"{shown}: {word!r} is written {sign!r} on its door's sign")
        return out

    faults = []
    for field, entry in voice.items():
        for index, said in sorted(entry.get("lines", {}).items()):
            if isinstance(said, str):
                faults += faults_in(f"{where}: voice.{field}.lines[{index}]", said)
    for path, name, said in scene_words(root):
        faults += faults_in(f"{path}: object {name}", said)
    return faults


def check(script_path, root):
    faults = []
    inside = os.path.abspath(script_path).startswith(os.path.abspath(root) + os.sep)
    where = os.path.relpath(script_path, root) if inside else script_path
    try:
        script = json.load(open(script_path, encoding="utf-8"))
    except (OSError, ValueError) as e:
        return [f"{where}: cannot be read: {e}"]
    per_second = script.get("reading_speed", {}).get("words_per_second")
    if not isinstance(per_second, (int, float)) or per_second <= 0:
        return [f"{where}: reading_speed.words_per_second: a positive number is needed"]
    speakers = script.get("speakers", {})
    voice = script.get("voice", {})

    for field, entry in voice.items():
        speaker = entry.get("speaker")
        if not speaker:
            faults.append(f"{where}: voice.{field}.speaker: missing")
        elif speaker not in speakers:
            faults.append(f"{where}: voice.{field}.speaker: '{speaker}' has no colour in 'speakers'")
    for field, index in expected_entries():
        entry = voice.get(field)
        if entry is None:
            faults.append(f"{where}: voice.{field}: missing (the game plays its lines)")
            continue
        text = entry.get("lines", {}).get(str(index))
        if text is None:
            faults.append(f"{where}: voice.{field}.lines[{index}]: missing")
        elif not isinstance(text, str) or not text.strip() or PLACEHOLDER.match(text):
            faults.append(f"{where}: voice.{field}.lines[{index}]: {text!r} is not a line")
    if faults:
        return faults
    faults += text_faults(os.path.join(root, "tools", "texts.json"), os.path.join("tools", "texts.json"))
    for path, name, said in scene_captions(root):
        words = said.split(": ", 1)[-1]
        if not words.strip() or PLACEHOLDER.match(words):
            faults.append(f"{path}: object {name}: caption {said!r} is not a line (run tools/make_scenes.py)")

    faults += place_spelling_faults(root, voice, where)

    budget = {}  # (field, index) -> (seconds, what gives them)
    for field, index, wait, at in plays(root):
        entry = voice.get(field)
        if field == "ef" and str(index) not in (entry or {}).get("lines", {}):
            continue  # an effect, not a spoken line
        if entry is None or str(index) not in entry.get("lines", {}):
            faults.append(f"{where}: voice.{field}.lines[{index}]: missing, but {at} plays it")
            continue
        clip = clip_length(script, field, index)
        if wait is not None and wait <= clip:
            seconds, what = wait, f"the next line after {at} starts after"
        else:
            seconds, what = clip, f"its clip (played at {at}) lasts"
        if (field, index) not in budget or seconds < budget[(field, index)][0]:
            budget[(field, index)] = (seconds, what)
    for field, index in expected_entries():
        text = scene_story.with_clues(voice[field]["lines"][str(index)])
        if "{" in text or "}" in text:
            faults.append(f"{where}: voice.{field}.lines[{index}]: {text!r} holds a clue the game does not fill in")
    for (field, index), (seconds, what) in sorted(budget.items()):
        text = scene_story.with_clues(voice[field]["lines"][str(index)])
        words = len(text.split())
        if words > seconds * per_second:
            faults.append(f"{where}: voice.{field}.lines[{index}]: {words} words, but {what} {seconds:g} s "
                          f"({int(seconds * per_second)} words at {per_second:g} words a second)")
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("script", nargs="?", default=scene_story.SCRIPT_FILE)
    ap.add_argument("--root", default=os.path.dirname(TOOLS))
    args = ap.parse_args()
    faults = check(args.script, args.root)
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} fault(s) in the line script")
        return 1
    print("line script: every line has a speaker and words that fit their time")
    return 0


if __name__ == "__main__":
    sys.exit(main())
