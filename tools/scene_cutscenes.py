"""The cutscenes' part of the game scene: the knife lying in the cinema, the old cell with the
close-up it is watched through, dudi's table in the café, the medical room's furniture, the
massage room's figures and camera, the shots of the café and medical scenes (pictures over the
whole screen), and the lengths of the lines the cutscenes play.

make_scenes.py calls each builder where its objects belong in the scene; a builder makes its
objects complete, under the parent it is given, and returns their names for the wiring.
"""
from scene_build import camera, comp, obj, rect, text
from scene_story import aimed

# Entries of player.objs this module makes: the knife and its glint lie in the world, the shots
# are on the screen (add_shots makes them, with the screen's controls).
KNIFE, KNIFE_GLINT = 6, 7
SHOTS = {8: "cafeShotRoom", 9: "cafeShotDudi", 10: "cafeShotClock", 11: "cafeShotDoor",
         17: "medicalShotPatient", 18: "medicalShotDoctor", 19: "medicalShotFrame"}

# Inspection close-ups (player.checkCams) the cutscenes are watched through: the knife's (the
# check button switches it on) and the cell's (its cutscene switches it on).
KNIFE_CAM, CELL_CAM = 4, 10

# How long the lines the cutscenes play last: (array of player, index) or the field of a single
# line -> seconds. Each lasts until the cutscene's next step that plays or ends something. Their
# words are in the line script (tools/lines.json).
LINE_LENGTHS = {("auT", 91): 39.7, ("auDc", 0): 5.0, ("auLa", 1): 7.0, ("auLa", 2): 5.0, "auBm0": 3.0, "auMg": 6.0}

# Where the world's props of the cutscenes stand: place (a camera zone's name or a room's camera
# index), spot (x, z from the place's centre).
KNIFE_AT = (24, (3.0, -0.8))         # in the cinema, under the seats behind the check zone colCh6
CELL_AT = (28, (-3.0, 0.6))          # behind the check zone colCh10
DUDI_TABLE_AT = (26, (-3.1, 1.6))    # beside dudi in the café
CAFE_COUNTER_AT = (26, (2.6, 3.9))   # along the café's north wall, behind fre
CAFE_SHELF_AT = (26, (2.6, 4.75))    # the shelves behind the counter, against the wall
CAFE_CLOCK_AT = (26, (2.6, 4.65))    # on the shelves, over the counter
DOC_DESK_AT = (22, (-2.0, 2.6))      # behind doc
DOC_COUCH_AT = (22, (2.6, 2.8))
MASSAGE_ROOM = 12                    # the room behind door 34
MASSAGE_TABLE_AT = (1.5, 2.0)
WATER_MAN_AT = (2.8, -1.2)

# The pictures of the shots, by index of player.objs: files of pictures/, which
# tools/make_pictures.sh draws from the scene through the game's own window (tools/pictures/).
SHOT_PICTURES = {8: "cafe_room.png", 9: "cafe_dudi.png", 10: "cafe_clock.png", 11: "cafe_door.png",
                 17: "medical_patient.png", 18: "medical_doctor.png"}
BAR = [0, 0, 0, 1]
WORDS_BAND = 64                       # the band of a shot's words, along its bottom
FRAME_BOTTOM = [0, 640, 1280, 80]     # the medical shots' frame: its bottom bar
INSET = [340, 120, 600, 440]          # the café's close shots, over the room's shot
TITLE = [0, 0, 1280, 64]              # a shot's title band at the top (captions take the bottom)


def materials(s):
    s.material("steel", [0.75, 0.78, 0.82])
    s.material("glint", [1.0, 1.0, 0.85])
    s.material("bars", [0.3, 0.3, 0.32])
    s.material("wood", [0.5, 0.33, 0.2])
    s.material("cloth", [0.85, 0.85, 0.8])
    s.material("clockFace", [0.95, 0.93, 0.85])
    s.material("clockHands", [0.1, 0.1, 0.1])


def box(name, size, material, label=None, position=None, rotation=None, active=True):
    return obj(name, comp("Renderer", shape="box", size=size, materials=[material], label=label),
               position=position, rotation=rotation, active=active)


def solid_box(name, size, material, label=None, position=None):
    """A box the character cannot walk through, nor a name be read through."""
    o = box(name, size, material, label=label, position=position)
    o["components"].append(comp("BoxCollider", size=size))
    return o


def figure(name, label, position, rotation=None):
    return obj(name, comp("Renderer", shape="capsule", size=[0.7, 1.7, 0.7], materials=["body"], label=label),
               position=position, rotation=rotation)


def add_world(s, props, town):
    """The cutscenes' props in the town, under `props`. Returns the names by field of `player`
    (objs as a dict by index, shots included)."""
    materials(s)
    t = town["spots"]
    names = {}

    # The knife lies on the cinema floor with a glint over it, until the character takes it.
    x, z = t.spot(*KNIFE_AT)
    s.add(box("knife", [0.45, 0.04, 0.08], "steel", label="Knife", position=[x, 0.03, z], rotation=[0, 30, 0]),
          props)
    s.add(obj("knifeGlint", comp("Renderer", shape="sphere", size=[0.18, 0.18, 0.18], materials=["glint"]),
              position=[x, 0.25, z]), props)

    # The old cell: bars in front of a cot.
    x, z = t.spot(*CELL_AT)
    cell = s.add(obj("oldCell", position=[x, 0, z]), props)
    for i in range(7):
        s.add(box(f"oldCellBar{i}", [0.06, 2.2, 0.06], "bars", position=[-1.2 + i * 0.4, 1.1, 0]), cell)
    s.add(box("oldCellCot", [1.8, 0.4, 0.8], "wood", label="Old cell", position=[0, 0.2, 1.0]), cell)

    # Dudi's table in the café, set once the café scene has played.
    x, z = t.spot(*DUDI_TABLE_AT)
    names["lDudiObj"] = [
        s.add(box("dudiTable", [0.8, 0.75, 0.8], "wood", label="Dudi's table, set for two", position=[x, 0.375, z],
                  active=False), props)["name"],
        s.add(box("dudiCoffee", [0.3, 0.1, 0.12], "cloth", position=[x, 0.8, z],
                  active=False), props)["name"],
    ]

    # The café's counter, and the clock over it that the café's scene watches.
    x, z = t.spot(*CAFE_COUNTER_AT)
    s.add(solid_box("cafeCounter", [2.6, 1.0, 0.7], "wood", label="Counter", position=[x, 0.5, z]), props)
    x, z = t.spot(*CAFE_SHELF_AT)
    s.add(solid_box("cafeShelves", [2.8, 2.6, 0.12], "wood", position=[x, 1.3, z]), props)
    x, z = t.spot(*CAFE_CLOCK_AT)
    clock = s.add(obj("cafeClock", comp("Renderer", shape="sphere", size=[0.7, 0.7, 0.06], materials=["clockFace"]),
                      position=[x, 1.9, z]), props)
    s.add(box("cafeClockHour", [0.05, 0.2, 0.02], "clockHands", position=[0, 0.08, -0.04]), clock)
    s.add(box("cafeClockMinute", [0.28, 0.04, 0.02], "clockHands", position=[0.12, 0, -0.04]), clock)

    # The medical room's furniture, hidden while its scene plays.
    x, z = t.spot(*DOC_DESK_AT)
    desk = s.add(box("docDesk", [1.6, 0.8, 0.7], "wood", label="Doc's desk", position=[x, 0.4, z]), props)
    x, z = t.spot(*DOC_COUCH_AT)
    couch = s.add(box("docCouch", [0.8, 0.5, 1.9], "cloth", label="Examination couch", position=[x, 0.25, z]), props)
    names["docObj"] = [desk["name"], couch["name"]]

    # The massage room: the figures of its scene and the camera that watches them; the man
    # who stays once it is over.
    rx, rz = t.centre(MASSAGE_ROOM)
    mx, mz = rx + MASSAGE_TABLE_AT[0], rz + MASSAGE_TABLE_AT[1]
    mans = s.add(obj("massajMans", position=[mx, 0, mz], active=False), props)
    s.add(box("massageTable", [0.8, 0.7, 2.0], "cloth", label="Massage table", position=[0, 0.35, 0]), mans)
    s.add(figure("massageClient", "Man on the table", [0, 0.95, 0], rotation=[90, 0, 0]), mans)
    s.add(figure("masseur", "Masseur", [-0.9, 0, 0.2]), mans)  # across the table from the camera
    # From the room's east side, so that the character held at the room's middle is out of the picture.
    s.add(obj("massajCam", camera(main=False, depth=1),
              **aimed([mx + 2.6, 2.2, mz - 2.4], [mx, 0.8, mz]), active=False), props)
    s.add(obj("waterMan", comp("Renderer", shape="capsule", size=[0.7, 1.7, 0.7], materials=["body"],
                               label="Man with a water jug"),
              position=[rx + WATER_MAN_AT[0], 0, rz + WATER_MAN_AT[1]], active=False), props)
    names.update(massajMans="massajMans", massajCam="massajCam", waterMan="waterMan")

    names["objs"] = {**SHOTS, KNIFE: "knife", KNIFE_GLINT: "knifeGlint"}
    return names


def close_up_poses(town):
    """Where the knife's and the cell's close-ups stand and look, by index of player.checkCams."""
    t = town["spots"]
    kx, kz = t.spot(*KNIFE_AT)
    cx, cz = t.spot(*CELL_AT)
    return {
        KNIFE_CAM: aimed([kx - 1.0, 1.4, kz - 1.6], [kx, 0.05, kz]),
        CELL_CAM: aimed([cx + 0.6, 1.7, cz - 2.6], [cx, 0.9, cz + 0.6]),
    }


def shot(name, at, image, words, size=26, bottom=None):
    """A shot: its picture (a file of pictures/, tools/make_pictures.sh draws it from the scene)
    over the whole rectangle, and its words in a band ending at `bottom` (the rectangle's own
    bottom unless given)."""
    x, y, w, h = at
    end = y + h if bottom is None else bottom
    band = obj(f"{name}Words", rect(x, end - WORDS_BAND, w, WORDS_BAND, color=[0, 0, 0, 0.65]), text(words, size=size))
    return obj(name, rect(*at, color=[0, 0, 0, 1], image=image, blocks=True), active=False, children=[band])


def add_titled(s, parent, name, image, title):
    """A shot over the whole screen whose picture is the room itself, its title at the top."""
    o = s.add(obj(name, rect(0, 0, 1280, 720, color=[0, 0, 0, 1], image=image, blocks=True), active=False), parent)
    s.add(obj(f"{name}Title", rect(*TITLE, color=[0, 0, 0, 0.6]), text(title, size=28)), o)


def add_shots(s, ui):
    """The shots of the café and medical scenes, over every other control of play (make them after
    the others), each hidden until its scene shows it; they take the touches that land on them."""
    full = [0, 0, 1280, 720]
    add_titled(s, ui, SHOTS[8], SHOT_PICTURES[8], "The café, late in the afternoon.")
    s.add(shot(SHOTS[9], INSET, SHOT_PICTURES[9], "Dudi sits alone at the corner table. His coffee has gone cold."), ui)
    s.add(shot(SHOTS[10], INSET, SHOT_PICTURES[10], "The clock over the counter ticks on."), ui)
    s.add(shot(SHOTS[11], INSET, SHOT_PICTURES[11],
               "Each time the door opens, Dudi looks up. It is never the one he waits for."), ui)
    # Over the frame's bottom bar, which the medical shots are shown with.
    s.add(shot(SHOTS[17], full, SHOT_PICTURES[17], "A patient waits on the couch, holding his arm.",
               bottom=FRAME_BOTTOM[1]), ui)
    s.add(shot(SHOTS[18], full, SHOT_PICTURES[18], "Doc looks up from his papers.", bottom=FRAME_BOTTOM[1]), ui)
    frame = s.add(obj(SHOTS[19], active=False), ui)
    s.add(obj("medicalShotFrameTop", rect(*TITLE, color=BAR), text("Doc's surgery, that morning.", size=28)), frame)
    s.add(obj("medicalShotFrameBottom", rect(*FRAME_BOTTOM, color=BAR)), frame)
