"""The story's part of the game scene: the conversation cameras placed at each townsperson, the
voice lines with their lengths and captions, the map with what lies in it, and the save notice.

make_scenes.py calls each builder where its objects belong in the scene; a builder makes its
objects complete, under the parent it is given, and returns their names for the wiring.
"""
import json
import math
import os

import scene_map
from scene_build import button, camera, comp, control, least, obj, rect, rounded, rows_for, sound, text
from scene_texts import words

# Conversation cameras by townsperson: tappable object, the stand point the character talks
# from (index of player.Standpoints), the partner camera and the player camera (indices of
# player.talkCams). The partner camera looks at the townsperson over the character's shoulder,
# the player camera at the character over the townsperson's shoulder.
TALK_CAMERAS = [
    ("Lbig", 0, 0, 1),
    ("Pman", 1, 2, 3),
    ("vadi", 4, 4, 5),
    ("ham", 5, 6, 7),
    ("nazm", 7, 8, 9),
    ("fre", 9, 10, 11),
    ("dudi", 10, 12, 13),
    ("sim", 11, 15, 16),
    ("doc", 13, 17, 18),
    ("naser", 14, 19, 20),
]
DUDI_OUT_OF_SIGHT_CAMERA = 14  # dudi's lines in the talk at door 12
HOTEL = ("hotelM", 18, 21)     # the hotel remark: one camera, on the character

# The line script: every voice line's speaker and words, and the other words the game says.
SCRIPT_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lines.json")
# Fields of `player` whose voice lines the script gives: the arrays, then the single lines, each
# wired to a field of its own (the medical room's patient, the massage room's masseur).
VOICE_ARRAYS = ["auT", "auLb", "auPm", "auLv", "auLa", "auLn", "auMa", "auLd", "auLc", "auDc", "auN"]
SINGLE_LINES = ["auBm0", "auMg"]
LINE_LENGTH = 2.0  # seconds, the shortest clip of a line that no table below times


def load_script(path=SCRIPT_FILE):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


DIGIT_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


def with_clues(text):
    """The line with its clues filled in from the puzzles' settings, so that a line that gives a
    code away always gives the one the game checks: {safe_code} becomes the keypad safe's code,
    its digits spoken one by one ("two, seven, three, nine")."""
    if "{safe_code}" in text:
        import scene_puzzles  # only here: the puzzles' module reads the game's settings file
        code = scene_puzzles.read_settings()["safe_code"]
        spoken = ", ".join(DIGIT_WORDS[int(d)] for d in code)
        text = text.replace("{safe_code}", spoken)
        if text.startswith(spoken):
            text = spoken[0].upper() + text[1:]
    return text


def script_line(script, field, index, where=SCRIPT_FILE):
    """(speaker, text) of line `index` of `field` in the script, its clues filled in; a clear
    error if it is missing."""
    entry = script.get("voice", {}).get(field)
    if entry is None:
        raise SystemExit(f"{where}: voice.{field}: no such entry (speaker and lines)")
    text = entry.get("lines", {}).get(str(index))
    if not text:
        raise SystemExit(f"{where}: voice.{field}.lines[{index}]: no text")
    return entry["speaker"], with_clues(text)


def caption(script, field, index):
    """The caption the game shows while the line plays, "Speaker: text" (the voices read the
    speaker as the words before the first ": ")."""
    speaker, text = script_line(script, field, index)
    return f"{speaker}: {text}"


def speaker_color(script, field):
    """The colour the captions give the speaker of `field`'s lines (rgb, opaque)."""
    speaker = script["voice"][field]["speaker"]
    rgb = script.get("speakers", {}).get(speaker)
    if rgb is None:
        raise SystemExit(f"{SCRIPT_FILE}: speakers.{speaker}: no colour (voice.{field}.speaker)")
    return list(rgb) + [1.0]


def fitted_length(script, text):
    """The clip length of a line that no conversation step times: long enough to read it."""
    count = len(text.split())
    per_second = script["reading_speed"]["words_per_second"]
    return max(LINE_LENGTH, math.ceil(2 * count / per_second) / 2)


# How long each voice line of the conversations lasts: the longest wait that follows it in a
# conversation, so that a line is never cut off by the next one. Lines without a wait after
# them (the last words of a conversation) and lines of cutscenes keep the default length.
LINE_LENGTHS = {
    "auT": {0: 1.5, 2: 3.5, 3: 21.3, 4: 11.8, 7: 5.5, 11: 11.5, 15: 23, 16: 4.8, 17: 6.1, 18: 6.1, 19: 3,
            21: 5.2, 22: 9.3, 23: 3.5, 24: 6.5, 29: 5.1, 30: 5.4, 31: 4.2, 32: 3, 33: 3, 34: 5.3, 35: 7.7,
            36: 3.3, 37: 6.4, 38: 2.5, 39: 4, 40: 4, 42: 3.2, 43: 2, 45: 4, 46: 3.5, 47: 14.5, 48: 6.5,
            51: 1.3, 57: 10.7, 73: 4.2, 90: 8},
    "auLb": {0: 6.1, 1: 4.8, 2: 23.5, 3: 5.3},
    "auPm": {0: 2, 1: 20, 2: 7.3, 3: 8.17},
    "auLv": {1: 10.7, 2: 15.2, 3: 18.3, 4: 9.5},
    "auLa": {0: 4, 3: 12.8, 4: 14, 5: 3},
    "auLn": {0: 3, 1: 41.9, 2: 11.2},
    "auMa": {0: 3.2, 1: 5.1},
    "auLd": {0: 2, 1: 4, 2: 4, 3: 4, 4: 8.2, 5: 19.9},
    "auLc": {0: 1.5, 1: 25.7, 2: 5.5},
    "auDc": {1: 6, 2: 15.6, 3: 4, 4: 1.2},
    "auN": {0: 9.3, 1: 5.6, 2: 6.3, 3: 3},
}

PLAYER = "player"

EYE = 1.7   # camera height over the ground
HEAD = 1.6  # height of the face a camera looks at


# --------------------------------------------------------------------------------------------
# Camera placement

def aimed(position, target):
    """Position and rotation of a camera at `position` whose forward (+z) points at `target`."""
    dx, dy, dz = (target[i] - position[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return dict(position=position, rotation=[round(pitch, 3), round(yaw, 3), 0])


def across(stand, person):
    """Unit vector on the ground from the stand point toward the townsperson, and its right."""
    dx, dz = person[0] - stand[0], person[2] - stand[2]
    n = math.hypot(dx, dz)
    d = (dx / n, dz / n) if n > 1e-6 else (0.0, 1.0)
    return d, (d[1], -d[0])


def at(p, d, side, back, right, height):
    """A point `back` behind p along d, `right` to the side, at `height`."""
    return [p[0] - d[0] * back + side[0] * right, height, p[2] - d[1] * back + side[1] * right]


def talk_camera_poses(people, stand_points):
    """Where each conversation camera stands and looks, by index of player.talkCams."""
    poses = {}
    for person, stand, partner_cam, player_cam in TALK_CAMERAS:
        t, s = rounded(people[person]), rounded(stand_points[stand])
        d, side = across(s, t)
        face_t = [t[0], t[1] + HEAD, t[2]]
        face_s = [s[0], s[1] + HEAD, s[2]]
        # Over the character's shoulder at the townsperson; over the townsperson's at the character.
        # Far enough back and aside that the near shoulder stays at the edge of the picture.
        poses[partner_cam] = aimed(at(s, d, side, 2.0, 1.8, s[1] + EYE + 0.3), face_t)
        poses[player_cam] = aimed(at(t, (-d[0], -d[1]), (-side[0], -side[1]), 2.0, 1.8, t[1] + EYE + 0.3), face_s)
        if person == "dudi":
            # dudi alone, seen from the front: the talk at door 12 happens out of the character's sight.
            poses[DUDI_OUT_OF_SIGHT_CAMERA] = aimed(at(t, (-d[0], -d[1]), side, 1.4, 0.0, t[1] + EYE), face_t)
    person, stand, cam = HOTEL
    t, s = rounded(people[person]), rounded(stand_points[stand])
    d, side = across(s, t)
    poses[cam] = aimed(at(s, d, side, 0.6, 2.2, s[1] + 1.9), [s[0], s[1] + 1.4, s[2]])
    return poses


# --------------------------------------------------------------------------------------------
# The builders

def add_talk_cameras(s, parent, people, stand_points):
    """The conversation cameras (player.talkCams), off until a conversation turns them on; the
    ones no conversation uses yet wait at a default place."""
    poses = talk_camera_poses(people, stand_points)
    names = []
    for i in range(least("player", "talkCams")):
        pose = poses.get(i, dict(position=[0, 3, -6], rotation=[15, 0, 0]))
        names.append(s.add(obj(f"talkCam{i}", camera(main=False, depth=2), **pose, active=False), parent)["name"])
    return names


def add_voice_lines(s, parent, timed=None):
    """Every voice line: the arrays of VOICE_ARRAYS, then the single lines, captioned from the line
    script. `timed` gives the length of some lines: (array, index) or a single line's field ->
    seconds; the others last as LINE_LENGTHS says, or long enough to read. Returns the names by field."""
    timed = timed or {}
    script = load_script()
    lines = {}
    for array in VOICE_ARRAYS:
        lengths = LINE_LENGTHS.get(array, {})
        lines[array] = []
        for i in range(least("player", array)):
            name = f"{array}{i}"
            text = caption(script, array, i)
            length = timed.get((array, i), lengths.get(i)) or fitted_length(script, script_line(script, array, i)[1])
            s.add(obj(name, sound(name, length, kind="voice", caption=text,
                                  caption_color=speaker_color(script, array))), parent)
            lines[array].append(name)
    for field in SINGLE_LINES:
        text = caption(script, field, 0)
        length = timed.get(field) or fitted_length(script, script_line(script, field, 0)[1])
        s.add(obj(field, sound(field, length, kind="voice", caption=text,
                              caption_color=speaker_color(script, field))), parent)
        lines[field] = field
    return lines


def add_map(s, ui, town):
    """The map over most of the screen: the town's picture, the info points (who is where), the piece marks
    where each piece is found and the pin where the character stands; and the map's button. The
    first meeting opens the map and the bag at once. Returns the names by field of `player`."""
    names = {}
    x, y, w, h = scene_map.PANEL
    map_ = s.add(obj("map", rect(x, y, w, h, color=[0.12, 0.14, 0.12, 0.97]), active=False), ui)
    s.add(obj("mapTitle", rect(x, y, w - 70, 44), text(words("map_title"))), map_)
    s.add(obj("mapPicture", rect(*scene_map.PICTURE, image=scene_map.MAP_PICTURE)), map_)
    s.add(obj("mapInfoPoints", rect(*scene_map.PICTURE, image=scene_map.PLACES_PICTURE), active=False), map_)
    area_list = scene_map.areas(town)
    spots = scene_map.piece_spots(town)
    size = scene_map.MARK_SIZE
    names["tikmap"] = []
    for i in range(least("player", "tikmap")):
        mx, my = scene_map.to_map(area_list, *spots[i])
        names["tikmap"].append(s.add(obj(f"tikmap{i}", rect(round(mx - size / 2, 1), round(my - size / 2, 1), size, size,
                                                           image=scene_map.PIECE_PICTURE), active=False), map_)["name"])
    # The character's pin, one for each way it may face; the game shows the one it faces.
    pin = scene_map.PIN_SIZE
    names["mapHeadings"] = [
        s.add(obj(f"mapYou_{heading}", rect(0, 0, pin, pin, image=scene_map.pin_picture(heading)),
                  comp("MapPin", follow="player", areas=area_list), active=heading == "n"), map_)["name"]
        for heading in rows_for(dict(enumerate(scene_map.HEADINGS)), least(PLAYER, "mapHeadings"),
                                "scene_map.HEADINGS")]
    s.add(control("btnMapClose", x + w - 60, y + 6, 50, 44, PLAYER, "player", "Btn_MapClose", "X"), map_)
    s.add(obj("mapbtn", rect(20, 590, 110, 56, color=[0.2, 0.2, 0.2, 0.8]), text("Map"),
              button(PLAYER, "player", "Btn_MapOpen", "Map"), active=False), ui)
    names.update(map="map", mapbtn="mapbtn", mapInfoPoints="mapInfoPoints")
    return names


def add_save_notice(s, ui):
    """The notice shown for a moment after the story is saved (the captions keep clear of it)."""
    return s.add(obj("daveLog", rect(520, 652, 240, 48, color=[0.1, 0.3, 0.15, 0.9], notice=True),
                     text(words("save_notice")),
                     active=False), ui)["name"]
