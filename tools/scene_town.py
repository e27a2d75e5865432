"""The town's layout: streets and rooms, the world cameras over them, every trigger volume (with
the items lying in the pickup zones), the arrival points of the passages, the townspeople with
their stand and look points, where the machine stands, the two sound emitters, the walkers and the
rooms' video screens.

The streets are rows of 10 x 10 blocks, one camera zone each; every block with doors has its
building along its north side, the doors set in its front, and the rows stand far enough apart
that the buildings and the cameras fit between them (a block's zone reaches north to the next
row, over the open ground between). The edge of the town is closed by houses, walls and hills.
The rooms are separate floors (passages carry the character between them, nobody walks there),
each enclosed, lit and furnished; the meshes are the glTF assets of assets/ (docs/assets.md). Every table
below is a row per thing, so that the town is extended by adding rows. How many world cameras,
arrival points, stand and look points, pickup zones and emitters the game needs comes from the
field registry (the arrays of `player` they are wired to).
"""
import json
import math
import pathlib
import struct

from scene_build import camera, comp, least, obj, rows_for
from scene_comforts import WALKER_NAME
from scene_texts import words

BLOCK = 10.0
ROW_PITCH = 20.0  # from one row of blocks to the next: the block, its building, and the next row's cameras

# The plaza: rows of blocks (z grows to the north), each cell the camera zone that covers it and
# the world camera it switches on. Camera 7's street lies at the plaza's corner: door 4 leads
# there from the next street, and its two doors lead into the rooms of cameras 13 and 14.
PLAZA = [
    [("col3", 2), ("col2", 1), ("col4", 1), ("col1", 3), ("col11", 8), ("col12", 9)],
    [("col13", 4), ("col9", 1), ("col14", 1), ("col17", 6), ("col19", 17), ("col21", 16)],
    [("col16", 4), ("col15", 5), ("col18", 5), ("col5", 10), ("col7", 10), ("col24", 19)],
    [("col26", 20), ("col28", 23), ("col6", 11), ("col8", 11), ("col29", 25), ("col32", 27)],
    [("col33", 30), ("col20", 35), ("col36", 36), ("col37", 38), ("col39", 39), ("col10", 7)],
]
PLAZA_X0 = -25.0  # centre of the first column
PLAZA_Z0 = -20.0  # centre of the first row

# The rooms: world camera index, and the camera zones inside it (a room may have none).
ROOMS = [
    (0, []), (12, []), (13, []), (14, ["col35"]), (15, ["col22"]),
    (18, ["col23"]), (21, ["col25"]), (22, ["col27"]), (24, ["col30", "col38"]), (26, ["col31"]),
    (28, []), (29, ["col34"]), (31, []), (32, []), (33, []), (34, []), (40, []),
]
ROOM_SIZE = 10.0
ROOM_ROW_Z = 200.0  # far north of the town, out of sight of every street camera behind the hills

# The rooms' video screens: object (wired to the `player` field of that name, whose passages
# play and stop it), clip (videos/CLIP.mp4), the room (its world camera's index) and where the
# screen's middle is across the room (x) and over the floor (y). Each hangs on the north wall
# beside the door, facing the room's camera, and loops for as long as the character is in the room.
ROOM_SCREENS = [
    ("vidClub", "club", 18, 1.4, 1.6),
    ("vidCinema", "cinema", 24, 1.4, 1.6),
]
SCREEN_SIZE = [3.2, 1.8, 0.08]  # 16:9, as the clips are
# The rooms' walls are low (the cameras look over them); behind a screen the wall rises to this
# much beyond the screen on every side, so that the screen hangs on it and nothing of it stands
# out past the wall.
SCREEN_WALL_MARGIN = 0.2

# Where each door zone stands: the zone's name, the block (a camera zone's name) or room (a
# camera index) it stands in, and the slot along the north edge of that place (0, 1, 2). Camera 1
# shows two rows of blocks (col2 and col4 before col9 and col14): their doors are all in the back
# row's buildings, so that no building of the front row stands between that camera and the back row.
DOOR_ZONES = [
    ("colD1", "col9", 2), ("colD2", 0, 0), ("colD3", "col6", 2), ("colD4", 13, 0), ("colD5", "col14", 0),
    ("colD6", "col10", 0), ("colD7", "col10", 2), ("colD8", 14, 0), ("colD9", "col9", 0), ("colD10", 15, 0),
    ("colD11", 18, 0), ("colD12", "col15", 0), ("colD13", "col15", 2), ("colD14", 21, 0),
    ("colD15", 22, 0), ("colD16", "col1", 0), ("colD17", "col5", 0), ("colD18", 24, 0),
    ("colD19", "col6", 0), ("colD20", 26, 0), ("colD21", "col6", 1), ("colD22", 28, 0),
    ("colD23", "col8", 0), ("colD24", 29, 0), ("colD25", "col8", 1), ("colD26", 31, 0),
    ("colD27", 31, 2), ("colD28", 32, 0), ("colD29", 32, 2), ("colD30", 33, 0), ("colD31", 34, 0),
    ("colD32", "col8", 2), ("colD33", "col12", 0), ("colD34", "col19", 0), ("colD35", "col24", 0),
    ("colD36", "col39", 0), ("colD37", "col18", 0), ("colD38", 40, 0),
    ("colD39", 12, 0),  # the way out of the massage room
]

# A door zone: as wide as its door and a little more, so that between the zones of two doors side
# by side (2.5 apart) the character fits whole: a walk along a row of doors leaves one zone before
# it enters the next (leaving any zone takes the offered buttons away).
DOOR_ZONE = [1.6, 2.2, 1.6]

# The number written on each door (the door table's number, which is not the zone's).
DOOR_NUMBERS = {
    "colD1": 1, "colD2": 2, "colD3": 34, "colD4": 3, "colD5": 4, "colD6": 5, "colD7": 6, "colD8": 7,
    "colD9": 8, "colD10": 9, "colD11": 10, "colD12": 11, "colD13": 12, "colD14": 13, "colD15": 14,
    "colD16": 15, "colD17": 17, "colD18": 16, "colD19": 18, "colD20": 19, "colD21": 21, "colD22": 20,
    "colD23": 22, "colD24": 23, "colD25": 25, "colD26": 24, "colD27": 27, "colD28": 26, "colD29": 28,
    "colD30": 29, "colD31": 31, "colD32": 30, "colD33": 32, "colD34": 33, "colD35": 36, "colD36": 35,
    "colD37": 38, "colD38": 37, "colD39": 39,
}

# Every door carries a sign over its top, on the side the cameras see: its number large and,
# under it, what lies behind it (texts.json, door_signs). The plate is wider than the door so that
# the words can be read from the street's camera; it is the door's child, and goes where it goes.
SIGN_PLATE = [2.3, 1.1, 0.05]   # width, height, depth (the doors of a street stand 2.5 apart)
SIGN_TOP = 0.75  # how far the plate rises over the door's top: clear of the head of someone before it
SIGN_NUMBER, SIGN_WORDS = 0.5, 0.38  # the lines' heights


def sign_words(number):
    """What the sign of door `number` says: its number, and what lies behind it where it is named."""
    behind = words("door_signs", "doors").get(str(number))
    return f"{number}\n{behind}" if behind else str(number)


def add_sign(s, parent, text, door_size, lead=SIGN_NUMBER, plate=SIGN_PLATE, facing_east=False, top=SIGN_TOP,
             turned=False):
    """The sign over the top of a door of `door_size` (its object `parent`): on its -z
    face, or on its +x face for a door in a wall that runs north to south; `turned`: the door is
    turned 180 degrees, and its +z face is the one to the south."""
    w, h, d = plate
    y = door_size[1] / 2 + top - h / 2
    if turned:
        position, rotation = [0, y, door_size[2] / 2 + d / 2 + 0.002], [0, 180, 0]
    elif facing_east:
        position, rotation = [door_size[0] / 2 + d / 2 + 0.002, y, 0], [0, -90, 0]
    else:
        position, rotation = [0, y, -(door_size[2] / 2 + d / 2 + 0.002)], None
    return s.add(obj(f"{parent['name']}Sign", comp("Renderer", shape="box", size=plate, materials=["sign"]),
                     comp("Sign", text=text, size=SIGN_WORDS, leadSize=lead, color=[0.12, 0.09, 0.06, 1]),
                     position=position, rotation=rotation), parent)


# Arrival points of the passages: the index into `points`, and the door zone it faces (the point
# lies in front of that zone, outside it) or, for a place with no door back, a place and a spot.
ARRIVALS = {
    0: "colD1", 1: "colD2", 2: "colD6", 3: (12, (0, 0)), 4: ("col10", (0, -2)), 5: "colD4", 6: "colD7",
    7: "colD8", 8: "colD9", 9: "colD10", 10: "colD11", 11: "colD12", 12: "colD14", 13: "colD13",
    14: "colD15", 15: "colD16", 16: "colD17", 17: "colD18", 18: "colD19", 19: "colD20",
    20: "colD21", 21: "colD22", 22: "colD24", 23: "colD23", 24: "colD25", 25: "colD26",
    26: "colD27", 27: "colD28", 28: "colD29", 29: "colD30", 30: "colD32", 31: "colD31",
    32: "colD37", 33: "colD38", 34: ("col7", (0, -2)), 35: "colD3",
}

# Info and check zones: name, place, spot (x, z offset from the place's centre). The boards of col17 and
# col21 stand 1 south of the middle: a few steps before them is still their block, whose camera is on
# (3 south, those steps led over the row's edge, where the row before's camera shows a building).
SPOT_ZONES = [
    ("colinfo1", "col2", (-3, -3)), ("colinfo2", "col14", (3, -3)), ("colinfo3", "col17", (-3, -1)),
    ("colinfo4", "col21", (3, -1)), ("colinfo5", "col28", (-3, -3)), ("colinfo6", "col33", (3, -3)),
    ("colCh1", "col26", (3, 3)), ("colCh2", 33, (-3, -2)), ("colCh3", 31, (-3, -2)), ("colCh4", 32, (3, -2)),
    ("colCh5", 15, (-3, -2)), ("colCh6", 24, (3, -2)), ("colCh7", 34, (-3, -2)), ("colCh8", "col36", (3, 3)),
    ("colCh9", 18, (3, -2)), ("colCh10", 28, (-3, -2)),
]
# Spot zones that a thing of the world carries, made with it where the table puts them: the
# safe's check zone hangs on its closed door (scene_puzzles), so it goes when the safe opens.
ZONES_CARRIED = {"colCh3"}

# Where an item lies in a room: toward the door wall, right of the middle, where the room's camera
# (which looks at the character by the door) shows it, clear of the buttons down the right side.
ROOM_PICKUP = (2.0, 2.0)
# Pickup zones by index of player.colTake, each with its item (the same index of player.objTake)
# lying in it: place, spot, and what is written over the item.
PICKUPS = {
    0: ("col11", (-3, -3), "Fuse"), 1: ("col12", (3, -3), "Fuse"), 2: ("col16", (-3, 3), "Gear"),
    3: ("col24", (3, 1), "Gear"), 4: (22, ROOM_PICKUP, "Coat button"), 5: (21, ROOM_PICKUP, "Cloth"),
    6: (33, ROOM_PICKUP, "Oil can"), 7: (40, ROOM_PICKUP, "Goz"), 8: (13, ROOM_PICKUP, "Toy car"),
}

# The townspeople and the other tappable objects: tap name, place, spot, stand point, look point.
TAPPABLE = [
    ("Lbig", "col2", (2, 2), 0, 0), ("Pman", "col15", (-2, -2), 1, 1), ("vadi", "col1", (2, -2), 4, 2),
    ("ham", 14, (2, 1), 5, 3), ("nazm", "col17", (2, 2), 7, 4), ("fre", 26, (2, 1), 9, 5),
    ("dudi", 26, (-2, 1), 10, 6), ("sim", 34, (2, 1), 11, 7), ("doc", 22, (-2, 1), 13, 8),
    ("naser", 13, (-2, 1), 14, 9), ("DKLPK", 28, (2, 1), 16, 10), ("hotelM", 40, (-2, 1), 18, 11),
]
TALK_DISTANCE = 1.6  # the stand point before a tappable object lies this far south of it
# Stand points of the inspection views, by index of player.Standpoints: the check zone each stands
# beside (the console and the safe have none).
INSPECTION_STANDS = {3: "colCh1", 6: "colCh4", 2: "colCh5", 8: "colCh6", 12: "colCh7", 15: "colCh8",
                     17: "colCh9", 19: "colCh10"}
# Look points no tappable object gives: what the character faces after the restore placement.
LOOKS = {12: ("col7", (0, 2))}

# Where the machine stands: against the wall behind its check zone colCh5 (room 15, (-3, -2)).
MACHINE = (15, (-3, 0.2))

# Where the sound emitters stand, by index of player.trans: trans[0] beside ef[1] (the room
# behind door 8), trans[1] at the machine, whose running sound (ef[35]) it carries.
EMITTERS = {0: (15, (3, 3)), 1: MACHINE}

# Walkers: name, circuit of (place, spot), index of the first point.
WALKERS = [
    ("walker1", [("col33", (0, 0)), ("col20", (0, 0)), ("col36", (0, 0))], 0),
    ("walker2", [("col19", (0, 0)), ("col21", (0, 0)), ("col24", (0, 0))], 2),
]


# --------------------------------------------------------------------------------------------
# What the town is built of: the meshes of assets/ (docs/assets.md says how each is made to fit)

def mesh(asset, node=None, **fields):
    """A renderer that draws node `node` (by default the asset's own) of assets/ASSET.glb."""
    return comp("Renderer", mesh=dict(asset=f"assets/{asset}.glb", node=node or asset), **fields)


def glb_nodes(asset):
    """The nodes of assets/ASSET.glb by name: their translation in the file (glTF axes)."""
    data = (ASSET_DIR / f"{asset}.glb").read_bytes()
    length = struct.unpack("<I", data[12:16])[0]
    doc = json.loads(data[20:20 + length])
    return {n["name"]: n.get("translation", [0, 0, 0]) for n in doc["nodes"]}


def glb_face(asset):
    """The corners (min, max) of the face square of figure assets/ASSET.glb, as it stands in the file."""
    data = (ASSET_DIR / f"{asset}.glb").read_bytes()
    length = struct.unpack("<I", data[12:16])[0]
    doc = json.loads(data[20:20 + length])
    face = next(i for i, m in enumerate(doc["materials"]) if m["name"] == "face")
    for m in doc["meshes"]:
        for p in m["primitives"]:
            if p.get("material") == face:
                a = doc["accessors"][p["attributes"]["POSITION"]]
                return a["min"], a["max"]
    raise SystemExit(f"assets/{asset}.glb: no primitive of material 'face'")


def glb_skin(asset):
    """The skin colour of figure assets/ASSET.glb (its material "skin"), sRGB as the scene's
    materials are: the colour of the disc its face is drawn on."""
    data = (ASSET_DIR / f"{asset}.glb").read_bytes()
    length = struct.unpack("<I", data[12:16])[0]
    doc = json.loads(data[20:20 + length])
    skin = next(m for m in doc["materials"] if m["name"] == "skin")
    linear = skin["pbrMetallicRoughness"]["baseColorFactor"][:3]
    return [round(c ** (1 / 2.2), 3) for c in linear]


ASSET_DIR = pathlib.Path(__file__).resolve().parent.parent / "assets"

# The sun: its colour, the sky's and the ground's light, and its turn (it shines along its +z).
SUN_COLOR, SKY_LIGHT, GROUND_LIGHT = [1.0, 0.95, 0.86, 1], [0.55, 0.64, 0.78, 1], [0.32, 0.3, 0.25, 1]
SUN_TURN = [52, 35, 0]
OUTSKIRTS = 400.0  # the grass around the plaza, under the hills

# The buildings' colours, in turn along the rows, and the patterns of door slots they come in.
COLOURS = ["cream", "terracotta", "blue", "mint", "yellow"]
PATTERNS = {(): "none", (0,): "0", (0, 2): "02", (0, 1, 2): "012"}
BUILDING_DEPTH = 5.7   # a building's mesh from its front (the door's plane) back
BUILDING_HEIGHT = 8.6  # its ridge
# The blocks of the last row without doors still have a building along their north side, closing the
# town there; col36 keeps the open ground north of its statue, closed by a wall.
EDGE_BUILDINGS = ["col33", "col20", "col37"]
# Where the street's lamps, trees and benches stand: on blocks with doors a lamp at each end of the
# front; on the open ground north of a block without doors a tree, a bench and a lamp.
LAMP_AT = [(-4.4, 2.3), (4.4, 2.3)]
OPEN_GROUND = [("street_tree_round", (-3.2, 10.0), 0), ("street_bench", (3.0, 8.6), 180),
               ("street_lamp", (3.0, 11.4), 0)]
TREE_TURNS = ["street_tree_round", "street_tree_fir"]
# The edge: walls along the plaza's west, east and south sides (the south one behind the first
# row's cameras), and hills in a ring beyond them, a nearer ring and a greater one behind it.
SOUTH_WALL_BACK = 14.0  # from the plaza's south edge
HILL_WIDTH = 20.0
HILL_RINGS = [(14.0, 1.0), (40.0, 2.6)]  # how far beyond the walls, and how much larger

# The rooms: the style of room_STYLE for each room (by its world camera), and what furnishes it:
# asset, (x, z) from the room's centre, turn about y. Nothing stands where a door, a zone, a stand
# point or a walk of the story needs the floor, nor between the room's camera and its floor.
ROOM_STYLES = {
    0: "home", 12: "massage", 13: "office", 14: "home", 15: "temperature", 18: "club", 21: "shop",
    22: "medical", 24: "cinema", 26: "cafe", 28: "music", 29: "office", 31: "office_2doors",
    32: "boiler_2doors", 33: "computer", 34: "boiler", 40: "hotel",
}
FURNITURE = {
    "home": [("furniture_home_bed", (-3.9, -2.6), 90), ("furniture_home_table", (3.9, 2.4), -90),
             ("furniture_bookshelf", (4.5, -1.2), -90), ("furniture_plant", (4.3, 4.3), 0)],
    "massage": [("furniture_massage_couch", (-3.8, -2.8), 90), ("furniture_plant", (4.3, 4.3), 0),
                ("furniture_plant", (-4.3, -4.3), 0)],
    "office": [("furniture_bookshelf", (4.5, -1.2), -90), ("furniture_home_table", (-3.9, -3.0), 90),
               ("furniture_plant", (4.3, 4.3), 0)],
    "office_2doors": [("furniture_bookshelf", (-4.5, 1.0), 90), ("furniture_plant", (4.3, -4.3), 0)],
    "temperature": [("furniture_bookshelf", (4.5, 1.8), -90), ("furniture_plant", (-4.3, 4.3), 0)],
    "club": [("furniture_sofa", (-4.0, -2.5), 90), ("furniture_plant", (4.3, -4.3), 0)],
    "shop": [("furniture_plant", (4.3, 4.3), 0), ("furniture_plant", (-4.3, -4.3), 0)],
    "medical": [("furniture_medical_bed", (3.9, -0.5), -90), ("furniture_medical_desk", (-3.9, -3.0), 90),
                ("furniture_plant", (4.3, 4.3), 0)],
    "cinema": [("furniture_cinema_seats", (-1.0, -3.6), 0), ("furniture_plant", (-4.3, 4.3), 0)],
    "cafe": [("furniture_cafe_counter", (2.4, 3.9), 180), ("furniture_cafe_table", (-3.8, -2.6), 0),
             ("furniture_cafe_chair", (-3.8, -3.4), 0), ("furniture_cafe_chair", (-3.8, -1.8), 180),
             ("furniture_cafe_table", (4.0, -0.6), 0), ("furniture_cafe_chair", (4.0, 0.2), 180),
             ("furniture_plant", (4.3, -4.3), 0)],
    "music": [("furniture_sofa", (-4.0, -2.5), 90), ("furniture_bookshelf", (4.5, 1.8), -90),
              ("furniture_plant", (4.3, -4.3), 0)],
    "boiler_2doors": [("furniture_bookshelf", (-4.5, -2.0), 90)],
    "computer": [("furniture_bookshelf", (4.5, 1.8), -90), ("furniture_plant", (-4.3, -4.3), 0)],
    "boiler": [("furniture_plant", (-4.3, 4.3), 0)],
    "hotel": [("furniture_hotel_desk", (-2.0, 2.4), 180), ("furniture_sofa", (4.0, -2.5), -90),
              ("furniture_plant", (4.3, 4.3), 0)],
}
ROOM_HEIGHT = 3.0  # floor to ceiling
ROOM_WALL_FACE = 4.75  # the inner face of a room's door wall, from its centre
# A room's mesh is stretched to the south, so that its camera stands inside it, far enough back to
# show the whole floor: the back wall's inner face this far south of the centre.
ROOM_BACK_FACE = 9.3
ROOM_STRETCH = (ROOM_WALL_FACE + ROOM_BACK_FACE) / (2 * ROOM_WALL_FACE)
ROOM_SHIFT = ROOM_WALL_FACE * (1 - ROOM_STRETCH)
ROOM_CAMERA = (2.75, -8.9, 20.0)  # height, z from the room's centre, pitch down: under the ceiling (3)
ROOM_LAMP = ([1.0, 0.85, 0.65, 1], 1.3, 9.0)  # a room lamp's colour, intensity and range
# What each item lying in the streets and rooms is drawn as, by its label.
ITEM_MESHES = {"Fuse": "item_fuse", "Gear": "item_gear", "Coat button": "item_button", "Cloth": "item_cloth",
               "Oil can": "item_oil_can", "Goz": "item_goz", "Toy car": "item_toy_car"}

# The street cameras: as low as they can stand and still show the whole of their zone, looking down
# at least so far that the top of the picture meets the hills, never the sky (60 degrees is the
# cameras' field of view); never inside the last row's buildings behind them.
CAMERA_PITCHES = (33.0, 60.0)
CAMERA_HEIGHTS = (4.5, 16.0)
SCREEN_ASPECT = 1280 / 720
FOV = 60.0


class Town:
    """Positions of places, door slots and spots."""

    def __init__(self):
        self.blocks = {}   # camera zone name -> (x, z) centre
        self.cells = {}    # camera zone name -> (row, column) of PLAZA
        self.block_camera = {}
        for r, row in enumerate(PLAZA):
            for c, cell in enumerate(row):
                if cell:
                    self.blocks[cell[0]] = (PLAZA_X0 + c * BLOCK, PLAZA_Z0 + r * ROW_PITCH)
                    self.cells[cell[0]] = (r, c)
                    self.block_camera[cell[0]] = cell[1]
        self.rooms = {}
        for i, (cam, _) in enumerate(ROOMS):
            self.rooms[cam] = (-45.0 + (i % 6) * 18.0, ROOM_ROW_Z + (i // 6) * 18.0)
        self.doors = {}
        for name, place, slot in DOOR_ZONES:
            x, z = self.centre(place)
            # In a room the door stands against the north wall. On the plaza it stands well
            # inside its block: a character coming from the next block must have left that
            # block's zone before it enters the door's, or the leaving would hide the button.
            room = isinstance(place, int)
            inset, spread = (4.0, 3.5) if room else (2.5, 2.5)
            self.doors[name] = (x + spread * (slot - 1), z + inset)

    def pattern(self, block):
        """The door slots of a block, in order."""
        return tuple(sorted(slot for _, place, slot in DOOR_ZONES if place == block))

    def has_building(self, block):
        return bool(self.pattern(block)) or block in EDGE_BUILDINGS

    def building_front(self, block):
        """z of a block's building's front: the plane of its doors' centres, less the recess."""
        return self.blocks[block][1] + 2.5 + 0.8 - 0.125

    def plaza_bounds(self):
        xs = [x for x, _ in self.blocks.values()]
        zs = [z for _, z in self.blocks.values()]
        return min(xs) - BLOCK / 2, min(zs) - BLOCK / 2, max(xs) + BLOCK / 2, max(zs) + BLOCK / 2

    def walkable_north(self, block):
        """How far north the ground of a block's zone can be walked: to its building's front, or
        over the open ground to the next row."""
        r, _ = self.cells[block]
        if self.has_building(block):
            return self.building_front(block) + 0.125 - 0.4
        if r == len(PLAZA) - 1:
            return self.blocks[block][1] + BLOCK / 2 - 0.4
        return self.blocks[block][1] + ROW_PITCH - BLOCK / 2

    def street_camera(self, places):
        """The pose of the camera that shows every place of `places` (blocks): the lowest height
        (then the pitch nearest the lowest) at which, from behind the nearest row, the character
        is wholly in the picture anywhere on their ground."""
        xs = [self.blocks[n][0] for n in places]
        x0, x1 = min(xs) - BLOCK / 2 + 0.5, max(xs) + BLOCK / 2 - 0.5
        near = min(self.blocks[n][1] for n in places) - BLOCK / 2 + 0.5
        far = max(self.walkable_north(n) for n in places)
        cx = (x0 + x1) / 2
        # Behind the camera, the back of the buildings of the row before (if any).
        row = min(self.cells[n][0] for n in places)
        limit = -1e9
        if row > 0:
            limit = max(self.building_front(b) + BUILDING_DEPTH for b, (r, _) in self.cells.items()
                        if r == row - 1 and self.has_building(b)) + 0.5
        tan_y = math.tan(math.radians(FOV / 2))
        tan_x = tan_y * SCREEN_ASPECT * 0.97  # a margin: the edges of the picture are under the HUD
        samples = [(x, z, y) for x in (x0, cx, x1) for z in (near, (near + far) / 2, far) for y in (0.0, 1.8)]

        def shows(h, z, pitch):
            sp, cp = math.sin(math.radians(pitch)), math.cos(math.radians(pitch))
            for x, pz, y in samples:
                dx, dy, dz = x - cx, y - h, pz - z
                lz = -dy * sp + dz * cp
                ly = dy * cp + dz * sp
                if lz <= 0.3 or abs(dx) > lz * tan_x or abs(ly) > lz * tan_y * 0.97:
                    return False
            return True

        h = CAMERA_HEIGHTS[0]
        while h <= CAMERA_HEIGHTS[1]:
            for back10 in range(20, 300, 5):
                z = near - back10 / 10
                if z < limit and h < BUILDING_HEIGHT + 1.0:
                    break
                for pitch in range(int(CAMERA_PITCHES[0]), int(CAMERA_PITCHES[1]) + 1):
                    if shows(h, z, pitch):
                        return dict(position=[cx, h, z], rotation=[float(pitch), 0, 0])
            h += 0.5
        raise SystemExit(f"scene_town: no camera pose shows all of {places}")

    def centre(self, place):
        return self.rooms[place] if isinstance(place, int) else self.blocks[place]

    def spot(self, place, offset):
        x, z = self.centre(place)
        return (x + offset[0], z + offset[1])

    def in_front_of_door(self, zone):
        x, z = self.doors[zone]
        return (x, z - 3.0)


def add_streets(s, town, t):
    """The blocks' paving, the buildings with their colliders, the lamps, trees and benches, and
    the edge of the town: walls and hills."""
    street = s.add(obj("streets"), town)
    west, south, east, north = t.plaza_bounds()
    for name, (x, z) in t.blocks.items():
        r, c = t.cells[name]
        tiles = [z] if r == len(PLAZA) - 1 else [z, z + BLOCK]
        for i, tz in enumerate(tiles):
            s.add(obj(f"{name}Paving{i}", mesh("street_block"), position=[x, 0, tz]), street)
        if t.has_building(name):
            pattern = PATTERNS.get(t.pattern(name))
            if pattern is None:
                raise SystemExit(f"scene_town: block {name} has doors on slots {t.pattern(name)}, a pattern no building has")
            colour = COLOURS[(2 * r + c) % len(COLOURS)]
            front = t.building_front(name)
            # Turned to face south; its doors' mounts land on the doors of the block. The collider
            # starts at the doors' plane: the door zones and the signs stay in front of it.
            house = s.add(obj(f"{name}Building", mesh(f"building_{pattern}_{colour}"), position=[x, 0, front],
                              rotation=[0, 180, 0]), street)
            s.add(obj(f"{name}BuildingWall", comp("BoxCollider", size=[BLOCK, BUILDING_HEIGHT, BUILDING_DEPTH - 0.125],
                                                  center=[0, BUILDING_HEIGHT / 2, -(BUILDING_DEPTH + 0.125) / 2])),
                  house)
            if r < len(PLAZA) - 1:
                # Nobody walks behind it, out of sight of its block's camera: the ground from its
                # back to the next row is closed, low enough for that row's cameras to stand over.
                back = front + BUILDING_DEPTH
                depth = z + ROW_PITCH - BLOCK / 2 - back
                s.add(obj(f"{name}Yard", comp("BoxCollider", size=[BLOCK, 1.0, depth]),
                          position=[x, 0.5, back + depth / 2]), street)
                for i, tx in enumerate((-3.0, 0.5, 3.5)):
                    s.add(obj(f"{name}Yard{i}", mesh(TREE_TURNS[(i + c) % len(TREE_TURNS)]),
                              position=[x + tx, 0, back + depth / 2 + (0.6 if i % 2 else -0.6)]), street)
            if t.pattern(name):
                for i, (lx, lz) in enumerate(LAMP_AT):
                    s.add(obj(f"{name}Lamp{i}", mesh("street_lamp"), position=[x + lx, 0, z + lz]), street)
        elif r < len(PLAZA) - 1:
            for i, (asset, (ox, oz), turn) in enumerate(OPEN_GROUND):
                if asset == "street_tree_round":
                    asset = TREE_TURNS[(r + c) % len(TREE_TURNS)]
                s.add(obj(f"{name}Open{i}", mesh(asset), position=[x + ox, 0, z + oz], rotation=[0, turn, 0]), street)
    # The walls: along the west and east sides facing in, and along the south behind the cameras.
    wall_south = south - SOUTH_WALL_BACK
    n = 0
    zz = wall_south + BLOCK / 2
    while zz < north + BLOCK / 2:
        for side, turn in ((west, 90), (east, -90)):
            s.add(obj(f"edgeWall{n}", mesh("edge_wall"), position=[side, 0, zz], rotation=[0, turn, 0]), street)
            n += 1
        zz += BLOCK
    xx = west + BLOCK / 2
    while xx < east:
        s.add(obj(f"edgeWall{n}", mesh("edge_wall"), position=[xx, 0, wall_south]), street)
        n += 1
        xx += BLOCK
    # Behind the open ground of col36 the edge is a wall too.
    for name in t.blocks:
        r, _ = t.cells[name]
        if r == len(PLAZA) - 1 and not t.has_building(name):
            x, z = t.blocks[name]
            s.add(obj(f"edgeWall{n}", mesh("edge_wall"), position=[x, 0, z + BLOCK / 2], rotation=[0, 180, 0]), street)
            n += 1
    # The hills, each ring all round, their feet toward the town.
    n = 0
    for away, size in HILL_RINGS:
        w = HILL_WIDTH * size
        x_lo, x_hi = west - away, east + away
        z_lo, z_hi = wall_south - away, north + away
        for edge, turn in (("south", 0), ("north", 180), ("west", 90), ("east", -90)):
            along = (x_lo, x_hi) if edge in ("south", "north") else (z_lo, z_hi)
            count = math.ceil((along[1] - along[0]) / w) + 1
            for k in range(count):
                a = along[0] + k * (along[1] - along[0]) / max(1, count - 1)
                at = {"south": [a, 0, z_lo], "north": [a, 0, z_hi], "west": [x_lo, 0, a], "east": [x_hi, 0, a]}[edge]
                s.add(obj(f"hill{n}", mesh("edge_hill"), position=at, rotation=[0, turn, 0], scale=[size, size, size]),
                      street)
                n += 1


def add_room_shell(s, room, cam):
    """A room's mesh, stretched to the south around its camera, its furniture and its lamps."""
    style = ROOM_STYLES[cam]
    asset = f"room_{style}"
    s.add(obj(f"{room['name']}Shell", mesh(asset), position=[0, 0, ROOM_SHIFT], scale=[1, 1, round(ROOM_STRETCH, 4)]),
          room)
    for i, (what, (x, z), turn) in enumerate(FURNITURE.get(style, [])):
        s.add(obj(f"{room['name']}Thing{i}", mesh(what), position=[x, 0, z], rotation=[0, turn, 0]), room)
    color, intensity, reach = ROOM_LAMP
    lights = sorted((n, at) for n, at in glb_nodes(asset).items() if n.startswith("light"))
    for name, (x, y, z) in lights:
        # The file's x is the game's -x (docs/assets.md, "Axes").
        s.add(obj(f"{room['name']}{name.capitalize()}", comp("Light", kind="point", color=color, intensity=intensity,
                                                             range=reach),
                  position=[-x, y, ROOM_SHIFT + z * ROOM_STRETCH]), room)


def build(s):
    """Adds the town to scene `s`; returns the names and positions the rest of the scene wires."""
    t = Town()
    s.material("marker", [0.9, 0.9, 0.2])  # the pickup items
    s.material("street", [0.5, 0.52, 0.48])
    s.material("floor", [0.55, 0.45, 0.35])
    s.material("wall", [0.7, 0.68, 0.62])
    s.material("door", [0.45, 0.3, 0.2])
    s.material("zone", [0.3, 0.6, 0.9, 0.25])
    s.material("item", [0.9, 0.9, 0.2])
    s.material("body", [0.35, 0.35, 0.45])
    s.material("screen", [0.04, 0.04, 0.05])
    s.material("sign", [0.93, 0.88, 0.74])
    s.material("grass", [0.36, 0.5, 0.27])

    town = s.add(obj("town"))
    s.add(obj("sun", comp("Light", kind="sun", color=SUN_COLOR, intensity=1.0, sky=SKY_LIGHT, ground=GROUND_LIGHT),
              rotation=SUN_TURN), town)
    west, south, east, north = t.plaza_bounds()
    width, depth = east - west, north - south
    cx, cz = (west + east) / 2, (south + north) / 2
    # The walkable plaza: one box under every block and the ground between the rows; the
    # meshes of the blocks lie over it, and beyond it the town's outskirts up to the hills.
    s.add(obj("ground", comp("BoxCollider", size=[width, 0.2, depth]), comp("Walkable"), position=[cx, -0.1, cz]),
          town)
    s.add(obj("outskirts", comp("Renderer", shape="box", size=[OUTSKIRTS, 0.2, OUTSKIRTS], materials=["grass"]),
              position=[cx, -0.14, cz]), town)
    add_streets(s, town, t)

    zones = s.add(obj("zones"))
    for name, (x, z) in t.blocks.items():
        # The block and the open ground north of it, up to the next row.
        s.add(obj(name, comp("BoxCollider", size=[BLOCK, 4, ROW_PITCH], trigger=True),
                  position=[x, 2, z + (ROW_PITCH - BLOCK) / 2]), zones)

    for cam, inner in ROOMS:
        x, z = t.rooms[cam]
        room = s.add(obj(f"room{cam}", position=[x, 0, z]), town)
        s.add(obj(f"room{cam}Floor", comp("BoxCollider", size=[ROOM_SIZE, 0.2, ROOM_SIZE]), comp("Walkable"),
                  position=[0, -0.1, 0]), room)
        half = ROOM_SIZE / 2
        # The walls the character may not pass, as high as the room (the meshes' walls stand
        # just outside them), but the south one: the room's camera looks over it at the floor.
        for i, (wx, wz, sx, sz, sy) in enumerate([(0, half, ROOM_SIZE, 0.3, ROOM_HEIGHT), (0, -half, ROOM_SIZE, 0.3, 0.3),
                                                   (half, 0, 0.3, ROOM_SIZE, ROOM_HEIGHT),
                                                   (-half, 0, 0.3, ROOM_SIZE, ROOM_HEIGHT)]):
            s.add(obj(f"room{cam}Wall{i}", comp("BoxCollider", size=[sx, sy, sz]), position=[wx, sy / 2, wz]), room)
        add_room_shell(s, room, cam)
        for name, clip, _, sx, sy in (row for row in ROOM_SCREENS if row[2] == cam):
            w, h, d = SCREEN_SIZE
            top = sy + h / 2 + SCREEN_WALL_MARGIN
            # The wall it hangs on, inside the room's door wall, whose face hides it.
            s.add(obj(f"{name}Wall", comp("Renderer", shape="box", size=[w + 2 * SCREEN_WALL_MARGIN, top, 0.3],
                                          materials=["wall"]), position=[sx, top / 2, ROOM_WALL_FACE + 0.002 + 0.15]),
                  room)
            s.add(obj(name, comp("VideoPlayer", clip=clip, loop=True),
                      comp("Renderer", shape="box", size=SCREEN_SIZE, materials=["screen"]),
                      position=[sx, sy, ROOM_WALL_FACE - 0.004 - d / 2]), room)
            s.add(obj(f"{name}Frame", mesh("furniture_club_screen_frame"), position=[sx, sy, ROOM_WALL_FACE - 0.03],
                      rotation=[0, 180, 0]), room)
        # Camera zones inside a room: one covers it all, two share it front and back.
        for i, name in enumerate(inner):
            if len(inner) == 1:
                pos, size = [x, 2, z], [ROOM_SIZE, 4, ROOM_SIZE]
            else:
                pos, size = [x, 2, z - half / 2 + i * half], [ROOM_SIZE, 4, half]
            s.add(obj(name, comp("BoxCollider", size=size, trigger=True), position=pos), zones)

    # Door zones, each with its door standing at the back of the zone.
    for name, _, _ in DOOR_ZONES:
        x, z = t.doors[name]
        door = s.add(obj(name, comp("BoxCollider", size=DOOR_ZONE, trigger=True), position=[x, 1.1, z]), zones)
        size = [1.4, 2.2, 0.15]
        # The door's mesh, its front to the south (the asset's front is its +z); the box it stands
        # for is what a tap finds.
        leaf = s.add(obj(f"{name}Door", comp("Renderer", shape="box", size=size, materials=["door"],
                                             mesh=dict(asset="assets/door.glb", node="door")),
                         position=[0, 0, 0.8], rotation=[0, 180, 0]), door)
        add_sign(s, leaf, sign_words(DOOR_NUMBERS[name]), size, turned=True)
    spot_zones = {}
    for name, place, offset in SPOT_ZONES:
        if name in ZONES_CARRIED:
            continue
        x, z = t.spot(place, offset)
        spot_zones[name] = s.add(obj(name, comp("BoxCollider", size=[2, 2.2, 2], trigger=True), position=[x, 1.1, z]),
                                 zones)
    pickups, items = [], []
    count = max(least("player", "colTake"), least("player", "objTake"))
    for i, (place, offset, label) in enumerate(rows_for(PICKUPS, count, "scene_town.PICKUPS")):
        x, z = t.spot(place, offset)
        zone = s.add(obj(f"colTake{i}", comp("BoxCollider", size=[2, 2.2, 2], trigger=True), position=[x, 1.1, z]),
                     zones)
        # On the ground in the middle of its zone; the box a tap finds reaches over the mesh.
        s.add(obj(f"item{i}", comp("Renderer", shape="box", size=[0.6, 0.8, 0.6], materials=["marker"], label=label,
                                   mesh=dict(asset=f"assets/{ITEM_MESHES[label]}.glb", node=ITEM_MESHES[label])),
                  position=[0, -1.1, 0]), zone)
        pickups.append(zone["name"])
        items.append(f"item{i}")

    # World cameras over their places: a block's camera over its blocks, a room's inside it.
    cams = []
    world = s.add(obj("worldCameras"))
    for i in range(least("player", "cameras")):
        places = [n for n, c in t.block_camera.items() if c == i]
        if places:
            pose = t.street_camera(places)
        elif i in t.rooms:
            x, z = t.rooms[i]
            pose = dict(position=[x, ROOM_CAMERA[0], z + ROOM_CAMERA[1]], rotation=[ROOM_CAMERA[2], 0, 0])
        else:
            pose = t.street_camera(list(t.blocks))  # named by no place: a view over the whole town
        s.add(obj(f"cam{i}", camera(), **pose, active=(i == 0)), world)
        cams.append(f"cam{i}")

    marks = s.add(obj("markers"))
    arrivals = []
    for i, spec in enumerate(rows_for(ARRIVALS, least("player", "points"), "scene_town.ARRIVALS")):
        if isinstance(spec, str):
            x, z = t.in_front_of_door(spec)
        else:
            x, z = t.spot(*spec)
        arrivals.append(s.add(obj(f"point{i}", position=[x, 0, z]), marks)["name"])

    # Stand points (x, z) and look points (x, y, z) by index: one each per tappable object, a
    # stand beside each check zone, and the looks no object gives.
    # Each tappable object turns toward its stand point (its yaw, degrees), so that a townsperson
    # and the character who arrives there face each other.
    stands, looks, people, facing = {}, {}, {}, {}
    for name, place, offset, stand, look in TAPPABLE:
        x, z = t.spot(place, offset)
        people[name] = (x, 0, z)
        stands[stand] = (x, z - TALK_DISTANCE)
        looks[look] = (x, 1.6, z)
        facing[name] = math.degrees(math.atan2(stands[stand][0] - x, stands[stand][1] - z))
    for stand, zone in INSPECTION_STANDS.items():
        place, offset = next((p, o) for n, p, o in SPOT_ZONES if n == zone)
        x, z = t.spot(place, offset)
        stands[stand] = (x, z - 1.5)
    for look, (place, offset) in LOOKS.items():
        x, z = t.spot(place, offset)
        looks[look] = (x, 1.6, z)
    stand_names, stand_points = [], []
    for i, (x, z) in enumerate(rows_for(stands, least("player", "Standpoints"), "scene_town stand points")):
        stand_names.append(s.add(obj(f"stand{i}", position=[x, 0, z]), marks)["name"])
        stand_points.append((x, 0, z))
    look_names = []
    for i, (x, y, z) in enumerate(rows_for(looks, least("player", "Lookpoints"), "scene_town look points")):
        look_names.append(s.add(obj(f"look{i}", position=[x, y, z]), marks)["name"])
    emitters = []
    for i, (place, offset) in enumerate(rows_for(EMITTERS, least("player", "trans"), "scene_town.EMITTERS")):
        x, z = t.spot(place, offset)
        emitters.append(s.add(obj(f"emitter{i}", position=[x, 1, z]), marks)["name"])

    walkers = s.add(obj("walkers"))
    for name, circuit, first in WALKERS:
        names = []
        for j, (place, offset) in enumerate(circuit):
            x, z = t.spot(place, offset)
            names.append(s.add(obj(f"{name}Point{j}", position=[x, 0, z]), marks)["name"])
        x, z = t.spot(*circuit[first])
        s.add(obj(name, comp("Renderer", shape="capsule", size=[0.7, 1.7, 0.7], materials=["body"], label=WALKER_NAME,
                             mesh=dict(asset=f"assets/person_{name}.glb", node=name)),
                  comp("NavAgent", speed=1.5), comp("Animator"), comp("fa", points=names, currentPointIndex=first),
                  position=[x, 0, z]), walkers)

    home = t.rooms[0]
    # Where each door, info and check zone stands (x, z), for what is seen from them.
    zone_at = dict(t.doors)
    zone_at.update({name: t.spot(place, offset) for name, place, offset in SPOT_ZONES})
    return dict(cams=cams, arrivals=arrivals, spot_zones=spot_zones, stands=stand_names, stand_points=stand_points,
                looks=look_names, emitters=emitters, people=people, facing=facing, pickups=pickups, items=items,
                start=[home[0], 0, home[1] - 2],
                spots=t, zone_at=zone_at, machine=t.spot(*MACHINE))
