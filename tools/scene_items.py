"""The items and the inspection views in the game scene: the buttons the zones offer bound to
their handlers, the items lying in the town with their notices and the bag's icons, the
machine and the generator's close-ups, the doors' close-ups, the info boards with their words,
and what the character says at all of them.

Called by make_scenes.py after the story's part, with the scene and a context:
  player  the field wiring of `player` (names of the objects it holds)
"""
import scene_story
import scene_town

PLAYER = "player"

# The buttons the zones and the views show, and the handler of `player` each is bound to.
BUTTONS = dict(btnLook="BTNinfoCam", btnCheck="BTNcheck", btnHand="Btn_Hand",
               btnExitInfo="BTNexitInfoCam", btnExitCheck="BTNexitCheckCam")

# The bag's icons in bag order (Btn_Ico1 .. Btn_Ico10) with the name written on each.
ICONS = [("icoLoh", "Piece"), ("icoGear", "Gear"), ("icoFuse", "Fuse"), ("icoKnife", "Knife"),
         ("icoCloth", "Cloth"), ("icoButton", "Coat button"), ("icoOil", "Oil"), ("icoGoz", "Goz"),
         ("icoCar", "Toy car"), ("icoGushi", "Phone")]

# The pickup notices by index of icoLog (0 and 4 are never shown).
NOTICES = {1: "You found a piece!", 2: "Gear found", 3: "Fuse found", 5: "Coat button found",
           6: "Cloth found", 7: "Oil found", 8: "Goz found", 9: "Toy car found"}

# The items lying in the town, by index of objTake (and colTake): what is written over each.
ITEMS = ["fuse", "fuse", "gear", "gear", "coat button", "cloth", "oil can", "goz", "toy car"]

# What the character says (auT) on taking, describing and inspecting things.
LINES = {
    # taken
    61: "A fuse. The machine in the workshop takes these.",
    60: "A gear. Still turns.",
    14: "A coat button, left under the seats.",
    13: "Someone's cloth, folded and forgotten.",
    # described from the bag (85, 86 and 87 also when taken)
    80: "The pieces I have found. Seven in all, somewhere in this town.",
    81: "Gears for the workshop machine.",
    82: "Fuses for the workshop machine.",
    83: "The knife from the cinema.",
    58: "A soft cloth. It smells of popcorn.",
    84: "A brass coat button.",
    85: "A can of oil. The generator drinks this.",
    86: "Goz, the generator's other half.",
    87: "A toy car. Somebody will miss it.",
    89: "The phone. It isn't mine to keep.",
    # the machine
    59: "It's missing its gears and fuses.",
    62: "That fits. It still needs the rest.",
    63: "Everything's in. Let's see it run.",
    # the generator
    8: "The goz is in. Now it needs oil.",
    9: "The oil is in. Now it needs goz.",
    10: "No oil, no goz: it won't run like this.",
    67: "There it goes. The generator is running.",
    # the heater, the knife, the close-up of inspection 8
    75: "This heater is barely warm. The valves must be set wrong.",
    12: "Is that a knife under the seat?",
    50: "The old statue. Its plaque is worn smooth.",
}

# The info boards: the zone that offers each, its close-up camera (infCams) and its words.
BOARDS = [
    ("colinfo1", 19, "Seven pieces were lost in this town long ago. If you mean to find them, "
                     "start with Lbig in the square."),
    ("colinfo2", 20, "Workshop notice: the machine stands idle until someone brings it two gears "
                     "and two fuses. Ask Pman."),
    ("colinfo3", 23, "Cinema: the late show is cancelled. Lost property goes to Nazm."),
    ("colinfo4", 24, "Cafe open all day. Please smoke by the window."),
    ("colinfo5", 26, "The generator runs on oil and goz. Sim keeps it; bring him both."),
    ("colinfo6", 27, "Hotel: rooms by the night. Ring at the desk."),
]

# Doors with a close-up, and the close-up camera of each (infCams); the same table as the look
# button's in world/inspection.cpp.
DOOR_LOOKS = {1: 1, 5: 14, 6: 13, 8: 15, 11: 2, 12: 16, 15: 3, 17: 4, 18: 5, 21: 6, 22: 7, 25: 8, 30: 9,
              32: 10, 33: 11, 34: 12, 35: 22, 36: 21, 38: 25}

# Inspection close-ups this module places (checkCams index: the check zone it looks from).
CHECK_VIEWS = {0: "colCh1", 2: "colCh4", 3: "colCh5", 5: "colCh7", 6: "colCh8"}


def bind(scene, name, handler, label):
    scene.find(name)["components"].append(scene_story.button(PLAYER, "player", handler, label))


def caption(scene, source, words):
    scene.component(source, "AudioSource")["caption"] = "You: " + words


def look_at(scene, cam, eye, target):
    scene_story.place(scene, cam, eye, target)


def add_buttons(scene, p):
    for field, handler in BUTTONS.items():
        name = p[field]
        label = scene.component(name, "Text")["text"]
        bind(scene, name, handler, label)


def add_bag(scene, p):
    bag = p["bag"]
    # The bag's name in its corner, clear of the icons.
    scene_story.set_text(scene, bag, "")
    scene.add({"name": "bagTitle", "components": [{"type": "UiRect", "rect": [60, 124, 200, 40]},
                                                  {"type": "Text", "text": "Bag", "size": 26}]}, scene.find(bag))
    for i, (field, label) in enumerate(ICONS):
        icon = p[field]
        scene.find(icon)["components"] += [{"type": "Text", "text": label, "size": 16},
                                           scene_story.button(PLAYER, "player", f"Btn_Ico{i + 1}", label)]
    # The pieces found are always in the bag; their count and the gears' and fuses' counts sit in
    # the corner of their icons (textIco: 0 pieces, 1 gears, 2 fuses).
    scene.find(p["icoLoh"]).pop("active", None)
    for counter, field in enumerate(("icoLoh", "icoGear", "icoFuse")):
        label = p["textIco"][counter]
        scene_story.move_into(scene, label, p[field])
        x, y, w, h = scene.component(p[field], "UiRect")["rect"]
        scene_story.set_rect(scene, label, [x + w - 30, y + h - 30, 28, 28], color=[0.1, 0.1, 0.1, 0.85])
        scene.component(label, "Text")["size"] = 16
    for i, notice in enumerate(p["icoLog"]):
        scene_story.set_text(scene, notice, NOTICES.get(i, ""))
    for i, line in LINES.items():
        caption(scene, p["auT"][i], line)


def add_items(scene, p):
    for i, model in enumerate(p["objTake"]):
        o = scene.find(model)
        o["position"] = [0, -0.85, 0]  # on the ground in the middle of its pickup zone
        o["components"][0]["label"] = ITEMS[i]


def add_machine(scene, p):
    scene.material("machine", [0.45, 0.5, 0.55])
    scene.material("machineRunning", [0.3, 0.6, 0.35])
    objs = p["objs"]
    x, _, z = scene_story.position(scene, "colCh5")
    where = [x, 0.6, z + 2.2]  # against the wall behind the check zone
    for index, label, active, material in ((4, "machine", True, "machine"),
                                           (5, "machine (running)", False, "machineRunning")):
        o = scene.find(objs[index])
        o["position"] = where
        o["active"] = active
        o["components"] = [{"type": "Renderer", "shape": "box", "size": [1.6, 1.2, 0.8], "materials": [material],
                            "label": label}]
    # The running machine is heard from where it stands (trans[1], the emitter of ef[35]).
    scene.find(p["trans"][1])["position"] = [where[0], 1.0, where[2]]
    # The four slots show on the open machine's face: gears on the left, fuses on the right.
    for index, dx in ((0, -0.55), (1, -0.2), (2, 0.2), (3, 0.55)):
        name = objs[index]
        scene_story.move_into(scene, name, objs[4])
        o = scene.find(name)
        o["position"] = [dx, 0.2, -0.45]
        o["components"] = [{"type": "Renderer", "shape": "box", "size": [0.25, 0.25, 0.1], "materials": ["item"]}]


def add_running_sounds(scene, p):
    # The running generator (ef[24]) and the running machine (ef[35]) go on until stopped.
    for index in (24, 35):
        src = scene.component(p["ef"][index], "AudioSource")
        src["loop"] = True
        src["length"] = 4.0


def add_close_ups(scene, p):
    check = p["checkCams"]
    # What each inspection looks at: the machine, the generator, or what stands behind its zone.
    targets = {3: scene_story.position(scene, p["objs"][4]), 5: scene_story.position(scene, "generator")}
    statue_x, _, statue_z = scene_story.position(scene, "colCh8")
    scene.add({"name": "statue", "position": [statue_x, 0.9, statue_z + 2.2], "components": [
        {"type": "Renderer", "shape": "box", "size": [0.8, 1.8, 0.8], "materials": ["wall"], "label": "statue"}]},
        scene.find("props"))
    for cam, zone in CHECK_VIEWS.items():
        x, _, z = scene_story.position(scene, zone)
        target = targets.get(cam, [x, 0.9, z + 2.2])
        # From the left of the zone and a little behind, clear of the character at its stand point.
        look_at(scene, check[cam], [x - 1.5, 2.3, z + 0.2], target)

    inf = p["infCams"]
    zone_of = {door: zone for zone, door in scene_town.DOOR_NUMBERS.items()}
    for door, cam in DOOR_LOOKS.items():
        x, _, z = scene_story.position(scene, zone_of[door])
        # From in front and to the right, so that the character standing before the door stays
        # at its side.
        look_at(scene, inf[cam], [x + 2.6, 2.0, z - 1.4], [x - 0.3, 1.4, z + 0.8])

    for zone, cam, words in BOARDS:
        x, _, z = scene_story.position(scene, zone)
        board = f"board{zone[len('colinfo'):]}"
        # Behind its zone, seen from beside the character reading it.
        scene.add({"name": board, "position": [x, 1.3, z + 2.8], "components": [
            {"type": "Renderer", "shape": "box", "size": [1.6, 1.1, 0.1], "materials": ["door"],
             "label": "notice board"}]}, scene.find("props"))
        look_at(scene, inf[cam], [x + 0.5, 1.7, z + 0.6], [x, 1.3, z + 2.8])
        # The board's words, on screen while its close-up is on.
        scene.add({"name": f"{board}Words", "components": [
            {"type": "UiRect", "rect": [290, 220, 700, 200], "color": [0.93, 0.9, 0.8, 1]},
            {"type": "Text", "text": words, "size": 26, "color": [0.15, 0.12, 0.1, 1]}]}, scene.find(inf[cam]))


def add_items_and_views(scene, ctx):
    p = ctx["player"]
    add_buttons(scene, p)
    add_bag(scene, p)
    add_items(scene, p)
    add_machine(scene, p)
    add_running_sounds(scene, p)
    add_close_ups(scene, p)
