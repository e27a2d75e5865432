"""The items and the inspection views in the game scene: the bag with its icons and counters,
the notices, the machine with its slots, the running sounds, the close-ups of the doors and the
inspections, the info boards and the statue. Their words are in tools/texts.json, the
character's lines about the items in the line script, tools/lines.json.

make_scenes.py makes each object once, in its final place: the builders here make their objects
complete under the parent they are given and return their names for the wiring; the tables here
are read where make_scenes.py and scene_story.py make the objects they describe.
"""
from scene_build import button, comp, control, least, obj, rect, rows_for, text
from scene_texts import words
from scene_story import aimed
from scene_town import DOOR_NUMBERS

PLAYER = "player"

# The bag's icons in bag order (Btn_Ico1 .. Btn_Ico10), each wired to the `player` field of its
# name, with the name written on it; five to a row in the bag.
ICONS = [("icoLoh", "Pieces of 7"), ("icoGear", "Gears"), ("icoFuse", "Fuses"), ("icoKnife", "Knife"),
         ("icoCloth", "Cloth"), ("icoButton", "Coat button"), ("icoOil", "Oil"), ("icoGoz", "Goz"),
         ("icoCar", "Toy car"), ("icoGushi", "Phone")]
# The pieces found are always in the bag; no item of the story shows or hides their icon.
ALWAYS_IN_BAG = {"icoLoh"}
# The counters the status tick writes, by index of player.textIco (0 pieces, 1 gears, 2 fuses):
# the icon whose corner each sits in.
COUNTERS = {0: "icoLoh", 1: "icoGear", 2: "icoFuse"}

# The pickup notices' words by index of icoLog, from texts.json.
NOTICES = {int(i): said for i, said in words("notices").items()}
# The machine's notices share their place: 4 a part fitted ("{in}" filled in by the game), 0 the
# machine whole.
NOTICES.update({int(i): said for i, said in words("machine_notices").items() if i != "what"})

# What the character says (auT) on taking, describing and inspecting things is in the line
# script (tools/lines.json) with every other voice line.

# Sounds that go on until they are stopped, by index of player.ef, with the length of one round:
# every sound the game stops later or whose volume follows a distance. The house's sound of a new
# story (0, stopped at door 2), the room behind door 8 (1, louder as the character nears it,
# stopped at door 9), the running generator (24) and the running machine (35).
RUNNING_SOUNDS = {0: 6.0, 1: 4.0, 24: 4.0, 35: 4.0}

# The machine's objects by index of player.objs: 4 the machine standing idle, 5 the same machine
# running (shown by its cutscene); 0 and 1 the gear slots, 2 and 3 the fuse slots, on the idle
# machine's face (gears on the left, fuses on the right), each filled when shown.
MACHINE = 4
MACHINE_RUNNING = 5
MACHINE_SLOTS = {0: -0.55, 1: -0.2, 2: 0.2, 3: 0.55}  # index: x across the machine's face

# The info boards: the zone that offers each, its close-up camera (infCams) and its words (from
# texts.json, by zone).
BOARD_CAMERAS = [("colinfo1", 19), ("colinfo2", 20), ("colinfo3", 23), ("colinfo4", 24), ("colinfo5", 26),
                 ("colinfo6", 27)]
BOARDS = [(zone, cam, words("info_boards", zone)) for zone, cam in BOARD_CAMERAS]
BOARD_SIZE = [1.6, 1.1, 0.1]
NOTICE_SIZE = [1.45, 0.95, 0.02]  # the notice pinned on the board's face
NOTICE_LINE = 0.1                 # its lines' height

# Doors with a close-up, and the close-up camera of each (infCams); the same table as the look
# button's in world/inspection.cpp.
DOOR_LOOKS = {1: 1, 5: 14, 6: 13, 8: 15, 11: 2, 12: 16, 15: 3, 17: 4, 18: 5, 21: 6, 22: 7, 25: 8, 30: 9,
              32: 10, 33: 11, 34: 12, 35: 22, 36: 21, 38: 25}

# Inspection close-ups placed here (checkCams index: the check zone it looks from). Camera 3 looks
# at the machine, 5 at the generator, the others at what stands behind their zone.
CHECK_VIEWS = {0: "colCh1", 2: "colCh4", 3: "colCh5", 5: "colCh7", 6: "colCh8"}
STATUE_ZONE = "colCh8"  # the statue stands behind it (the remark of inspection 8)
MACHINE_ZONE = "colCh5"  # the machine stands behind it (scene_town.MACHINE)


def behind(at, height, back):
    """A point `back` beyond the zone at `at` (x, z), toward the wall behind it, at `height`."""
    return [at[0], height, at[1] + back]


def held_by(zone, at):
    """Where a thing at world point `at` stands as a child of the zone object `zone`, which holds
    it: a tap on what a zone holds walks the character into the zone (zones are neither turned
    nor scaled)."""
    return [a - b for a, b in zip(at, zone["position"])]


def board_name(zone):
    """The notice board an info zone offers: colinfo3's is board3."""
    return f"board{zone[len('colinfo'):]}"


def box(size, material, label=None):
    """A box's looks: its size, its material and what is written over it."""
    return comp("Renderer", shape="box", size=size, materials=[material], label=label)


# --------------------------------------------------------------------------------------------
# The builders

def add_bag(s, ui):
    """The bag on the left: its title in the corner, the icons with their names, each saying its
    item's description, the counters in the corners of their icons, and the close button.
    Returns the names by field of `player` (textIco a list)."""
    # Opaque: the map it opens over with the first meeting does not show through it.
    bag = s.add(obj("bag", rect(40, 110, 580, 470, color=[0.1, 0.1, 0.15, 1]), active=False), ui)
    # The bag's name in its corner, clear of the icons.
    s.add(obj("bagTitle", rect(60, 124, 200, 40), text("Bag", size=26)), bag)
    names = dict(bag="bag")
    counters = {icon: i for i, icon in enumerate(rows_for(COUNTERS, least(PLAYER, "textIco"),
                                                          "scene_items.COUNTERS"))}
    counter_names = {}
    for i, (field, label) in enumerate(ICONS):
        x, y, w, h = 70 + (i % 5) * 106, 180 + (i // 5) * 110, 90, 90
        icon = s.add(obj(field, rect(x, y, w, h, color=[0.6, 0.5, 0.3, 1]), text(label, size=16),
                         button(PLAYER, "player", f"Btn_Ico{i + 1}", label), active=field in ALWAYS_IN_BAG), bag)
        names[field] = field
        if field in counters:
            k = counters[field]
            counter_names[k] = s.add(obj(f"textIco{k}", rect(x + w - 30, y + h - 30, 28, 28,
                                                             color=[0.1, 0.1, 0.1, 0.85]), text("0", size=16)),
                                     icon)["name"]
    s.add(control("btnBagClose", 560, 120, 50, 44, PLAYER, "player", "Btn_BagClose", "X"), bag)
    names["textIco"] = [counter_names[k] for k in sorted(counter_names)]
    return names


def add_machine(s, zone, at, objs):
    """The machine against the wall behind its check zone (`at`, x and z), idle and running, the
    four slots on the idle one's face; the zone object `zone` holds them. `objs` are the names of
    player.objs; returns the indices made here."""
    s.material("machine", [0.45, 0.5, 0.55])
    s.material("machineRunning", [0.3, 0.6, 0.35])
    parent = zone
    where = held_by(zone, [at[0], 0.6, at[1]])
    idle = s.add(obj(objs[MACHINE], box([1.6, 1.2, 0.8], "machine", "Machine"), position=where), parent)
    for index, dx in MACHINE_SLOTS.items():
        s.add(obj(objs[index], box([0.25, 0.25, 0.1], "item"), position=[dx, 0.2, -0.45], active=False), idle)
    s.add(obj(objs[MACHINE_RUNNING], box([1.6, 1.2, 0.8], "machineRunning", "Machine"),
              position=where, active=False), parent)
    return {MACHINE, MACHINE_RUNNING, *MACHINE_SLOTS}


def add_props(s, zones, zone_at):
    """The statue behind check zone colCh8 and a notice board behind each info zone, each held by
    its zone (`zones`: the zone objects by name)."""
    s.add(obj("statue", box([0.8, 1.8, 0.8], "wall", "Statue"),
              position=held_by(zones[STATUE_ZONE], behind(zone_at[STATUE_ZONE], 0.9, 2.2))), zones[STATUE_ZONE])
    s.material("paper", [0.95, 0.93, 0.86])
    for zone, _, said in BOARDS:
        board = s.add(obj(board_name(zone), box(BOARD_SIZE, "door", "Notice board"),
                          position=held_by(zones[zone], behind(zone_at[zone], 1.3, 2.8))), zones[zone])
        # The notice pinned on it, its words written on it (read in the board's close-up).
        s.add(obj(f"{board['name']}Words", box(NOTICE_SIZE, "paper"),
                  comp("Sign", text=said, size=NOTICE_LINE, color=[0.15, 0.12, 0.1, 1]),
                  position=[0, 0, -(BOARD_SIZE[2] + NOTICE_SIZE[2]) / 2 - 0.002]), board)


def close_ups(zone_at, machine_at, generator_at):
    """Where the close-up cameras stand and look, and what a board's close-up shows on screen:
    {(field of `player`, index): dict(pose=..., children=[objects])}."""
    views = {}
    targets = {3: [machine_at[0], 0.6, machine_at[1]], 5: [generator_at[0], 0.6, generator_at[1]]}
    for cam, zone in CHECK_VIEWS.items():
        x, z = zone_at[zone]
        # From the left of the zone and a little behind, clear of the character at its stand point.
        target = targets.get(cam, behind((x, z), 0.9, 2.2))
        views[("checkCams", cam)] = dict(pose=aimed([x - 1.5, 2.3, z + 0.2], target))
    zone_of = {door: zone for zone, door in DOOR_NUMBERS.items()}
    for door, cam in DOOR_LOOKS.items():
        x, z = zone_at[zone_of[door]]
        # From in front and to the right, so that the character standing before the door stays
        # at its side.
        views[("infCams", cam)] = dict(pose=aimed([x + 2.6, 2.0, z - 1.4], [x - 0.3, 1.4, z + 0.8]))
    for zone, cam, _ in BOARDS:
        x, z = zone_at[zone]
        # Seen from between the zone and the board: wherever the character stands in the zone
        # (at most 1.4 beyond its centre, its edge and the character's radius), it is behind the
        # camera. The whole board is in the picture, its notice large enough to read.
        views[("infCams", cam)] = dict(pose=aimed([x + 0.3, 1.7, z + 1.6], behind((x, z), 1.3, 2.8)))
    return views
