"""The puzzles' part of the game scene: the keypad safe in the back office with its panel, the
heater in the boiler room with its panel, the temperature panel with the small room it opens
and the room's cutscene camera, and the town computer with its console.

The safe's code, the temperature order and the console's store links are settings of the game
(puzzles/settings.h); the clues the console shows are written from that file, so that they
always give away the codes the game checks.

Called by make_scenes.py with the scene being built and a context:
  player  the field wiring of `player` (a dict of field name to object names)
  spots   the town's positions (scene_town.Town)
"""
import pathlib
import re

from scene_story import move_into, set_rect

ROOT = pathlib.Path(__file__).resolve().parent.parent
SETTINGS = ROOT / "puzzles" / "settings.h"

PLAYER = "player"
PANEL = [340, 90, 600, 540]        # where the three machine panels stand on the screen
PANEL_COLOR = [0.1, 0.1, 0.15, 0.95]
KEY_COLOR = [0.25, 0.3, 0.45, 0.95]


# --------------------------------------------------------------------------------------------
# The settings

def read_settings(path=SETTINGS):
    """The puzzles' settings as the game has them: the safe's code, the temperature order, the
    store's address and the five other games as (title, package)."""
    source = path.read_text()

    def value(name):
        m = re.search(r'constexpr std::string_view %s = "([^"]*)";' % name, source)
        if not m:
            raise SystemExit(f"{path.name}: no setting {name}")
        return m.group(1)

    games_block = source[source.index("kOtherGames[]"):]
    games_block = games_block[:games_block.index("};")]
    games = re.findall(r'\{"((?:[^"\\]|\\.)*)", "([^"]*)"\}', games_block)
    settings = dict(safe_code=value("kSafeCode"), order=value("kTemperatureOrder"),
                    store=value("kStoreAddress"), games=games)
    code, order = settings["safe_code"], settings["order"]
    if len(code) != 4 or not code.isdigit():
        raise SystemExit(f"{path.name}: kSafeCode must be four digits, not {code!r}")
    if len(order) != 3 or len(set(order)) != 3 or not set(order) <= set("1234"):
        raise SystemExit(f"{path.name}: kTemperatureOrder must be three different digits of 1 to 4, not {order!r}")
    if len(games) != 5:
        raise SystemExit(f"{path.name}: kOtherGames must name five games, found {len(games)}")
    return settings


# --------------------------------------------------------------------------------------------
# Small helpers

def button(handler, label, arg=None):
    b = {"type": "Button", "target": PLAYER, "script": "player", "handler": handler, "label": label}
    if arg is not None:
        b["arg"] = arg
    return b


def rect(x, y, w, h, color=None, blocks=None):
    r = {"type": "UiRect", "rect": [x, y, w, h]}
    if color is not None:
        r["color"] = color
    if blocks is not None:
        r["blocks"] = blocks
    return r


def text(words, size=None):
    t = {"type": "Text", "text": words}
    if size is not None:
        t["size"] = size
    return t


def control(name, x, y, w, h, handler, label, arg=None, size=None, active=True):
    o = {"name": name, "components": [rect(x, y, w, h, KEY_COLOR), text(label, size), button(handler, label, arg)]}
    if not active:
        o["active"] = False
    return o


def label(name, x, y, w, h, words, size=None, color=None, active=True):
    o = {"name": name, "components": [rect(x, y, w, h, color), text(words, size)]}
    if not active:
        o["active"] = False
    return o


def body(name, shape, size, position, material, label_=None, collider=False, active=True, rotation=None):
    comps = [{"type": "Renderer", "shape": shape, "size": size, "materials": [material]}]
    if label_:
        comps[0]["label"] = label_
    if collider:
        comps.append({"type": "BoxCollider", "size": size})
    o = {"name": name, "position": [round(v, 3) for v in position], "components": comps}
    if rotation:
        o["rotation"] = rotation
    if not active:
        o["active"] = False
    return o


def reshape(scene, name, position=None, active=None, components=(), rotation=None):
    """Gives an object that the generator made bare its place, state and components."""
    o = scene.find(name)
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        o["rotation"] = rotation
    if active is True:
        o.pop("active", None)
    elif active is False:
        o["active"] = False
    o.setdefault("components", []).extend(components)
    return o


def world_position(scene, name):
    return scene.find(name).get("position", [0, 0, 0])


def panel(scene, name):
    """A machine panel: it takes every touch that lands on it, so the town under it stays still."""
    set_rect(scene, name, PANEL, color=PANEL_COLOR, blocks=True)
    return scene.find(name)


def look_at(position, target):
    import math
    dx, dy, dz = (target[i] - position[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 3), round(yaw, 3), 0]


# --------------------------------------------------------------------------------------------
# The keypad safe: in the back office (the room of camera 31), beside its check zone

SAFE_ROOM = 31
SAFE_SPOT = (-4.4, -2)   # the safe against the room's west wall, facing east


def add_safe(scene, ctx):
    p, town = ctx["player"], ctx["spots"]
    objs = p["objs"]
    x, z = town.spot(SAFE_ROOM, SAFE_SPOT)
    safe = scene.add(body("safeBody", "box", [0.8, 1.2, 1.0], [x, 0.6, z], "safeSteel", label_="safe",
                          collider=True), scene.find("props"))
    # objs[12..16], placed on the safe (positions relative to it). The closed door carries the
    # safe's check zone: once the door is open the check is offered no more.
    door_at = [0.44, 0, 0]
    parts = {
        12: dict(position=door_at, active=True, shape="box", size=[0.06, 1.1, 0.9], material="door"),
        13: dict(position=[0.9, 0, 0.47], active=False, shape="box", size=[0.9, 1.1, 0.06], material="door"),
        14: dict(position=[0.48, 0, -0.36], active=True, shape="box", size=[0.06, 0.7, 0.08], material="metal"),
        15: dict(position=[0.36, -0.1, 0], active=False, shape="sphere", size=[0.3, 0.3, 0.3], material="piece"),
        16: dict(position=[0.48, 0.42, 0.3], active=True, shape="sphere", size=[0.1, 0.1, 0.1], material="lampRed"),
    }
    for index, part in parts.items():
        name = objs[index]
        move_into(scene, name, safe["name"])
        reshape(scene, name, position=part["position"], active=part["active"],
                components=[{"type": "Renderer", "shape": part["shape"], "size": part["size"],
                             "materials": [part["material"]]}])
    zone = world_position(scene, "colCh3")
    move_into(scene, "colCh3", objs[12])
    door_world = [x + door_at[0], 0.6 + door_at[1], z + door_at[2]]
    reshape(scene, "colCh3", position=[zone[i] - door_world[i] for i in range(3)])

    ui = panel(scene, p["safeboxUI"])
    ui.setdefault("children", [])
    scene.add(label("safeTitle", 440, 100, 400, 44, "The safe's keypad", size=26), ui)
    display = p["displayText"]
    set_rect(scene, display, [490, 150, 300, 64], color=[0.02, 0.08, 0.04, 1])
    scene.component(display, "Text")["size"] = 34
    # Keys 1 to 9 in rows of three, then 0 and the check button; each key passes its digit.
    keys = [str(d) for d in range(1, 10)] + ["0"]
    for i, digit in enumerate(keys):
        row, col = (i // 3, i % 3) if digit != "0" else (3, 1)
        scene.add(control(f"safeKey{digit}", 490 + col * 110, 240 + row * 80, 80, 64, "OnNumberClicked", digit,
                          arg=digit, size=28), ui)
    scene.add(control("safeCheck", 710, 480, 80, 64, "OnCheckButtonClicked", "Check"), ui)
    scene.add(label("safeHint", 390, 560, 500, 50, "Type the code, then Check."), ui)


# --------------------------------------------------------------------------------------------
# The heater: in the boiler room (the room of camera 32), beside its check zone

HEATER_ROOM = 32
HEATER_SPOT = (4.4, -2)   # against the room's east wall, facing west
HEATER_CONTROLS = [("btnVal1", "Valve 1"), ("btnVal2", "Valve 2"), ("btnVal3", "Valve 3"),
                   ("btnVal4", "Switch 4"), ("btnVal5", "Switch 5")]


def add_heater(scene, ctx):
    p, town = ctx["player"], ctx["spots"]
    x, z = town.spot(HEATER_ROOM, HEATER_SPOT)
    heater = scene.add(body("heaterBody", "box", [0.8, 1.6, 1.4], [x, 0.8, z], "metal", label_="heater",
                            collider=True), scene.find("props"))
    # The three valves are wheels on its front, each turned by its animator.
    for i, valve in enumerate((p["animVal1"], p["animVal2"], p["animVal3"])):
        move_into(scene, valve, heater["name"])
        reshape(scene, valve, position=[-0.46, 0.2, -0.45 + i * 0.45],
                components=[{"type": "Renderer", "shape": "sphere", "size": [0.22, 0.22, 0.22],
                             "materials": ["lampRed"]}])

    ui = panel(scene, p["heaterUI"])
    scene.add(label("heaterTitle", 440, 100, 400, 44, "The heater", size=26), ui)
    scene.add(label("heatLabel", 400, 160, 150, 60, "Heat", size=26), ui)
    heat = p["heatText"]
    set_rect(scene, heat, [560, 155, 180, 70], color=[0.08, 0.02, 0.02, 1])
    scene.component(heat, "Text")["size"] = 40
    for i, (handler, words) in enumerate(HEATER_CONTROLS[:3]):
        scene.add(control(f"heaterValve{i + 1}", 400 + i * 170, 250, 140, 70, handler, words, size=24), ui)
    for i, (handler, words) in enumerate(HEATER_CONTROLS[3:]):
        x0 = 480 + i * 190
        scene.add(control(f"heaterSwitch{i + 4}", x0, 350, 140, 70, handler, words, size=24), ui)
        lamp = (p["lightOn1"], p["lightOn2"])[i]
        move_into(scene, lamp, ui["name"])
        reshape(scene, lamp, components=[rect(x0 + 55, 425, 30, 20, [0.2, 1.0, 0.3, 1])])
    cover = p["coverHM"]
    move_into(scene, cover, ui["name"])
    reshape(scene, cover, components=[rect(390, 460, 500, 56, [0.1, 0.35, 0.15, 1]),
                                      text("The heater hums evenly now: it is fixed.")])
    scene.add(label("heaterHint", 390, 560, 500, 50, "The dial should stand at 37."), ui)


# --------------------------------------------------------------------------------------------
# The temperature panel and its small room, on the street of camera zone "col26"

TEMP_BLOCK = "col26"
TEMP_ROOM = (-1.0, 2.5)     # the room's centre, from the block's centre
TEMP_ROOM_SIZE = 4.0
TEMP_WALL_HEIGHT = 2.4
# Which lamp stands above which button: the panel's wiring lights tmplight3 for button 1,
# tmplight4 for 2, tmplight2 for 3 and tmplight1 for 4.
TEMP_LAMP_OVER_BUTTON = {1: "tmplight3", 2: "tmplight4", 3: "tmplight2", 4: "tmplight1"}


def add_temperature(scene, ctx):
    p, town = ctx["player"], ctx["spots"]
    cx, cz = town.spot(TEMP_BLOCK, TEMP_ROOM)
    half = TEMP_ROOM_SIZE / 2
    room = scene.add({"name": "tempRoom", "position": [cx, 0, cz]}, scene.find("town"))
    # Three whole walls, and the east wall in two parts around the door (which has a collider
    # of its own: nobody walks in, the cutscene looks in).
    door_width = 1.2
    door_z = -0.9
    north_len = half - (door_z + door_width / 2)
    south_len = (door_z - door_width / 2) + half
    walls = [
        ("tempRoomWallN", [0, 0, half], [TEMP_ROOM_SIZE, TEMP_WALL_HEIGHT, 0.2]),
        ("tempRoomWallS", [0, 0, -half], [TEMP_ROOM_SIZE, TEMP_WALL_HEIGHT, 0.2]),
        ("tempRoomWallW", [-half, 0, 0], [0.2, TEMP_WALL_HEIGHT, TEMP_ROOM_SIZE]),
        ("tempRoomWallE1", [half, 0, half - north_len / 2], [0.2, TEMP_WALL_HEIGHT, north_len]),
        ("tempRoomWallE2", [half, 0, -half + south_len / 2], [0.2, TEMP_WALL_HEIGHT, south_len]),
    ]
    for name, (wx, _, wz), size in walls:
        scene.add(body(name, "box", size, [wx, TEMP_WALL_HEIGHT / 2, wz], "wall", collider=True), room)
    scene.add(body("tempRoomRoof", "box", [TEMP_ROOM_SIZE + 0.2, 0.1, TEMP_ROOM_SIZE + 0.2],
                   [0, TEMP_WALL_HEIGHT + 0.05, 0], "wall"), room)
    door = p["AnimTempDor"]
    move_into(scene, door, room["name"])
    reshape(scene, door, position=[half, 1.1, door_z],
            components=[{"type": "Renderer", "shape": "box", "size": [0.12, 2.2, door_width], "materials": ["door"],
                         "label": "store room"},
                        {"type": "BoxCollider", "size": [0.12, 2.2, door_width]}])
    scene.add(body("tempPanelBox", "box", [0.08, 0.5, 0.4], [half + 0.14, 1.4, 0.6], "metal",
                   label_="temperature"), room)
    # The piece on a small table at the back, and the camera that watches it go.
    scene.add(body("tempRoomTable", "box", [0.8, 0.7, 0.8], [-1.1, 0.35, 0.6], "floor", collider=True), room)
    piece = p["lohObjTemp"]
    move_into(scene, piece, room["name"])
    reshape(scene, piece, position=[-1.1, 0.85, 0.6], active=True,
            components=[{"type": "Renderer", "shape": "sphere", "size": [0.3, 0.3, 0.3], "materials": ["piece"]}])
    cam = p["demoTempCam"]
    move_into(scene, cam, room["name"])
    cam_at = [half - 0.4, 1.9, -1.5]
    reshape(scene, cam, position=cam_at, rotation=look_at(cam_at, [-1.1, 0.85, 0.6]),
            components=[{"type": "Camera", "main": False, "depth": 2, "fov": 70}])

    ui = panel(scene, p["tempUI"])
    scene.add(label("tempTitle", 440, 100, 400, 44, "Temperature panel", size=26), ui)
    for n in range(1, 5):
        x0 = 410 + (n - 1) * 120
        scene.add(label(f"tempSocket{n}", x0 + 30, 190, 40, 40, "", color=[0.05, 0.05, 0.05, 1]), ui)
        lamp = TEMP_LAMP_OVER_BUTTON[n]
        move_into(scene, p[lamp], ui["name"])
        reshape(scene, p[lamp], components=[rect(x0 + 30, 190, 40, 40, [1.0, 0.85, 0.2, 1])])
        scene.add(control(f"tempKey{n}", x0, 250, 100, 90, f"btnTmp{n}", str(n), size=34), ui)
    scene.add(control("tempConfirm", 540, 390, 200, 70, "btnTmp5", "OK", size=28), ui)
    scene.add(label("tempHint", 390, 560, 500, 50, "Three of the buttons, in the right order, then OK."), ui)


# --------------------------------------------------------------------------------------------
# The town computer and its console, in the room of camera 33

CONSOLE_ROOM = 33
CONSOLE_SPOT = (-4.4, -2)
CONSOLE = [200, 60, 880, 600]
PAGE = [230, 190, 820, 440]
TABS = ["Home", "News", "Mail", "Boiler room", "Help", "More games"]


def spaced(digits, between):
    return between.join(digits)


def console_pages(settings):
    code = spaced(settings["safe_code"], " ")
    order = spaced(settings["order"], ", then ")
    return [
        "QUENLART town terminal\n\n"
        "Good day. Choose a page along the top.\n"
        "When you are done, press Close at the top right.",

        "Town news\n\n"
        "Seven pieces that belong to this town are still missing.\n"
        "The people here each know a little about where one of them went:\n"
        "talk to them, and look closely at what they talk about.\n\n"
        "The café stays open late. The cinema shows its film every evening.",

        "Mail - from Dudi, to Dudi\n\n"
        "A note to myself, because I keep forgetting it:\n"
        f"the code of the safe in the back office is  {code}.\n\n"
        "Delete this mail after reading. (I never do.)",

        "Boiler room - maintenance notes\n\n"
        "Temperature panel beside the small store room on the west street:\n"
        f"press {order}, then OK. Any other order and the panel starts over.\n\n"
        "The old heater: keep its dial at 37. Too much and it rattles.",

        "How to get around\n\n"
        "Tap the ground to walk there; tap a person to go and talk.\n"
        "Buttons appear where there is something to do: Door, Look, Check, Take.\n"
        "The Bag holds what you carry and counts the pieces; the Map marks where they were found.",

        "More games by the makers of Seven Pieces\n"
        "(a button opens its page in the store)",
    ]


def add_console(scene, ctx, settings):
    p, town = ctx["player"], ctx["spots"]
    x, z = town.spot(CONSOLE_ROOM, CONSOLE_SPOT)
    desk = scene.add(body("consoleDesk", "box", [0.9, 0.8, 1.6], [x, 0.4, z], "floor", collider=True),
                     scene.find("props"))
    scene.add(body("consoleScreen", "box", [0.1, 0.6, 0.9], [-0.2, 0.75, 0], "metal", label_="computer"), desk)

    root = p["quenlartCons"]
    set_rect(scene, root, CONSOLE, color=[0.05, 0.08, 0.2, 0.97], blocks=True)
    scene.add(label("consoleTitle", 230, 70, 500, 40, "QUENLART", size=24), scene.find(root))
    scene.add(control("consoleClose", 960, 70, 100, 40, "BtnExitOScons", "Close"), scene.find(root))
    width = 820 / len(TABS)
    for i, words in enumerate(TABS):
        scene.add(control(f"consoleTab{i + 1}", round(230 + i * width), 125, round(width) - 8, 50, f"btnP{i + 1}",
                          words), scene.find(root))
    pages = console_pages(settings)
    for i, words in enumerate(pages):
        page = p[f"osPage{i + 1}"]
        move_into(scene, page, root)
        px, py, pw, ph = PAGE
        if i == len(pages) - 1:
            # The last page: a heading over the five links.
            set_rect(scene, page, PAGE, color=[0.08, 0.12, 0.28, 1])
            scene.add(label("consoleGamesHeading", px, py + 10, pw, 70, words), scene.find(page))
            for g, (title, _) in enumerate(settings["games"]):
                scene.add(control(f"consoleGame{g + 1}", px + 160, py + 100 + g * 64, pw - 320, 52,
                                  f"BtnPromo{g + 1}", title), scene.find(page))
        else:
            set_rect(scene, page, PAGE, color=[0.08, 0.12, 0.28, 1])
            scene.find(page)["components"].append(text(words))
        # The first page is the one the console opens on the first time.
        reshape(scene, page, active=(i == 0))


# --------------------------------------------------------------------------------------------

def add_puzzles(scene, ctx):
    settings = read_settings()
    scene.material("safeSteel", [0.3, 0.32, 0.36])
    scene.material("metal", [0.55, 0.56, 0.6])
    scene.material("piece", [0.95, 0.78, 0.2])
    scene.material("lampRed", [0.85, 0.12, 0.1])
    add_safe(scene, ctx)
    add_heater(scene, ctx)
    add_temperature(scene, ctx)
    add_console(scene, ctx, settings)
