"""The story's part of the game scene: conversation cameras placed at each townsperson, voice
lines with their lengths and captions, the save notice, the bag and the map, and the menu's
controls.

Called by make_scenes.py with the scene being built and a context:
  townsfolk  rows (class, tappable name, position, colour)
  panels     the menu's panel table (object names by index of main.objM)
  player     the field wiring of `player` (a dict; change entries to rewire)
  ui         the name of the root object of the on-screen controls
"""
import math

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

# Who speaks each array of lines (the captions name them).
SPEAKERS = dict(auT="You", auLb="Lbig", auPm="Pman", auLv="Vadi", auLa="Ham", auLn="Nazm", auMa="Fre",
                auLd="Dudi", auLc="Sim", auDc="Doc", auN="Naser")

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

MENU = "menuController"
PLAYER = "player"

EYE = 1.7   # camera height over the ground
HEAD = 1.6  # height of the face a camera looks at


# --------------------------------------------------------------------------------------------
# Small helpers

def button(target, script, handler, label):
    return {"type": "Button", "target": target, "script": script, "handler": handler, "label": label}


def control(name, x, y, w, h, target, script, handler, label):
    return {"name": name, "components": [
        {"type": "UiRect", "rect": [x, y, w, h], "color": [0.25, 0.3, 0.45, 0.95]},
        {"type": "Text", "text": label},
        button(target, script, handler, label),
    ]}


def set_text(scene, name, words):
    scene.component(name, "Text")["text"] = words


def set_rect(scene, name, rect, **extra):
    r = scene.component(name, "UiRect")
    r["rect"] = rect
    r.update(extra)


def parent_list(scene, name):
    """The list of objects that holds `name` (the roots, or its parent's children)."""
    def walk(objs):
        for o in objs:
            if o["name"] == name:
                return objs
            found = walk(o.get("children", []))
            if found is not None:
                return found
        return None
    found = walk(scene.roots)
    if found is None:
        raise SystemExit(f"no object named {name}")
    return found


def move_into(scene, name, parent):
    """Makes object `name` a child of object `parent` (shown and hidden with it)."""
    holder = parent_list(scene, name)
    o = next(x for x in holder if x["name"] == name)
    holder.remove(o)
    scene.find(parent).setdefault("children", []).append(o)


def place(scene, name, position, target):
    """Puts camera `name` at `position`, turned so that its forward (+z) points at `target`."""
    dx, dy, dz = (target[i] - position[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    o = scene.find(name)
    o["position"] = [round(v, 3) for v in position]
    o["rotation"] = [round(pitch, 3), round(yaw, 3), 0]


def position(scene, name):
    return list(scene.find(name).get("position", [0, 0, 0]))


def across(stand, person):
    """Unit vector on the ground from the stand point toward the townsperson, and its right."""
    dx, dz = person[0] - stand[0], person[2] - stand[2]
    n = math.hypot(dx, dz)
    d = (dx / n, dz / n) if n > 1e-6 else (0.0, 1.0)
    return d, (d[1], -d[0])


def at(p, d, side, back, right, height):
    """A point `back` behind p along d, `right` to the side, at `height`."""
    return [p[0] - d[0] * back + side[0] * right, height, p[2] - d[1] * back + side[1] * right]


# --------------------------------------------------------------------------------------------
# The parts

def add_cameras(scene, ctx):
    cams = ctx["player"]["talkCams"]
    stands = ctx["player"]["Standpoints"]
    for person, stand, partner_cam, player_cam in TALK_CAMERAS:
        t, s = position(scene, person), position(scene, stands[stand])
        d, side = across(s, t)
        face_t = [t[0], t[1] + HEAD, t[2]]
        face_s = [s[0], s[1] + HEAD, s[2]]
        # Over the character's shoulder at the townsperson; over the townsperson's at the character.
        # Far enough back and aside that the near shoulder stays at the edge of the picture.
        place(scene, cams[partner_cam], at(s, d, side, 2.0, 1.8, s[1] + EYE + 0.3), face_t)
        place(scene, cams[player_cam], at(t, (-d[0], -d[1]), (-side[0], -side[1]), 2.0, 1.8, t[1] + EYE + 0.3), face_s)
        if person == "dudi":
            # dudi alone, seen from the front: the talk at door 12 happens out of the character's sight.
            place(scene, cams[DUDI_OUT_OF_SIGHT_CAMERA], at(t, (-d[0], -d[1]), side, 1.4, 0.0, t[1] + EYE), face_t)
    person, stand, cam = HOTEL
    t, s = position(scene, person), position(scene, stands[stand])
    d, side = across(s, t)
    place(scene, cams[cam], at(s, d, side, 0.6, 2.2, s[1] + 1.9), [s[0], s[1] + 1.4, s[2]])


def add_lines(scene, ctx):
    for array, speaker in SPEAKERS.items():
        lengths = LINE_LENGTHS.get(array, {})
        for i, name in enumerate(ctx["player"][array]):
            src = scene.component(name, "AudioSource")
            src["caption"] = f"{speaker}: line {i}"
            if i in lengths:
                src["length"] = lengths[i]


def add_save_notice(scene, ctx):
    notice = ctx["player"]["daveLog"]
    set_rect(scene, notice, [520, 652, 240, 48], color=[0.1, 0.3, 0.15, 0.9])
    scene.find(notice)["components"].append({"type": "Text", "text": "Story saved"})


def add_bag_and_map(scene, ctx):
    p = ctx["player"]
    bag, bag_button, map_, map_button = p["bag"], p["btnBag"], p["map"], p["mapbtn"]
    # The bag on the left, the map on the right: the first meeting opens both at once.
    set_rect(scene, bag, [40, 110, 580, 470])
    scene.find(bag)["components"].append({"type": "Text", "text": "Bag"})
    set_rect(scene, map_, [660, 110, 580, 470], color=[0.15, 0.2, 0.15, 0.95])
    scene.find(map_)["components"].append({"type": "Text", "text": "Town map"})
    # The bag's icons lie in the bag, the piece marks and the info points on the map.
    for i, name in enumerate(("icoLoh", "icoGear", "icoFuse", "icoKnife", "icoCloth", "icoButton", "icoOil",
                              "icoGoz", "icoCar", "icoGushi")):
        icon = p[name]
        move_into(scene, icon, bag)
        set_rect(scene, icon, [70 + (i % 5) * 106, 180 + (i // 5) * 110, 90, 90])
    for i, mark in enumerate(p["tikmap"]):
        move_into(scene, mark, map_)
        set_rect(scene, mark, [700 + i * 74, 200, 28, 28])
    info = p["mapInfoPoints"]
    move_into(scene, info, map_)
    set_rect(scene, info, [690, 400, 520, 150], color=[0.3, 0.35, 0.2, 0.9])
    scene.find(info)["components"].append({"type": "Text", "text": "Places to visit"})
    # Open and close.
    scene.find(bag_button)["components"].append(button(PLAYER, "player", "Btn_BagOpen", "Bag"))
    scene.add(control("btnBagClose", 560, 120, 50, 44, PLAYER, "player", "Btn_BagClose", "X"), scene.find(bag))
    set_rect(scene, map_button, [20, 590, 110, 56], color=[0.2, 0.2, 0.2, 0.8])
    scene.find(map_button)["components"] += [{"type": "Text", "text": "Map"},
                                             button(PLAYER, "player", "Btn_MapOpen", "Map")]
    scene.add(control("btnMapClose", 1180, 120, 50, 44, PLAYER, "player", "Btn_MapClose", "X"), scene.find(map_))


def add_menu(scene, ctx):
    panels = ctx["panels"]
    main_menu, confirm, story, notice = panels[0], panels[3], panels[13], panels[18]
    set_text(scene, main_menu, "")  # the title is the menu element above the buttons
    scene.add(control("btnContinue", 540, 330, 200, 60, MENU, "main", "BTNcontinueGame", "Continue"),
              scene.find(main_menu))
    scene.add(control("btnNewGame", 540, 410, 200, 60, MENU, "main", "BTNallarmNewGame", "New game"),
              scene.find(main_menu))
    # The confirmation takes the touches that land on it, so the menu under it waits for an answer.
    set_rect(scene, confirm, [390, 200, 500, 320], blocks=True)
    set_text(scene, confirm, "Start a new story? The saved story will be lost.")
    scene.add(control("btnConfirmNewGame", 420, 430, 200, 60, MENU, "main", "BTNstartNewGame", "New story"),
              scene.find(confirm))
    scene.add(control("btnCancelNewGame", 660, 430, 200, 60, MENU, "main", "BTNcanselNewGame", "Cancel"),
              scene.find(confirm))
    set_text(scene, story, "Long ago, seven pieces were lost in this town...")
    scene.add(control("btnSkipStory", 1090, 640, 160, 56, MENU, "main", "BtnSkipstv", "Skip"), scene.find(story))
    set_text(scene, notice, "There is no saved story yet: start a New game.")


def add_story(scene, ctx):
    add_cameras(scene, ctx)
    add_lines(scene, ctx)
    add_save_notice(scene, ctx)
    add_bag_and_map(scene, ctx)
    add_menu(scene, ctx)
