#!/usr/bin/env python3
"""Writes the game's scene files (scenes/scene0.json, scenes/scene1.json) from the compact
description below, so that the scene data stays diffable and easy to extend.

    python3 tools/make_scenes.py            # rewrite the scenes
    python3 tools/make_scenes.py --check    # fail if the committed scenes are out of date

The description is plain Python: helpers build objects, and each part of the town is one
function. Object names are unique in a scene; scripts' fields name the objects they wire.
"""
import argparse
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import scene_items  # noqa: E402  (the items and the inspection views)
import scene_story  # noqa: E402  (the story's part of the game scene)
import scene_town  # noqa: E402  (the town's layout)

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = ROOT / "scenes"


# --------------------------------------------------------------------------------------------
# Building blocks

class Scene:
    def __init__(self):
        self.materials = []
        self.roots = []
        self.names = set()

    def material(self, name, color):
        self.materials.append({"name": name, "color": color})
        return name

    def add(self, obj, parent=None):
        if obj["name"] in self.names:
            raise SystemExit(f"duplicate object name {obj['name']}")
        self.names.add(obj["name"])
        (parent.setdefault("children", []) if parent else self.roots).append(obj)
        return obj

    def find(self, name):
        """The object description named `name` (to add components or children to it)."""
        def walk(objs):
            for o in objs:
                if o["name"] == name:
                    return o
                found = walk(o.get("children", []))
                if found:
                    return found
            return None
        found = walk(self.roots)
        if not found:
            raise SystemExit(f"no object named {name}")
        return found

    def component(self, name, type_):
        """The component of type `type_` on object `name`."""
        for c in self.find(name).get("components", []):
            if c["type"] == type_:
                return c
        raise SystemExit(f"object {name} has no {type_}")

    def doc(self):
        return {"materials": self.materials, "objects": self.roots}


def obj(name, *components, position=None, rotation=None, scale=None, active=True, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        o["rotation"] = [round(v, 3) for v in rotation]
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = list(components)
    return o


def comp(type_, **fields):
    c = {"type": type_}
    c.update({k: v for k, v in fields.items() if v is not None})
    return c


def rect(x, y, w, h, color=None, image=None, blocks=None):
    return comp("UiRect", rect=[x, y, w, h], color=color, image=image, blocks=blocks)


def text(t, size=None, color=None):
    return comp("Text", text=t, size=size, color=color)


def sound(clip, length, kind="effect", caption=None, loop=None, play=None, volume=None):
    return comp("AudioSource", clip=clip, length=length, kind=kind, caption=caption, loop=loop,
                playOnStart=play, volume=volume)


def camera(main=True, depth=0, fov=60):
    return comp("Camera", main=main, depth=depth, fov=fov)


# --------------------------------------------------------------------------------------------
# Scene 0: the logo

def logo_scene():
    s = Scene()
    s.add(obj("logoCamera", camera(), position=[0, 1, -10]))
    canvas = s.add(obj("logoCanvas"))
    pictures = []
    for i in range(5):
        name = f"picture{i}"
        s.add(obj(name, rect(340, 110, 600, 400, color=[0.1 + 0.15 * i, 0.2, 0.5 - 0.08 * i, 1],
                             image=f"logo picture {i + 1}"), active=False), canvas)
        pictures.append(name)
    s.add(obj("waitNotice", rect(490, 560, 300, 60, color=[0, 0, 0, 0.6]), text("Please wait..."),
              active=False), canvas)
    s.add(obj("logoSound", sound("logo", 2.5)))
    s.add(obj("logo", comp("fristsc", au1="logoSound", wait="waitNotice", img=pictures)))
    return s


# --------------------------------------------------------------------------------------------
# Scene 1: the main menu and the town

# Sizes of the wired arrays of `player` (the least the game needs over the whole story).
SIZES = dict(cameras=41, infCams=28, checkCams=11, talkCams=22, points=35, Standpoints=20,
             Lookpoints=13, trans=2, colTake=9, objTake=9, objs=29, ef=51, auT=93, icoLog=10,
             tikmap=7, textIco=3)
LINES = dict(auLb=4, auPm=4, auLv=5, auLa=6, auLn=3, auMa=2, auLd=6, auLc=3, auDc=5, auN=4)

# The townspeople: script class, tappable object name, where they stand, their colour.
TOWNSFOLK = [
    ("lbig", "Lbig", (4, 0, 8), [0.8, 0.3, 0.3]),
    ("pman", "Pman", (-6, 0, 12), [0.3, 0.6, 0.8]),
    ("vadi", "vadi", (10, 0, -4), [0.5, 0.8, 0.3]),
    ("ham", "ham", (-10, 0, -6), [0.8, 0.7, 0.2]),
    ("nazm", "nazm", (16, 0, 10), [0.6, 0.3, 0.7]),
    ("fre", "fre", (-16, 0, 14), [0.9, 0.5, 0.6]),
    ("dudi", "dudi", (20, 0, -12), [0.4, 0.4, 0.9]),
    ("sim", "sim", (-20, 0, -14), [0.7, 0.5, 0.3]),
    ("doc", "doc", (0, 0, -20), [0.9, 0.9, 0.9]),
]

# Menu panels by index of `objM`: name, shown when the scene opens.
MENU_PANELS = {
    0: ("mainMenu", True), 1: ("transitionPanel", False), 2: ("menuElement", True),
    3: ("newGameConfirm", False), 8: ("aboutPanel", False), 9: ("walkthroughExtra", False),
    10: ("pauseMenu", False), 11: ("makingOfPanel", False), 12: ("trailerPanel", False),
    13: ("openingStoryPanel", False), 15: ("walkthroughContent", False),
    16: ("walkthroughPanel", False), 17: ("tutorialPanel", False), 18: ("noSavedStoryNotice", False),
}


# The in-game buttons: their labels, and the handler of `player` each is bound to (where the
# handler exists; the others are bound as their parts of the game are built).
HUD_LABELS = dict(btnLook="Look", btnCheck="Check", btnDor="Door", btnExitInfo="Back", btnExitCheck="Back",
                  btnHand="Take", btnBag="Bag", btnhlp="Help", btnPause="Pause")
HUD_HANDLERS = dict(btnDor="BTN_Dor")


def face_materials(s, who, color, frames):
    names = []
    for i, frame in enumerate(frames):
        shade = {"rest": 1.0, "talk": 0.8, "blink": 0.55, "talk2": 0.7}[frame]
        names.append(s.material(f"{who}_{frame}", [round(c * shade, 3) for c in color]))
    return names


def game_scene():
    s = Scene()
    s.material("marker", [0.9, 0.9, 0.2])

    # The town: streets, rooms, world cameras, trigger volumes, points, walkers.
    town = scene_town.build(s, obj, comp, camera)
    cams = town["cams"]
    closeups = s.add(obj("closeUpCameras"))

    def camera_set(prefix, n, depth):
        names = []
        for i in range(n):
            names.append(f"{prefix}{i}")
            s.add(obj(names[-1], camera(main=False, depth=depth), position=[0, 3, -6], rotation=[15, 0, 0],
                      active=False), closeups)
        return names

    inf_cams = camera_set("infCam", SIZES["infCams"], 1)
    check_cams = camera_set("checkCam", SIZES["checkCams"], 1)
    talk_cams = camera_set("talkCam", SIZES["talkCams"], 2)

    arrivals = town["arrivals"]
    stands = town["stands"]
    looks = town["looks"]
    emitters = town["emitters"]

    # Sounds: effects and music, the character's lines, the partners' lines.
    audio = s.add(obj("sounds"))

    def sounds(prefix, n, kind, length, caption=None):
        names = []
        for i in range(n):
            names.append(f"{prefix}{i}")
            extra = {}
            if prefix == "ef" and i == 28:
                extra = dict(loop=True, play=True, kind="music", length=60.0)
            if prefix == "ef" and i == 26:
                extra = dict(loop=True, kind="music", length=60.0)
            args = dict(kind=kind, length=length, caption=caption(i) if caption else None)
            args.update(extra)
            s.add(obj(names[-1], sound(names[-1], args.pop("length"), **args)), audio)
        return names

    ef = sounds("ef", SIZES["ef"], "effect", 1.0)
    au_t = sounds("auT", SIZES["auT"], "voice", 2.0, caption=lambda i: f"You: line {i}")
    lines = {k: sounds(k, n, "voice", 2.0, caption=lambda i, k=k: f"{k[2:]}: line {i}") for k, n in LINES.items()}
    s.add(obj("auBm0", sound("auBm0", 2.0, kind="voice", caption="Bm: line 0")), audio)
    s.add(obj("auMg", sound("auMg", 2.0, kind="voice", caption="Mg: line 0")), audio)

    # The world's props, items and pickup volumes (placed properly as the town grows).
    props = s.add(obj("props"))
    col_take = [f"colTake{i}" for i in range(SIZES["colTake"])]
    obj_take = []
    for i, zone in enumerate(col_take):
        obj_take.append(f"item{i}")
        s.add(obj(obj_take[-1], comp("Renderer", shape="box", size=[0.4, 0.4, 0.4], materials=["marker"])),
              s.find(zone))
    objs = []
    for i in range(SIZES["objs"]):
        objs.append(f"obj{i}")
        s.add(obj(objs[-1], active=False), props)
    for name in ("lDudiObj0", "docObj0", "massajMans", "massajCam", "waterMan", "coverHM", "lightOn1",
                 "lightOn2", "tmplight1", "tmplight2", "tmplight3", "tmplight4", "demoTempCam", "lohObjTemp"):
        s.add(obj(name, active=False), props)
    for name in ("animVal1", "animVal2", "animVal3", "AnimTempDor"):
        s.add(obj(name, comp("Animator")), props)
    s.add(obj("vidClub", comp("VideoPlayer", clip="club")), props)
    s.add(obj("vidCinema", comp("VideoPlayer", clip="cinema")), props)

    # The townspeople: body with collider (the tap target), face on a child.
    people = s.add(obj("townspeople"))
    refs = {}
    townsfolk = [(cls, tap_name, town["people"][tap_name], color) for cls, tap_name, _, color in TOWNSFOLK]
    for cls, tap_name, pos, color in townsfolk:
        faces = face_materials(s, cls, color, ["rest", "talk", "blink"])
        body = s.add(obj(tap_name, comp("Renderer", shape="capsule", size=[0.8, 1.8, 0.8], materials=["body"],
                                        label=tap_name),
                         comp("CapsuleCollider", radius=0.4, height=1.8, center=[0, 0.9, 0]),
                         comp("Animator"), position=list(pos)), people)
        face = s.add(obj(f"{cls}Face", comp("Renderer", shape="sphere", size=[0.5, 0.5, 0.5], materials=faces),
                         position=[0, 1.7, 0]), body)
        fields = dict(material=faces, rend=face["name"])
        if cls == "fre":
            fields.update(_pl="player", smookPa=f"{cls}Smoke")
            s.add(obj(f"{cls}Smoke", comp("ParticleEffect"), position=[0, 1.9, 0.3]), body)
        if cls == "sim":
            fields.update(AnimJen="generator")
        body["components"].append(comp(cls, **fields))
        refs["_" + cls] = tap_name
    s.add(obj("generator", comp("Animator"), comp("Renderer", shape="box", size=[1.5, 1.2, 1], materials=["body"],
                                                  label="generator"),
              position=[*town["spots"].spot(34, (3, 3))[:1], 0.6, town["spots"].spot(34, (3, 3))[1]]), props)
    for name in ("naser", "DKLPK", "hotelM"):
        s.add(obj(name, comp("Renderer", shape="capsule", size=[0.8, 1.8, 0.8], materials=["body"], label=name),
                  comp("CapsuleCollider", radius=0.4, height=1.8, center=[0, 0.9, 0]),
                  position=list(town["people"][name])), people)
    s.add(obj("dklpPlayer", comp("dklp")), props)
    s.add(obj("clubScreen", comp("tup")), props)

    # The on-screen controls of play and the menu.
    ui = s.add(obj("ui"))
    hud = {}
    for i, name in enumerate(("btnLook", "btnCheck", "btnDor", "btnExitInfo", "btnExitCheck", "btnHand",
                              "btnBag", "btnhlp", "btnPause")):
        controls = [rect(1140, 40 + i * 70, 110, 56, color=[0.2, 0.2, 0.2, 0.8]), text(HUD_LABELS[name])]
        if name in HUD_HANDLERS:
            controls.append(comp("Button", target="player", script="player", handler=HUD_HANDLERS[name],
                                 label=HUD_LABELS[name]))
        hud[name] = s.add(obj(name, *controls, active=False), ui)["name"]
    for name in ("safeboxUI", "heaterUI", "tempUI", "quenlartCons", "osPage1", "osPage2", "osPage3", "osPage4",
                 "osPage5", "osPage6", "bag", "map", "mapbtn", "mapInfoPoints", "daveLog"):
        hud[name] = s.add(obj(name, rect(240, 100, 800, 520, color=[0.1, 0.1, 0.15, 0.9]), active=False), ui)["name"]
    hud["blackUI"] = s.add(obj("blackUI", rect(0, 0, 1280, 720, color=[0, 0, 0, 1], blocks=True), active=False),
                           ui)["name"]
    icons = {}
    for i, name in enumerate(("icoLoh", "icoGear", "icoFuse", "icoKnife", "icoCloth", "icoButton", "icoOil",
                              "icoGoz", "icoCar", "icoGushi")):
        icons[name] = s.add(obj(name, rect(260 + i * 76, 140, 64, 64, color=[0.6, 0.5, 0.3, 1]), active=False),
                            ui)["name"]
    ico_log = [s.add(obj(f"icoLog{i}", rect(440, 20, 400, 50, color=[0, 0, 0, 0.7]), text(f"notice {i}"),
                         active=False), ui)["name"] for i in range(SIZES["icoLog"])]
    tikmap = [s.add(obj(f"tikmap{i}", rect(300 + i * 90, 300, 24, 24, color=[0.9, 0.1, 0.1, 1]), active=False),
                    ui)["name"] for i in range(SIZES["tikmap"])]
    text_ico = [s.add(obj(f"textIco{i}", rect(20 + i * 90, 20, 80, 40), text("0")), ui)["name"]
                for i in range(SIZES["textIco"])]
    # The keypad's display and the heater's value belong to their panels.
    s.add(obj("displayText", rect(500, 200, 280, 60), text("")), s.find("safeboxUI"))
    s.add(obj("heatText", rect(500, 280, 280, 60), text("")), s.find("heaterUI"))

    # The menu's panel table.
    menu_root = s.add(obj("menu"))
    panels = []
    for i in range(19):
        name, shown = MENU_PANELS.get(i, (f"menuSlot{i}", False))
        full = i in (0, 1, 13)
        r = rect(0, 0, 1280, 720, color=[0.05, 0.05, 0.1, 0.95], blocks=True) if full else \
            rect(390, 200, 500, 320, color=[0.1, 0.1, 0.2, 0.9])
        label = "" if i == 1 else name  # the transition is a plain cover
        if i == 2:  # the game's title over the menu, hidden when play begins
            r, label = rect(390, 90, 500, 90, color=[0.1, 0.1, 0.2, 0.0]), "Seven Pieces"
        s.add(obj(name, r, text(label, size=40 if i == 2 else None), active=shown), menu_root)
        panels.append(name)

    # The player character and its head.
    att_faces = face_materials(s, "att", [0.95, 0.8, 0.65], ["rest", "talk", "blink", "talk2"])
    s.material("player_face", [0.95, 0.8, 0.65])
    # The character's own collider touches the zones but lets taps through to what is behind it.
    character = s.add(obj("player", comp("Renderer", shape="capsule", size=[0.8, 1.8, 0.8], materials=["player_face"]),
                          comp("CapsuleCollider", radius=0.4, height=1.8, center=[0, 0.9, 0], tappable=False),
                          comp("NavAgent", speed=3.5),
                          comp("Animator", cycle=dict(param="speed", above=0.1, length=0.8,
                                                      events=[[0.2, "oneStepAU"], [0.6, "twoStepAU"]])),
                          tag="Player", position=town["start"]))
    follow = s.add(obj("viewFollow", position=[0, 1.5, 0]), character)["name"]
    head = s.add(obj("playerHead", comp("Renderer", shape="sphere", size=[0.5, 0.5, 0.5], materials=att_faces),
                     comp("Animator"), comp("att", material=att_faces, rend="playerHead"),
                     position=[0, 1.7, 0]), character)
    fields = dict(
        cameras=cams, dontMove=True, viewFollow=follow, points=arrivals, infCams=inf_cams, checkCams=check_cams,
        talkCams=talk_cams, Standpoints=stands, Lookpoints=looks, colTake=col_take, objTake=obj_take, objs=objs,
        material=["player_face"], rend="player", _att=head["name"], ef=ef, trans=emitters, _dklp="dklpPlayer",
        vidClub="vidClub", vidCinema="vidCinema", _tup="clubScreen", _dave="saveController",
        displayText="displayText", heatText="heatText", auT=au_t, lDudiObj=["lDudiObj0"], docObj=["docObj0"],
        auBm0="auBm0", auMg="auMg", icoLog=ico_log, textIco=text_ico, tikmap=tikmap,
    )
    for name in ("osPage1", "osPage2", "osPage3", "osPage4", "osPage5", "osPage6", "quenlartCons", "coverHM",
                 "lightOn1", "lightOn2", "tmplight1", "tmplight2", "tmplight3", "tmplight4", "demoTempCam",
                 "lohObjTemp", "massajMans", "massajCam", "waterMan", "animVal1", "animVal2", "animVal3",
                 "AnimTempDor", "bag", "map", "mapbtn", "mapInfoPoints", "daveLog"):
        fields[name] = name
    for name in ("btnLook", "btnCheck", "btnDor", "btnExitInfo", "btnExitCheck", "blackUI", "safeboxUI",
                 "heaterUI", "btnHand", "tempUI", "btnBag", "btnhlp", "btnPause"):
        fields[name] = hud[name]
    fields.update(icons)
    fields.update(refs)
    fields.update(lines)
    character["components"].append(comp("player", **fields))

    s.add(obj("saveController", comp("dave", pl="player")))
    s.add(obj("menuController", comp("main", objM=panels, pl="player", _dave="saveController")))

    # The story's part of the scene: conversation cameras, faces, voice lines, menu controls.
    scene_story.add_story(s, dict(townsfolk=townsfolk, panels=panels, player=fields, ui=ui["name"]))
    scene_items.add_items_and_views(s, dict(player=fields))
    return s


def write(check):
    stale = []
    for index, scene in ((0, logo_scene()), (1, game_scene())):
        path = SCENES / f"scene{index}.json"
        body = json.dumps(scene.doc(), indent=1) + "\n"
        if check:
            if not path.exists() or path.read_text() != body:
                stale.append(path.name)
        else:
            path.write_text(body)
    if stale:
        sys.exit("out of date: " + ", ".join(stale) + " (run python3 tools/make_scenes.py)")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail if the committed scenes are out of date")
    write(parser.parse_args().check)
