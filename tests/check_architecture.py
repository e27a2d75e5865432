#!/usr/bin/env python3
"""Fails when docs/architecture.md or the table of contents of world/player.h says something
the code does not:

- every number of the table FACTS below, as the document writes it, is the value of the
  constant it names in the code;
- every file or folder named in backticks exists;
- every name of the code in backticks (`Class::member`, a field, a function, a command-line
  option) is one the code uses;
- every scene-generator module (tools/scene_*.py) and every folder of engine/ is named;
- the game folders' layers are the ones tests/check_layers.py enforces, in its order;
- a library the executable (app/) includes is named where the document describes app/;
- every file world/player.h lists exists, and every file of the game's parts that defines
  members of `player` is listed;
- a source file's "Index of this file" lists its [SECTION] banners, in their order, and every
  source file of the game, the engine and the executable longer than INDEXED_FROM lines has one.

Usage: check_architecture.py ROOT [DOC]. Prints one line per fault, naming the document's
line and the code's fact, and exits 1.
"""
import fnmatch
import glob
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import LAYERS  # noqa: E402

MIB = 1 << 20
WORDS = {"two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "eight": 8, "ten": 10}

# What the document says, and where the code says it. Each row: the pattern of the document's
# words (its one group is the number), the file, the constant (or a dotted key of a JSON file),
# and what one unit of the document's number is in the code's units.
FACTS = [
    (r"within reading distance \((\d+(?:\.\d+)?) units\)", "engine/internal/sight.h", "kReadingDistance", 1),
    (r"counts real time (\w+) times over", "engine/desktop/step_pacer.h", "kFastForward", 1),
    (r"\(at most (\w+) after a stall\)", "engine/desktop/step_pacer.h", "maxSteps", 1),
    (r"pixels of\s+the (\d+)×\d+ reference screen", "engine/desktop/letterbox.h", "kReferenceWidth", 1),
    (r"pixels of\s+the \d+×(\d+) reference screen", "engine/desktop/letterbox.h", "kReferenceHeight", 1),
    (r"up to (\d+) words a minute", "engine/desktop/voice_fit.h", "kFastestRate", 1),
    (r"until it ends (\d+(?:\.\d+)?) s before its time", "engine/desktop/voice_fit.h", "kTailSeconds", 1),
    (r"cut with a (\d+) ms fade", "engine/desktop/voice_fit.h", "kCutFadeSeconds", 0.001),
    (r"waited for at most (\d+) ms", "engine/desktop/mixer_audio.h", "kVoiceWait", 1),
    (r"a side of 0\s+or over (\d+) pixels", "engine/internal/picture.h", "kMaxPictureSide", 1),
    (r"pixels or is over (\d+) MiB", "engine/internal/picture.h", "kMaxPictureBytes", MIB),
    (r"a file over (\d+) MiB", "engine/internal/engine.h", "kMaxSceneFileBytes", MIB),
    (r"nested more than (\d+) levels deep,", "engine/internal/scene_loader.cpp", "kMaxJsonDepth", 1),
    (r"more than (\d+) levels deep in `children`", "engine/internal/scene_loader.cpp", "kMaxObjectDepth", 1),
    (r"more than (\d+(?:\.\d+)?) units a side", "engine/internal/navigation/recast_navigation.cpp", "kMaxSpan", 1),
    (r"at (\d+) words\s+a second", "tools/lines.json", "reading_speed.words_per_second", 1),
    (r"a regular\s+file of at most (\d+) MiB", "engine/internal/mesh_assets.h", "kMaxAssetBytes", MIB),
    (r"Skins have at most\s+(\d+) joints", "engine/desktop/gltf_model.h", "kMaxJoints", 1),
    (r"\((\d+) texels a side over", "engine/desktop/gl_world.h", "shadowSize_", 1),
    (r"texels a side over the (\d+) units in front", "engine/desktop/gl_world.cpp", "kShadowReach", 1),
]

# Names in backticks that stand for many files, and folders made by the build or an install.
PATTERNS = {"scenes/sceneN.json": "scenes/scene*.json"}
# Folders the build or the install makes, named by the document before they exist.
MADE = {"share/seven-pieces", "build/web/site"}
SUFFIXES = (".h", ".cpp", ".py", ".sh", ".json", ".md", ".txt", ".hpp")
# Headers of the libraries, by the name the document gives the library.
LIBRARIES = {"CLI/": "CLI11", "SDL": "SDL2", "imgui": "Dear ImGui", "sqlite3": "SQLite", "nlohmann/": "nlohmann-json",
             "btBullet": "Bullet", "Recast": "Recast", "Detour": "Detour", "libav": "FFmpeg", "espeak": "espeak-ng",
             "stb_image": "stb_image"}
# A source file longer than this gets an index of its sections under its header comment.
INDEXED_FROM = 600
INDEX_EXEMPT = ("tests/", "bench/")
GAME_PARTS = [folder for layer in LAYERS for folder in layer if folder not in ("shared", "flow")]


def code_value(root, path, name):
    """The value the code gives `name` in `path`: a constant, a default argument or a JSON key."""
    full = os.path.join(root, path)
    if path.endswith(".json"):
        with open(full, encoding="utf-8") as f:
            value = json.load(f)
        for key in name.split("."):
            value = value[key]
        return float(value)
    with open(full, encoding="utf-8") as f:
        text = f.read()
    definitions = {}
    for m in re.finditer(r"\b(\w+)[ \t]*(?:=[ \t]*([^;,){\n]+?)|\{([^}\n]*)\})[ \t]*[;,)]", text):
        definitions.setdefault(m.group(1), (m.group(2) or m.group(3)).strip())
    if name not in definitions:
        raise LookupError(f"{path} defines no {name}")
    names = {}

    def evaluate(key, depth=0):
        expr = re.sub(r"(\d)[fFlLuU]+\b", r"\1", definitions[key])
        expr = re.sub(r"(\d\.)(?=\D|$)", r"\g<1>0", expr)
        for other in set(re.findall(r"\b[A-Za-z_]\w*\b", expr)):
            if other in definitions and other != key and depth < 4:
                names[other] = evaluate(other, depth + 1)
        return float(eval(expr, {"__builtins__": {}}, names))  # the code's own constant expressions

    return evaluate(name)


def doc_number(text):
    return float(WORDS[text]) if text in WORDS else float(text)


def tracked(root):
    out = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True, check=True).stdout
    return out.split()


def exists(root, files, name):
    """A path the document names: from the root, from engine/ (its drivers), or a file's bare name."""
    name = name.rstrip("/")
    if name in MADE:
        return True
    name = PATTERNS.get(name, name)
    for base in ("", "engine/", "engine/internal/", "tools/"):
        if glob.glob(os.path.join(root, base + name)):
            return True
    return "/" not in name and any(os.path.basename(f) == name for f in files)


def check_doc(root, doc_path, faults):
    with open(doc_path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    text = "\n".join(lines)
    doc = os.path.relpath(doc_path, root)

    def line_of(offset):
        return text.count("\n", 0, offset) + 1

    for pattern, path, name, unit in FACTS:
        m = re.search(pattern, text)
        if not m:
            faults.append(f"{doc}: no longer says /{pattern}/, the value of {name} in {path}")
            continue
        try:
            value = code_value(root, path, name)
        except (OSError, LookupError, KeyError, SyntaxError, NameError, ValueError) as e:
            faults.append(f"{doc}:{line_of(m.start())}: says {m.group(0)!r}, but {e}")
            continue
        said = doc_number(m.group(1)) * unit
        if abs(said - value) > 1e-9 * max(1.0, abs(value)):
            faults.append(f"{doc}:{line_of(m.start())}: says {m.group(0)!r}; the code has {name} = {value:g} in {path}")

    files = tracked(root)
    identifiers = None
    named = set()
    for m in re.finditer(r"`([^`\n]+)`", text):
        token = m.group(1)
        named.add(token.rstrip("/"))
        is_path = re.fullmatch(r"[\w.*/-]+", token) and ("/" in token or token.endswith(SUFFIXES))
        if is_path and not re.search(r"\s", token):
            if not exists(root, files, token):
                faults.append(f"{doc}:{line_of(m.start())}: names `{token}`, which is no file or folder")
        elif re.fullmatch(r"--\w[\w-]*|\w+(::\w+)*(\(.*\))?", token):
            # A name of the code (Class::member, a function, a field, a command-line option).
            if identifiers is None:
                identifiers = code_identifiers(root, files)
            for part in re.sub(r"\(.*\)$", "", token).lstrip("-").split("::"):
                if part not in identifiers:
                    faults.append(f"{doc}:{line_of(m.start())}: names `{token}`; the code has no {part}")

    for module in sorted(glob.glob(os.path.join(root, "tools", "scene_*.py"))):
        base = os.path.basename(module)
        if base not in named and f"tools/{base}" not in named:
            faults.append(f"{doc}: does not name the scene generator's module tools/{base}")
    for entry in sorted(os.listdir(os.path.join(root, "engine"))):
        if os.path.isdir(os.path.join(root, "engine", entry)) and entry not in named and f"engine/{entry}" not in named:
            faults.append(f"{doc}: does not name the engine's folder engine/{entry}/")

    layers = []
    for number, line in enumerate(lines, 1):
        m = re.match(r"\s+(\d+)\. ((?:`\w+/`(?:, )?)+) —", line)
        if m:
            layers.append((number, re.findall(r"`(\w+)/`", m.group(2))))
    if [folders for _, folders in layers] != LAYERS:
        where = f":{layers[0][0]}" if layers else ""
        faults.append(f"{doc}{where}: lists the game's layers as {[f for _, f in layers]}; "
                      f"tests/check_layers.py has {LAYERS}")

    app = next((i for i, line in enumerate(lines) if line.startswith("- `app/`")), None)
    if app is None:
        faults.append(f"{doc}: has no item for `app/`")
    else:
        end = next((i for i in range(app + 1, len(lines)) if not lines[i].startswith("  ")), len(lines))
        item = " ".join(lines[app:end])
        for path in files:
            if path.startswith("app/") and path.endswith(SUFFIXES):
                for library in libraries_of(os.path.join(root, path)):
                    if library not in item:
                        faults.append(f"{doc}:{app + 1}: the item for app/ does not say it uses {library} "
                                      f"({path} includes it)")


def libraries_of(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"\s*#\s*include\s*<([^>]+)>", line)
            if m:
                for prefix, library in LIBRARIES.items():
                    if m.group(1).startswith(prefix):
                        yield library


def code_identifiers(root, files):
    words = set()
    for path in files:
        if path.endswith((".h", ".cpp", ".py", ".sh")) or (path.endswith(".json") and path.startswith("tools/")):
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                words.update(re.findall(r"\b[A-Za-z_][\w-]*\b", f.read()))
    return words


def check_player_contents(root, faults):
    header = "world/player.h"
    listed = []
    with open(os.path.join(root, header), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.startswith("//"):
                break
            if line.startswith("//   "):  # a row of the table: a part, then the files that hold it
                for path in re.findall(r"\b[a-z]+/[\w*]+\.(?:cpp|h)\b", line):
                    listed.append(path)
                    if not glob.glob(os.path.join(root, path)):
                        faults.append(f"{header}:{number}: the table of contents names {path}, which is no file")
    if not listed:
        faults.append(f"{header}: has no table of contents")
    for folder in GAME_PARTS:
        for path in sorted(glob.glob(os.path.join(root, folder, "*.cpp"))):
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            with open(path, encoding="utf-8") as f:
                m = re.search(r"^\S[^\n]*?\bplayer::(\w+)\s*\(", f.read(), re.M)
            if m and not any(fnmatch.fnmatch(rel, p) for p in listed):
                faults.append(f"{header}: the table of contents leaves out {rel}, which defines player::{m.group(1)}")


def check_indexes(root, files, faults):
    for path in files:
        if not path.endswith((".h", ".cpp")):
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        listed, banners, in_index = [], [], False
        for number, line in enumerate(lines, 1):
            stripped = line.strip()
            if stripped == "// Index of this file:":
                in_index = True
                continue
            m = re.match(r"//(\s+)\[SECTION\] (.+)$", stripped)
            if in_index and m:
                listed.append(m.group(2))
                continue
            in_index = False
            if m:
                banners.append((number, m.group(2)))
        if listed != [title for _, title in banners]:
            for i in range(max(len(listed), len(banners))):
                said = listed[i] if i < len(listed) else None
                number, title = banners[i] if i < len(banners) else (None, None)
                if said != title:
                    where = f"{path}:{number}" if number else path
                    faults.append(f"{where}: the index of this file lists {said!r} as section {i + 1}; "
                                  f"the banner there says {title!r}")
                    break
        if not listed and len(lines) > INDEXED_FROM and not path.startswith(INDEX_EXEMPT):
            faults.append(f"{path}: {len(lines)} lines and no \"Index of this file\" of its [SECTION] banners")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    root = sys.argv[1]
    doc = sys.argv[2] if len(sys.argv) == 3 else os.path.join(root, "docs", "architecture.md")
    faults = []
    check_doc(root, doc, faults)
    check_player_contents(root, faults)
    check_indexes(root, tracked(root), faults)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
