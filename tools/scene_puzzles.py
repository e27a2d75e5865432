"""The puzzles' part of the game scene: the keypad safe in the back office with its panel, the
heater in the boiler room with its panel, the temperature panel with the small room it opens
and the room's cutscene camera, and the town computer with its console.

The safe's code, the temperature order and the console's store links are settings of the game
(puzzles/settings.h); the clues the console shows are written from that file, so that they
always give away the codes the game checks.

make_scenes.py calls add_world with the props' parent, the town's positions (scene_town.Town)
and the names of player.objs (this module makes objs[12] to objs[16], the safe's parts), and
add_panels with the root of the on-screen controls. Every object named in WORLD_OBJECTS and
PANELS is made here, once, complete, under its parent; the check zone "colCh3" hangs on the
safe's closed door, so scene_town leaves it to the safe.
"""
import math
import pathlib
import re

import scene_town
from scene_build import button, comp, obj, rect, text
from scene_texts import words as texts

ROOT = pathlib.Path(__file__).resolve().parent.parent
SETTINGS = ROOT / "puzzles" / "settings.h"

PLAYER = "player"
PANEL = [340, 90, 600, 540]        # where the three machine panels stand on the screen
PANEL_COLOR = [0.1, 0.1, 0.15, 0.95]
KEY_COLOR = [0.25, 0.3, 0.45, 0.95]

# objs[12] to objs[16]: the safe's closed door, open door, bolts, the piece's glow, red lamp.
SAFE_PARTS = range(12, 17)
# The check zone that the safe's closed door carries (scene_town does not make it).
SAFE_ZONE = "colCh3"
# The props of `player` that this module makes, each wired to the field of its name.
WORLD_OBJECTS = ["animVal1", "animVal2", "animVal3", "AnimTempDor", "lohObjTemp", "demoTempCam"]
# The panels of play that this module makes, each wired to the field of its name, with the
# objects inside them that are wired too.
PANELS = ["safeboxUI", "heaterUI", "tempUI", "quenlartCons"]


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
    games = re.findall(r'\{"([^"]*)", "([^"]*)"\}', games_block)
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

def key(name, x, y, w, h, handler, label, arg=None, size=None):
    """A button of a panel, bound to a handler of `player` (with the text it passes, if any)."""
    b = button(PLAYER, "player", handler, label)
    if arg is not None:
        b["arg"] = arg
    return obj(name, rect(x, y, w, h, color=KEY_COLOR), text(label, size), b)


def label(name, x, y, w, h, words, size=None, color=None, active=True):
    return obj(name, rect(x, y, w, h, color=color), text(words, size), active=active)


def solid(name, shape, size, position, material, label_=None, collider=False, active=True, rotation=None,
          extra=()):
    """A thing standing in the world: its look, and a box the character walks around."""
    comps = [comp("Renderer", shape=shape, size=size, materials=[material], label=label_)]
    if collider:
        comps.append(comp("BoxCollider", size=size))
    comps.extend(extra)
    return obj(name, *comps, position=position, rotation=rotation, active=active)


def look_at(position, target):
    dx, dy, dz = (target[i] - position[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 3), round(yaw, 3), 0]


def panel(s, ui, name):
    """A machine panel: it takes every touch that lands on it, so the town under it stays still."""
    return s.add(obj(name, rect(*PANEL, color=PANEL_COLOR, blocks=True), active=False), ui)


# --------------------------------------------------------------------------------------------
# The keypad safe: in the back office (the room of camera 31), beside its check zone

SAFE_ROOM = 31
SAFE_SPOT = (-4.4, -2)   # the safe against the room's west wall, facing east
# objs[12..16] on the safe (positions relative to it): shown at first, shape, size, material.
SAFE_LOOKS = {
    12: ([0.44, 0, 0], True, "box", [0.06, 1.1, 0.9], "door"),
    13: ([0.9, 0, 0.47], False, "box", [0.9, 1.1, 0.06], "door"),
    14: ([0.48, 0, -0.36], True, "box", [0.06, 0.7, 0.08], "metal"),
    15: ([0.36, -0.1, 0], False, "sphere", [0.3, 0.3, 0.3], "piece"),
    16: ([0.48, 0.42, 0.3], True, "sphere", [0.1, 0.1, 0.1], "lampRed"),
}


def add_safe(s, parent, town, objs):
    x, z = town.spot(SAFE_ROOM, SAFE_SPOT)
    safe = s.add(solid("safeBody", "box", [0.8, 1.2, 1.0], [x, 0.6, z], "safeSteel", label_="Safe",
                       collider=True), parent)
    for index in SAFE_PARTS:
        at, shown, shape, size, material = SAFE_LOOKS[index]
        part = s.add(solid(objs[index], shape, size, at, material, active=shown), safe)
        if index == 12:
            # The closed door carries the safe's check zone: once the door is open the check is
            # offered no more. The zone stands where the town's table puts it.
            zx, zz = town.spot(*town_spot(SAFE_ZONE))
            door = [x + at[0], 0.6 + at[1], z + at[2]]
            s.add(obj(SAFE_ZONE, comp("BoxCollider", size=[2, 2.2, 2], trigger=True),
                      position=[zx - door[0], 1.1 - door[1], zz - door[2]]), part)


def town_spot(zone):
    """Where the town's table puts a spot zone: its place and offset."""
    return next((place, offset) for name, place, offset in scene_town.SPOT_ZONES if name == zone)


def add_safe_panel(s, ui):
    p = panel(s, ui, "safeboxUI")
    s.add(label("safeTitle", 440, 100, 400, 44, "The safe's keypad", size=26), p)
    s.add(obj("displayText", rect(490, 150, 300, 64, color=[0.02, 0.08, 0.04, 1]), text("", size=34)), p)
    # Keys 1 to 9 in rows of three, then 0 and the check button; each key passes its digit.
    keys = [str(d) for d in range(1, 10)] + ["0"]
    for i, digit in enumerate(keys):
        row, col = (i // 3, i % 3) if digit != "0" else (3, 1)
        s.add(key(f"safeKey{digit}", 490 + col * 110, 240 + row * 80, 80, 64, "OnNumberClicked", digit,
                  arg=digit, size=28), p)
    s.add(key("safeCheck", 710, 480, 80, 64, "OnCheckButtonClicked", "Check"), p)
    s.add(label("safeHint", 390, 560, 500, 50, "Type the code, then Check."), p)
    return p["name"]


# --------------------------------------------------------------------------------------------
# The heater: in the boiler room (the room of camera 32), beside its check zone

HEATER_ROOM = 32
HEATER_SPOT = (4.4, -2)   # against the room's east wall, facing west
HEATER_CONTROLS = [("btnVal1", "Valve 1"), ("btnVal2", "Valve 2"), ("btnVal3", "Valve 3"),
                   ("btnVal4", "Switch 4"), ("btnVal5", "Switch 5")]


def add_heater(s, parent, town):
    x, z = town.spot(HEATER_ROOM, HEATER_SPOT)
    heater = s.add(solid("heaterBody", "box", [0.8, 1.6, 1.4], [x, 0.8, z], "metal", label_="Heater",
                         collider=True), parent)
    # The three valves are wheels on its front, each turned by its animator.
    for i, valve in enumerate(("animVal1", "animVal2", "animVal3")):
        s.add(solid(valve, "sphere", [0.22, 0.22, 0.22], [-0.46, 0.2, -0.45 + i * 0.45], "lampRed",
                    extra=[comp("Animator")]), heater)


def add_heater_panel(s, ui):
    p = panel(s, ui, "heaterUI")
    s.add(label("heaterTitle", 440, 100, 400, 44, "The heater", size=26), p)
    s.add(label("heatLabel", 400, 160, 150, 60, "Heat", size=26), p)
    s.add(obj("heatText", rect(560, 155, 180, 70, color=[0.08, 0.02, 0.02, 1]), text("", size=40)), p)
    for i, (handler, words) in enumerate(HEATER_CONTROLS[:3]):
        s.add(key(f"heaterValve{i + 1}", 400 + i * 170, 250, 140, 70, handler, words, size=24), p)
    for i, (handler, words) in enumerate(HEATER_CONTROLS[3:]):
        x0 = 480 + i * 190
        s.add(key(f"heaterSwitch{i + 4}", x0, 350, 140, 70, handler, words, size=24), p)
        # The switch's lamp, lit while it is on.
        s.add(obj(f"lightOn{i + 1}", rect(x0 + 55, 425, 30, 20, color=[0.2, 1.0, 0.3, 1]), active=False), p)
    # coverHM: the heater's "fixed" plate, shown by the status tick once the heat stood at 37.
    s.add(obj("coverHM", rect(390, 460, 500, 56, color=[0.1, 0.35, 0.15, 1]),
              text("The heater hums evenly now: it is fixed."), active=False), p)
    s.add(label("heaterHint", 390, 560, 500, 50, "The dial should stand at 37."), p)
    return p["name"]


# --------------------------------------------------------------------------------------------
# The temperature panel and its small room, on the street of camera zone "col26"

TEMP_BLOCK = "col26"
TEMP_ROOM = (-1.0, 2.5)     # the room's centre, from the block's centre
TEMP_ROOM_SIZE = 4.0
TEMP_WALL_HEIGHT = 2.4
# Which lamp stands above which button: the panel's wiring lights tmplight3 for button 1,
# tmplight4 for 2, tmplight2 for 3 and tmplight1 for 4.
TEMP_LAMP_OVER_BUTTON = {1: "tmplight3", 2: "tmplight4", 3: "tmplight2", 4: "tmplight1"}


def add_temperature_room(s, parent, town):
    cx, cz = town.spot(TEMP_BLOCK, TEMP_ROOM)
    half = TEMP_ROOM_SIZE / 2
    room = s.add(obj("tempRoom", position=[cx, 0, cz]), parent)
    # Three whole walls, and the east wall in two parts around the door (which has a collider
    # of its own: nobody walks in, the cutscene looks in).
    door_width, door_z = 1.2, -0.9
    north_len = half - (door_z + door_width / 2)
    south_len = (door_z - door_width / 2) + half
    walls = [
        ("tempRoomWallN", [0, half], [TEMP_ROOM_SIZE, TEMP_WALL_HEIGHT, 0.2]),
        ("tempRoomWallS", [0, -half], [TEMP_ROOM_SIZE, TEMP_WALL_HEIGHT, 0.2]),
        ("tempRoomWallW", [-half, 0], [0.2, TEMP_WALL_HEIGHT, TEMP_ROOM_SIZE]),
        ("tempRoomWallE1", [half, half - north_len / 2], [0.2, TEMP_WALL_HEIGHT, north_len]),
        ("tempRoomWallE2", [half, -half + south_len / 2], [0.2, TEMP_WALL_HEIGHT, south_len]),
    ]
    for name, (wx, wz), size in walls:
        s.add(solid(name, "box", size, [wx, TEMP_WALL_HEIGHT / 2, wz], "wall", collider=True), room)
    s.add(solid("tempRoomRoof", "box", [TEMP_ROOM_SIZE + 0.2, 0.1, TEMP_ROOM_SIZE + 0.2],
                [0, TEMP_WALL_HEIGHT + 0.05, 0], "wall"), room)
    door_size = [0.12, 2.2, door_width]
    door = s.add(solid("AnimTempDor", "box", door_size, [half, 1.1, door_z], "door", collider=True,
                       extra=[comp("Animator")]), room)
    # Its sign, as the town's doors have theirs: what lies behind it, and no number (no door button
    # opens it; the panel beside it does).
    scene_town.add_sign(s, door, texts("door_signs", "store_room"), door_size, lead=0,
                        plate=[door_width + 0.2, 0.5, 0.05], facing_east=True, top=0.15)  # under the roof
    s.add(solid("tempPanelBox", "box", [0.08, 0.5, 0.4], [half + 0.14, 1.4, 0.6], "metal", label_="Temperature panel"),
          room)
    # The piece on a small table at the back, and the camera that watches it go.
    s.add(solid("tempRoomTable", "box", [0.8, 0.7, 0.8], [-1.1, 0.35, 0.6], "floor", collider=True), room)
    s.add(solid("lohObjTemp", "sphere", [0.3, 0.3, 0.3], [-1.1, 0.85, 0.6], "piece"), room)
    cam_at = [half - 0.4, 1.9, -1.5]
    s.add(obj("demoTempCam", comp("Camera", main=False, depth=2, fov=70, names=False), position=cam_at,
              rotation=look_at(cam_at, [-1.1, 0.85, 0.6]), active=False), room)


def add_temperature_panel(s, ui):
    p = panel(s, ui, "tempUI")
    s.add(label("tempTitle", 440, 100, 400, 44, "Temperature panel", size=26), p)
    for n in range(1, 5):
        x0 = 410 + (n - 1) * 120
        s.add(label(f"tempSocket{n}", x0 + 30, 190, 40, 40, "", color=[0.05, 0.05, 0.05, 1]), p)
        s.add(obj(TEMP_LAMP_OVER_BUTTON[n], rect(x0 + 30, 190, 40, 40, color=[1.0, 0.85, 0.2, 1]), active=False), p)
        s.add(key(f"tempKey{n}", x0, 250, 100, 90, f"btnTmp{n}", str(n), size=34), p)
    s.add(key("tempConfirm", 540, 390, 200, 70, "btnTmp5", "OK", size=28), p)
    s.add(label("tempHint", 390, 560, 500, 50, "Three of the buttons, in the right order, then OK."), p)
    return p["name"]


# --------------------------------------------------------------------------------------------
# The town computer and its console, in the room of camera 33

CONSOLE_ROOM = 33
CONSOLE_SPOT = (-4.4, -2)
CONSOLE = [200, 60, 880, 600]
PAGE = [230, 190, 820, 440]
PAGE_COLOR = [0.08, 0.12, 0.28, 1]
TABS = ["Home", "News", "Mail", "Boiler room", "Help", "More games"]


def add_computer(s, parent, town):
    x, z = town.spot(CONSOLE_ROOM, CONSOLE_SPOT)
    desk = s.add(solid("consoleDesk", "box", [0.9, 0.8, 1.6], [x, 0.4, z], "floor", collider=True), parent)
    s.add(solid("consoleScreen", "box", [0.1, 0.6, 0.9], [-0.2, 0.75, 0], "metal", label_="Computer"), desk)


def spaced(digits, between):
    return between.join(digits)


def console_pages(settings):
    code = spaced(settings["safe_code"], " ")
    order = spaced(settings["order"], ", then ")
    # The pages' words are in texts.json; the clues are filled in from the puzzles' settings.
    return [page.replace("{code}", code).replace("{order}", order) for page in texts("console_pages")]


def add_console(s, ui, settings):
    root = s.add(obj("quenlartCons", rect(*CONSOLE, color=[0.05, 0.08, 0.2, 0.97], blocks=True), active=False), ui)
    s.add(label("consoleTitle", 230, 70, 500, 40, "QUENLART", size=24), root)
    s.add(key("consoleClose", 960, 70, 100, 40, "BtnExitOScons", "Close"), root)
    width = 820 / len(TABS)
    for i, words in enumerate(TABS):
        s.add(key(f"consoleTab{i + 1}", round(230 + i * width), 125, round(width) - 8, 50, f"btnP{i + 1}", words),
              root)
    pages = console_pages(settings)
    for i, words in enumerate(pages):
        # The first page is the one the console opens on the first time.
        last = i == len(pages) - 1
        page = s.add(obj(f"osPage{i + 1}", rect(*PAGE, color=PAGE_COLOR), *([] if last else [text(words)]),
                         active=(i == 0)), root)
        if last:
            # The last page: a heading over the five links.
            px, py, pw, _ = PAGE
            s.add(label("consoleGamesHeading", px, py + 10, pw, 70, words), page)
            for g, (title, _) in enumerate(settings["games"]):
                s.add(key(f"consoleGame{g + 1}", px + 160, py + 100 + g * 64, pw - 320, 52, f"BtnPromo{g + 1}", title),
                      page)
    return root["name"]


# --------------------------------------------------------------------------------------------

def materials(s):
    s.material("safeSteel", [0.3, 0.32, 0.36])
    s.material("metal", [0.55, 0.56, 0.6])
    s.material("piece", [0.95, 0.78, 0.2])
    s.material("lampRed", [0.85, 0.12, 0.1])


def add_world(s, parent, town, objs):
    """The safe (with objs[12..16] and its check zone), the heater, the temperature room and
    the town computer, under `parent`."""
    materials(s)
    add_safe(s, parent, town, objs)
    add_heater(s, parent, town)
    add_temperature_room(s, parent, town)
    add_computer(s, parent, town)


def add_panels(s, ui):
    """The keypad, the heater's and the temperature panels and the console, under `ui`; their
    names by the `player` field each is wired to."""
    settings = read_settings()
    return dict(safeboxUI=add_safe_panel(s, ui), heaterUI=add_heater_panel(s, ui),
                tempUI=add_temperature_panel(s, ui), quenlartCons=add_console(s, ui, settings))
