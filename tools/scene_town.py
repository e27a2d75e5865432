"""The town's layout: streets and rooms, the world cameras over them, every trigger volume (with
the items lying in the pickup zones), the arrival points of the passages, the townspeople with
their stand and look points, where the machine stands, the two sound emitters, the walkers and the
rooms' video screens.

The streets are one open plaza of 10 x 10 blocks, each covered by one camera zone; the rooms are
separate floors (passages carry the character between them, nobody walks there). Every table
below is a row per thing, so that the town is extended by adding rows. How many world cameras,
arrival points, stand and look points, pickup zones and emitters the game needs comes from the
field registry (the arrays of `player` they are wired to).
"""
import math

from scene_build import camera, comp, least, obj, rows_for
from scene_comforts import WALKER_NAME
from scene_texts import words

BLOCK = 10.0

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
ROOM_ROW_Z = 60.0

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
# camera index) it stands in, and the slot along the north edge of that place (0, 1, 2).
DOOR_ZONES = [
    ("colD1", "col2", 0), ("colD2", 0, 0), ("colD3", "col6", 2), ("colD4", 13, 0), ("colD5", "col4", 0),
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


def add_sign(s, parent, text, door_size, lead=SIGN_NUMBER, plate=SIGN_PLATE, facing_east=False, top=SIGN_TOP):
    """The sign over the top of a door of `door_size` (its object `parent`): on its -z
    face, or on its +x face for a door in a wall that runs north to south."""
    w, h, d = plate
    y = door_size[1] / 2 + top - h / 2
    if facing_east:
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

# Info and check zones: name, place, spot (x, z offset from the place's centre).
SPOT_ZONES = [
    ("colinfo1", "col2", (-3, -3)), ("colinfo2", "col14", (3, -3)), ("colinfo3", "col17", (-3, -3)),
    ("colinfo4", "col21", (3, -3)), ("colinfo5", "col28", (-3, -3)), ("colinfo6", "col33", (3, -3)),
    ("colCh1", "col26", (3, 3)), ("colCh2", 33, (-3, -2)), ("colCh3", 31, (-3, -2)), ("colCh4", 32, (3, -2)),
    ("colCh5", 15, (-3, -2)), ("colCh6", 24, (3, -2)), ("colCh7", 34, (-3, -2)), ("colCh8", "col36", (3, 3)),
    ("colCh9", 18, (3, -2)), ("colCh10", 28, (-3, -2)),
]
# Spot zones that a thing of the world carries, made with it where the table puts them: the
# safe's check zone hangs on its closed door (scene_puzzles), so it goes when the safe opens.
ZONES_CARRIED = {"colCh3"}

# Pickup zones by index of player.colTake, each with its item (the same index of player.objTake)
# lying in it: place, spot, and what is written over the item.
PICKUPS = {
    0: ("col11", (-3, -3), "Fuse"), 1: ("col12", (3, -3), "Fuse"), 2: ("col16", (-3, 3), "Gear"),
    3: ("col24", (3, 3), "Gear"), 4: (22, (3, -2), "Coat button"), 5: (21, (3, -2), "Cloth"),
    6: (33, (3, -2), "Oil can"), 7: (40, (3, -2), "Goz"), 8: (13, (3, -2), "Toy car"),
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


class Town:
    """Positions of places, door slots and spots."""

    def __init__(self):
        self.blocks = {}   # camera zone name -> (x, z) centre
        self.block_camera = {}
        for r, row in enumerate(PLAZA):
            for c, cell in enumerate(row):
                if cell:
                    self.blocks[cell[0]] = (PLAZA_X0 + c * BLOCK, PLAZA_Z0 + r * BLOCK)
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

    def centre(self, place):
        return self.rooms[place] if isinstance(place, int) else self.blocks[place]

    def spot(self, place, offset):
        x, z = self.centre(place)
        return (x + offset[0], z + offset[1])

    def in_front_of_door(self, zone):
        x, z = self.doors[zone]
        return (x, z - 3.0)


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

    town = s.add(obj("town"))
    width = BLOCK * len(PLAZA[0])
    depth = BLOCK * len(PLAZA)
    cx = PLAZA_X0 + (len(PLAZA[0]) - 1) * BLOCK / 2
    cz = PLAZA_Z0 + (len(PLAZA) - 1) * BLOCK / 2
    s.add(obj("ground", comp("Renderer", shape="box", size=[width, 0.2, depth], materials=["street"]),
              comp("BoxCollider", size=[width, 0.2, depth]), comp("Walkable"), position=[cx, -0.1, cz]), town)

    zones = s.add(obj("zones"))
    for name, (x, z) in t.blocks.items():
        s.add(obj(name, comp("BoxCollider", size=[BLOCK, 4, BLOCK], trigger=True), position=[x, 2, z]), zones)

    for cam, inner in ROOMS:
        x, z = t.rooms[cam]
        room = s.add(obj(f"room{cam}", position=[x, 0, z]), town)
        s.add(obj(f"room{cam}Floor", comp("Renderer", shape="box", size=[ROOM_SIZE, 0.2, ROOM_SIZE], materials=["floor"]),
                  comp("BoxCollider", size=[ROOM_SIZE, 0.2, ROOM_SIZE]), comp("Walkable"), position=[0, -0.1, 0]), room)
        half = ROOM_SIZE / 2
        for i, (wx, wz, sx, sz) in enumerate([(0, half, ROOM_SIZE, 0.3), (0, -half, ROOM_SIZE, 0.3),
                                               (half, 0, 0.3, ROOM_SIZE), (-half, 0, 0.3, ROOM_SIZE)]):
            s.add(obj(f"room{cam}Wall{i}", comp("Renderer", shape="box", size=[sx, 1.0, sz], materials=["wall"]),
                      comp("BoxCollider", size=[sx, 1.0, sz]), position=[wx, 0.5, wz]), room)
        for name, clip, _, sx, sy in (row for row in ROOM_SCREENS if row[2] == cam):
            w, h, d = SCREEN_SIZE
            top = sy + h / 2 + SCREEN_WALL_MARGIN
            s.add(obj(f"{name}Wall", comp("Renderer", shape="box", size=[w + 2 * SCREEN_WALL_MARGIN, top, 0.3],
                                          materials=["wall"]), position=[sx, top / 2, half]), room)
            s.add(obj(name, comp("VideoPlayer", clip=clip, loop=True),
                      comp("Renderer", shape="box", size=SCREEN_SIZE, materials=["screen"]),
                      position=[sx, sy, half - 0.15 - d / 2]), room)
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
        door = s.add(obj(name, comp("BoxCollider", size=[2, 2.2, 1.6], trigger=True), position=[x, 1.1, z]), zones)
        size = [1.4, 2.2, 0.15]
        leaf = s.add(obj(f"{name}Door", comp("Renderer", shape="box", size=size, materials=["door"]),
                         position=[0, 0, 0.8]), door)
        add_sign(s, leaf, sign_words(DOOR_NUMBERS[name]), size)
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
        # On the ground in the middle of its zone.
        s.add(obj(f"item{i}", comp("Renderer", shape="box", size=[0.4, 0.4, 0.4], materials=["marker"], label=label),
                  position=[0, -0.85, 0]), zone)
        pickups.append(zone["name"])
        items.append(f"item{i}")

    # World cameras over their places: a block's camera over its blocks, a room's inside it.
    cams = []
    world = s.add(obj("worldCameras"))
    for i in range(least("player", "cameras")):
        places = [n for n, c in t.block_camera.items() if c == i]
        if places:
            # Behind the nearest row of its blocks, however many rows it covers: the near edge
            # stays in view, and the far edge of a second row is still well inside it.
            xs = [t.blocks[n][0] for n in places]
            zs = [t.blocks[n][1] for n in places]
            x, z, h, back = sum(xs) / len(xs), min(zs), 11.0, 11.0
        elif i in t.rooms:
            # Far enough behind the south wall that the floor along it is in view.
            (x, z), h, back = t.rooms[i], 7.0, 7.0
        else:
            x, z, h, back = cx, cz, 30.0, 30.0  # named by no place: a view over the whole town
        s.add(obj(f"cam{i}", camera(), position=[x, h, z - back], rotation=[40, 0, 0], active=(i == 0)), world)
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
        s.add(obj(name, comp("Renderer", shape="capsule", size=[0.7, 1.7, 0.7], materials=["body"], label=WALKER_NAME),
                  comp("NavAgent", speed=1.5), comp("fa", points=names, currentPointIndex=first),
                  position=[x, 0, z]), walkers)

    home = t.rooms[0]
    # Where each door, info and check zone stands (x, z), for what is seen from them.
    zone_at = dict(t.doors)
    zone_at.update({name: t.spot(place, offset) for name, place, offset in SPOT_ZONES})
    return dict(cams=cams, arrivals=arrivals, spot_zones=spot_zones, stands=stand_names, stand_points=stand_points,
                looks=look_names, emitters=emitters, people=people, facing=facing, pickups=pickups, items=items,
                start=[home[0], 0, home[1] - 2],
                spots=t, zone_at=zone_at, machine=t.spot(*MACHINE))
