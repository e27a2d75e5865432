#!/usr/bin/env python3
"""Writes the game's scene files (scenes/scene0.json, scenes/scene1.json) from the compact
description below, so that the scene data stays diffable and easy to extend.

    python3 tools/make_scenes.py                 # rewrite the scenes
    python3 tools/make_scenes.py --check         # fail if the committed scenes are out of date
    python3 tools/make_scenes.py --registry GAME # first write tools/registry.json from GAME --describe
    python3 tools/make_scenes.py --check --registry GAME   # also fail if tools/registry.json is

The description is plain Python: helpers build objects, and each part of the town is one
function. Object names are unique in a scene; scripts' fields name the objects they wire. How
many entries a wired array needs comes from the game's field registry (tools/registry.json,
written by `seven-pieces --describe`), never from a copy kept here.
"""
import argparse
import json
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import scene_puzzles  # noqa: E402  (the safe, the heater, the temperature panel, the console)
import scene_cutscenes  # noqa: E402  (the cutscenes' props, shots and lines)
import scene_shooter  # noqa: E402  (the club screen's game)
import scene_items  # noqa: E402  (the items and the inspection views)
import scene_story  # noqa: E402  (the story's part of the game scene)
import scene_menu  # noqa: E402  (the menu's other panels, the recital kiosk, the ending)
import scene_pictures  # noqa: E402  (the cameras the town's pictures are drawn through)
import scene_town  # noqa: E402  (the town's layout)
import scene_comforts  # noqa: E402  (the names a player reads, the show button)
import scene_texts  # noqa: E402  (the words the game shows, from texts.json)
from scene_build import (REGISTRY_FILE, Scene, button, camera, check_scripts, comp, control, least,  # noqa: E402
                         obj, rect, sound, text)

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = ROOT / "scenes"


# --------------------------------------------------------------------------------------------
# Scene 0: the logo

# Where the logo scene shows its pictures (tools/make_pictures.sh draws them, of this size).
LOGO_PICTURE = (340, 110, 600, 400)


def logo_scene():
    s = Scene()
    s.add(obj("logoCamera", camera(), position=[0, 1, -10]))
    canvas = s.add(obj("logoCanvas"))
    # From the first frame: the game's name on a dark backdrop, which the picture stands out on.
    s.add(obj("logoBackdrop", rect(0, 0, 1280, 720, color=[0.05, 0.06, 0.1, 1])), canvas)
    s.add(obj("logoTitle", rect(340, 30, 600, 60), text(scene_texts.words("logo_title"), size=40)), canvas)
    pictures = []
    for i in range(least("fristsc", "img")):
        name = f"picture{i}"
        s.add(obj(name, rect(*LOGO_PICTURE, color=[0, 0, 0, 1], image=f"logo{i + 1}.png"), active=False), canvas)
        pictures.append(name)
    s.add(obj("waitNotice", rect(490, 560, 300, 60, color=[0, 0, 0, 0.6]), text("Please wait..."),
              active=False), canvas)
    s.add(obj("logoSound", sound("logo", 2.5)))
    s.add(obj("logo", comp("fristsc", au1="logoSound", wait="waitNotice", img=pictures)))
    return s


# --------------------------------------------------------------------------------------------
# Scene 1: the main menu and the town

# The townspeople: script class, tappable object name (the town places it), their colour.
TOWNSFOLK = [
    ("lbig", "Lbig", [0.8, 0.3, 0.3]),
    ("pman", "Pman", [0.3, 0.6, 0.8]),
    ("vadi", "vadi", [0.5, 0.8, 0.3]),
    ("ham", "ham", [0.8, 0.7, 0.2]),
    ("nazm", "nazm", [0.6, 0.3, 0.7]),
    ("fre", "fre", [0.9, 0.5, 0.6]),
    ("dudi", "dudi", [0.4, 0.4, 0.9]),
    ("sim", "sim", [0.7, 0.5, 0.3]),
    ("doc", "doc", [0.9, 0.9, 0.9]),
]
# What some townspeople's scripts are wired to besides their face: fre's smoke, sim's generator.
TOWNSFOLK_FIELDS = {"fre": dict(_pl="player", smookPa="freSmoke"), "sim": dict(AnimJen="generator")}
# Townspeople who cannot be tapped until the story lets them: dudi, until the café scene has played
# (or a continued story is past it).
TAP_LATER = {"dudi"}
# What some townspeople carry besides their face: name, components, position on the body.
CARRIED = {"fre": [("freSmoke", [comp("ParticleEffect", label="Smoke")], [0, 1.9, 0.3])]}

# fre's smoking, the loop she plays while she stands: each time she draws on her cigarette the
# loop's event lights the smoke with its sound (smookOn acts only while the character is in the
# café); her lines in the conversation put it out.
FRE_SMOKING = dict(param="", length=9.0, events=[[4.0, "smookOn"]])

# Sound effects that are music: index of player.ef, whether it starts with the scene. Music loops
# and lasts a minute; every other effect is a one-second placeholder.
MUSIC = {26: False, 28: True, scene_shooter.MUSIC: False}

# Face materials: how much darker each frame is than the face's own colour.
FACE_SHADES = {"rest": 1.0, "talk": 0.8, "blink": 0.55, "talk2": 0.7}

# The menu's panel table by index of main.objM: name, shown when the scene opens, how it looks
# ("screen" covers the whole screen and takes every touch, "panel" is a box in the middle,
# "question" a box over the whole column of the menu's buttons, "notice" a box between the title
# and the buttons, "title" the game's name over the menu, hidden when play begins; scene_menu
# adds its own), its
# words (the panel's name where absent), whether it takes the touches that land on it, its
# buttons (name, x, y, w, h, handler of `main`, label), the components it has besides its
# rectangle and words, and the other objects it holds (`parts`, made complete). A row with
# `made_by` names an object that the row of that index makes. The menu's other panels (about,
# pause, videos, walkthrough) are scene_menu's rows.
MENU_PANELS = {
    0: dict(name="mainMenu", shown=True, look="screen", words="",  # the title is the panel above the buttons
            buttons=[("btnContinue", 540, 330, 200, 60, "BTNcontinueGame", "Continue"),
                     ("btnNewGame", 540, 410, 200, 60, "BTNallarmNewGame", "New game"),
                     ("btnOpenTutorial", 540, 490, 200, 60, "BTNopenVidLearn", "How to play"),
                     ("btnOpenAbout", 540, 570, 200, 60, "BTNopenAbout", "About"),
                     ("btnExitApp", 1090, 640, 160, 56, "BTNExitApp", "Exit"),
                     # its words show the size kept in the store (main.captionSizeTexts[0])
                     ("btnCaptionSize", 540, 650, 200, 50, "BTNcaptionSize", "Captions: medium")]),
    1: dict(name="transitionPanel", look="screen", words=""),  # a plain cover
    2: dict(name="menuElement", shown=True, look="title", words="Seven Pieces"),
    # The confirmation hides the menu's buttons and takes the touches that land on it, so the menu
    # under it waits for an answer.
    3: dict(name="newGameConfirm", look="question", blocks=True, words="",
            parts=[scene_menu.words("newGameQuestion", "Start a new story? The saved story will be lost.",
                                    [400, 420, 480, 60])],
            buttons=[("btnConfirmNewGame", 420, 510, 200, 60, "BTNstartNewGame", "New story"),
                     ("btnCancelNewGame", 660, 510, 200, 60, "BTNcanselNewGame", "Cancel")]),
    13: dict(name="openingStoryPanel", look="screen", words=scene_texts.words("opening_story_panel"),
             buttons=[("btnSkipStory", 1090, 640, 160, 56, "BtnSkipstv", "Skip")]),
    18: dict(name="noSavedStoryNotice", look="notice", words="There is no saved story yet: start a New game."),
}
MENU_LOOKS = {
    "screen": dict(x=0, y=0, w=1280, h=720, color=[0.05, 0.05, 0.1, 0.95], blocks=True),
    # A panel over the menu is opaque and covers whole every menu button it lies over.
    "panel": dict(x=390, y=200, w=500, h=320, color=[0.1, 0.1, 0.2, 1]),
    "question": dict(x=390, y=320, w=500, h=390, color=[0.1, 0.1, 0.2, 1]),  # over the whole column of buttons
    "notice": dict(x=390, y=195, w=500, h=120, color=[0.1, 0.1, 0.2, 1], notice=True),  # between the title and the buttons
    "title": dict(x=390, y=90, w=500, h=90, color=[0.1, 0.1, 0.2, 0.0]),
    **scene_menu.MENU_LOOKS,
}
MENU = scene_menu.MENU

# The in-game buttons, top to bottom on the right: name (the `player` field it is wired to), label,
# and what a press calls (target object, script, handler) where that part of the game is built.
HUD = [
    ("btnLook", "Look", ("player", "player", "BTNinfoCam")), ("btnCheck", "Check", ("player", "player", "BTNcheck")),
    ("btnDor", "Door", ("player", "player", "BTN_Dor")), ("btnExitInfo", "Back", ("player", "player", "BTNexitInfoCam")),
    ("btnExitCheck", "Back", ("player", "player", "BTNexitCheckCam")), ("btnHand", "Take", ("player", "player", "Btn_Hand")),
    ("btnBag", "Bag", ("player", "player", "Btn_BagOpen")), ("btnhlp", "Help", (MENU, "main", "BTNopenHlpwlk")),
    ("btnPause", "Pause", (MENU, "main", "BTNopenPauseMenu")),
]
# The panels of play and the puzzles' props are made by scene_puzzles (each wired to the
# `player` field of its name).

# Props of the world, hidden until the story shows them (each wired to the `player` field of its
# name). The cutscenes' props are scene_cutscenes', the puzzles' scene_puzzles'.
HIDDEN_PROPS = []


def menu_rows():
    """The menu's panel table with scene_menu's rows, each index given once."""
    both = MENU_PANELS.keys() & scene_menu.MENU_PANELS.keys()
    if both:
        raise SystemExit(f"menu panel {min(both)} has a row in make_scenes.MENU_PANELS and in scene_menu.MENU_PANELS")
    return {**MENU_PANELS, **scene_menu.MENU_PANELS}


def close_up_poses(town):
    """The poses of the inspection close-up cameras: the kiosk's, the cutscenes' and the club's, each index once."""
    kiosk, cutscenes = scene_menu.kiosk_camera_poses(town), scene_cutscenes.close_up_poses(town)
    both = kiosk.keys() & cutscenes.keys()
    if both:
        raise SystemExit(f"checkCams[{min(both)}] has a pose in scene_menu and in scene_cutscenes")
    club = {i: dict(position=at, rotation=turn) for i, (at, turn) in scene_shooter.CHECK_CAMERAS.items()}
    both = (kiosk.keys() | cutscenes.keys()) & club.keys()
    if both:
        raise SystemExit(f"checkCams[{min(both)}] has a pose in scene_shooter and in another module")
    return {**kiosk, **cutscenes, **club}


# What some entries of player.objs hold, by index: the builder that makes it under the entry.
PROP_CONTENTS = {scene_shooter.PANEL: scene_shooter.add_field}


def face_materials(s, who, color, frames):
    return [s.material(f"{who}_{frame}", [round(c * FACE_SHADES[frame], 3) for c in color]) for frame in frames]


def game_scene():
    s = Scene()

    # The town: streets, rooms, world cameras, trigger volumes with the items lying in the pickup
    # zones, points, walkers.
    town = scene_town.build(s)
    cams = town["cams"]
    generator_at = town["spots"].spot(34, (3, 3))
    closeups = s.add(obj("closeUpCameras"))
    views = scene_items.close_ups(town["zone_at"], town["machine"], generator_at)

    def camera_set(prefix, field, depth, poses=None):
        """The close-up cameras of array `field`, off until a view turns them on: at their poses (by
        index), or where scene_items' view of that camera puts it with what it looks at, or at a
        default place."""
        names = []
        for i in range(least("player", field)):
            view = views.get((field, i), {})
            if i in (poses or {}) and "pose" in view:
                raise SystemExit(f"{field}[{i}] has a pose in scene_items and in another module")
            pose = (poses or {}).get(i) or view.get("pose", dict(position=[0, 3, -6], rotation=[15, 0, 0]))
            cam = s.add(obj(f"{prefix}{i}", camera(main=False, depth=depth), **pose, active=False), closeups)
            for child in view.get("children", []):
                s.add(child, cam)
            names.append(cam["name"])
        return names

    inf_cams = camera_set("infCam", "infCams", 1)
    check_cams = camera_set("checkCam", "checkCams", 1, poses=close_up_poses(town))
    talk_cams = scene_story.add_talk_cameras(s, closeups, town["people"], town["stand_points"])

    arrivals = town["arrivals"]
    stands = town["stands"]
    looks = town["looks"]
    emitters = town["emitters"]

    # Sounds: effects, music and narrations, then every voice line.
    audio = s.add(obj("sounds"))
    ef = []
    for i in range(least("player", "ef")):
        ef.append(f"ef{i}")
        if i in MUSIC:
            s.add(obj(ef[-1], sound(ef[-1], 60.0, kind="music", loop=True, play=MUSIC[i] or None)), audio)
        elif i in scene_menu.NARRATIONS:
            script = scene_story.load_script()
            words = scene_story.caption(script, "ef", i)
            s.add(obj(ef[-1], sound(ef[-1], scene_menu.NARRATIONS[i], kind="voice", caption=words,
                                    caption_color=scene_story.speaker_color(script, "ef"))), audio)
        elif i in scene_items.RUNNING_SOUNDS:
            s.add(obj(ef[-1], sound(ef[-1], scene_items.RUNNING_SOUNDS[i], kind="effect", loop=True)), audio)
        else:
            s.add(obj(ef[-1], sound(ef[-1], 1.0, kind="effect")), audio)
    voices = scene_story.add_voice_lines(s, audio, scene_cutscenes.LINE_LENGTHS)

    # The world's props (placed properly as the town grows): the machine with its slots, the
    # cutscenes' props, then the rest. The entries of player.objs that are panels are made with
    # the on-screen controls below, the safe's parts with the safe.
    props = s.add(obj("props"))
    cutscenes = scene_cutscenes.add_world(s, props, town)
    scene_pictures.add_sets(s, town)
    objs = [f"obj{i}" for i in range(max([least("player", "objs")] + [k + 1 for k in scene_menu.OBJS_PANELS]))]
    for i, name in cutscenes["objs"].items():
        objs[i] = name
    made = scene_items.add_machine(s, town["spot_zones"][scene_items.MACHINE_ZONE], town["machine"], objs)
    for i, name in enumerate(objs):
        if i in cutscenes["objs"] or i in made or i in scene_puzzles.SAFE_PARTS or i in scene_menu.OBJS_PANELS:
            continue
        prop = s.add(obj(name, active=False), props)
        if i in PROP_CONTENTS:
            PROP_CONTENTS[i](s, prop)
    for name in HIDDEN_PROPS:
        s.add(obj(name, active=False), props)
    scene_puzzles.add_world(s, props, town["spots"], objs)

    # The townspeople: body with collider (the tap target), face on a child.
    people = s.add(obj("townspeople"))
    refs = {}
    for cls, tap_name, color in TOWNSFOLK:
        faces = face_materials(s, cls, color, ["rest", "talk", "blink"])
        fields = dict(material=faces, rend=f"{cls}Face", **TOWNSFOLK_FIELDS.get(cls, {}))
        body = s.add(obj(tap_name, comp("Renderer", shape="capsule", size=[0.8, 1.8, 0.8], materials=["body"],
                                        label=scene_comforts.PLAYER_NAMES[tap_name]),
                         comp("CapsuleCollider", radius=0.4, height=1.8, center=[0, 0.9, 0],
                              enabled=False if cls in TAP_LATER else None),
                         comp("Animator", cycle=FRE_SMOKING if cls == "fre" else None), comp(cls, **fields),
                         position=list(town["people"][tap_name]), rotation=[0, town["facing"][tap_name], 0]), people)
        s.add(obj(f"{cls}Face", comp("Renderer", shape="sphere", size=[0.5, 0.5, 0.5], materials=faces),
                  position=[0, 1.7, 0]), body)
        for name, components, at in CARRIED.get(cls, []):
            s.add(obj(name, *components, position=at), body)
        refs["_" + cls] = tap_name
    s.add(obj("generator", comp("Animator"), comp("Renderer", shape="box", size=[1.5, 1.2, 1], materials=["body"],
                                                  label="Generator"),
              position=[generator_at[0], 0.6, generator_at[1]]), props)
    def standing(name):
        """The shape and collider of a tappable figure that has no face."""
        return [comp("Renderer", shape="capsule", size=[0.8, 1.8, 0.8], materials=["body"],
                     label=scene_comforts.PLAYER_NAMES[name]),
                comp("CapsuleCollider", radius=0.4, height=1.8, center=[0, 0.9, 0])]
    for name in ("naser", "hotelM"):
        s.add(obj(name, *standing(name), position=list(town["people"][name]), rotation=[0, town["facing"][name], 0]),
              people)
    s.add(scene_menu.kiosk(town, standing(scene_menu.KIOSK)), people)
    scene_items.add_props(s, town["spot_zones"], town["zone_at"])

    # The on-screen controls of play.
    ui = s.add(obj("ui"))
    hud = {}
    for i, (name, label, press) in enumerate(HUD):
        controls = [rect(1140, 40 + i * 70, 110, 56, color=[0.2, 0.2, 0.2, 0.8]), text(label)]
        if press:
            controls.append(button(*press, label))
        hud[name] = s.add(obj(name, *controls, active=False), ui)["name"]
    hud["btnReveal"] = scene_comforts.add_show_button(s, ui)
    hud.update(scene_puzzles.add_panels(s, ui))
    # The map under the bag: the first meeting opens both, and the bag, over the map's left part,
    # keeps its close button in reach.
    shown_in_play = scene_story.add_map(s, ui, town)
    shown_in_play.update(scene_items.add_bag(s, ui))
    shown_in_play["daveLog"] = scene_story.add_save_notice(s, ui)
    hud["blackUI"] = s.add(obj("blackUI", rect(0, 0, 1280, 720, color=[0, 0, 0, 1], blocks=True), active=False),
                           ui)["name"]
    ico_log = [s.add(obj(f"icoLog{i}", rect(440, 20, 400, 50, color=[0, 0, 0, 0.7], notice=True),
                         text(scene_items.NOTICES.get(i, "")), active=False), ui)["name"]
               for i in range(least("player", "icoLog"))]
    # The panels among player.objs (the kiosk's, the closing panel, the credits), over the rest.
    for i, make in sorted(scene_menu.OBJS_PANELS.items()):
        s.add(make(objs[i]), ui)
    scene_cutscenes.add_shots(s, ui)

    # The menu's panel table; indices without a row are placeholder slots.
    menu_root = s.add(obj("menu"))
    rows = menu_rows()
    panels = []
    for i in range(max([least("main", "objM")] + [k + 1 for k in rows])):
        row = rows.get(i, dict(name=f"menuSlot{i}"))
        panels.append(row["name"])
        if "made_by" in row:
            continue
        look = dict(MENU_LOOKS[row.get("look", "panel")])
        if row.get("blocks"):
            look["blocks"] = True
        words = text(row.get("words", row["name"]), size=40 if row.get("look") == "title" else None)
        held = [control(name, x, y, w, h, MENU, "main", handler, label)
                for name, x, y, w, h, handler, label in row.get("buttons", [])] + row.get("parts", [])
        s.add(obj(row["name"], rect(**look), words, *row.get("components", []), active=row.get("shown", False),
                  children=held), menu_root)
    for i, row in rows.items():
        if "made_by" in row and row["name"] not in s.names:
            raise SystemExit(f"menu panel {i}: no object '{row['name']}' (row {row['made_by']} should make it)")

    # The player character, its controller's wiring and its head.
    att_faces = face_materials(s, "att", [0.95, 0.8, 0.65], ["rest", "talk", "blink", "talk2"])
    s.material("player_face", [0.95, 0.8, 0.65])
    fields = dict(
        cameras=cams, dontMove=True, viewFollow="viewFollow", points=arrivals, infCams=inf_cams,
        checkCams=check_cams, talkCams=talk_cams, Standpoints=stands, Lookpoints=looks, colTake=town["pickups"],
        objTake=town["items"], objs=objs, material=["player_face"], rend="player", _att="playerHead", ef=ef,
        trans=emitters, _dklp=scene_menu.KIOSK, vidClub="vidClub", vidCinema="vidCinema", _tup=scene_shooter.SHIP,
        _dave="saveController", displayText="displayText", heatText="heatText", auT=voices["auT"],
        lDudiObj=cutscenes["lDudiObj"], docObj=cutscenes["docObj"], auBm0=voices["auBm0"], auMg=voices["auMg"],
        icoLog=ico_log, textIco=shown_in_play["textIco"], tikmap=shown_in_play["tikmap"], mapHeadings=shown_in_play["mapHeadings"],
    )
    for name in ("osPage1", "osPage2", "osPage3", "osPage4", "osPage5", "osPage6", "quenlartCons", "coverHM",
                 "lightOn1", "lightOn2", "tmplight1", "tmplight2", "tmplight3", "tmplight4", "demoTempCam",
                 "lohObjTemp", "animVal1", "animVal2", "animVal3", "AnimTempDor"):
        fields[name] = name
    for name in ("massajMans", "massajCam", "waterMan"):
        fields[name] = cutscenes[name]
    for name in ("bag", "map", "mapbtn", "mapInfoPoints", "daveLog"):
        fields[name] = shown_in_play[name]
    for name in ("btnLook", "btnCheck", "btnDor", "btnExitInfo", "btnExitCheck", "blackUI", "safeboxUI",
                 "heaterUI", "btnHand", "tempUI", "btnBag", "btnhlp", "btnPause", "btnReveal"):
        fields[name] = hud[name]
    fields.update({icon: shown_in_play[icon] for icon, _ in scene_items.ICONS})
    fields.update(refs)
    fields.update({array: voices[array] for array in scene_story.VOICE_ARRAYS if array != "auT"})
    # The character's own collider touches the zones but lets taps through to what is behind it.
    character = s.add(obj("player", comp("Renderer", shape="capsule", size=[0.8, 1.8, 0.8], materials=["player_face"]),
                          comp("CapsuleCollider", radius=0.4, height=1.8, center=[0, 0.9, 0], tappable=False),
                          comp("NavAgent", speed=3.5),
                          comp("Animator", cycle=dict(param="speed", above=0.1, length=0.8,
                                                      events=[[0.2, "oneStepAU"], [0.6, "twoStepAU"]])),
                          comp("player", **fields), tag="Player", position=town["start"]))
    s.add(obj("viewFollow", position=[0, 1.5, 0]), character)
    s.add(obj("playerHead", comp("Renderer", shape="sphere", size=[0.5, 0.5, 0.5], materials=att_faces),
              comp("Animator"), comp("att", material=att_faces, rend="playerHead"), position=[0, 1.7, 0]), character)

    s.add(obj("saveController", comp("dave", pl="player")))
    s.add(obj("menuController", comp("main", objM=panels, pl="player", _dave="saveController",
                                     captionSizeTexts=["btnCaptionSize", "btnPauseCaptionSize"])))
    scene_shooter.add_templates(s)
    return s


def describe(game):
    """The field registry as the game executable `game` prints it."""
    try:
        run = subprocess.run([game, "--describe"], capture_output=True, text=True, check=False)
    except OSError as e:
        sys.exit(f"cannot run {game}: {e}")
    if run.returncode != 0:
        sys.exit(f"{game} --describe failed (status {run.returncode}): {run.stderr.strip()}")
    return run.stdout


def write(check, game):
    stale = []
    if game:
        registry = describe(game)
        if not check:
            REGISTRY_FILE.write_text(registry)
        elif not REGISTRY_FILE.exists() or REGISTRY_FILE.read_text() != registry:
            stale.append(f"tools/{REGISTRY_FILE.name}")
    for index, build in ((0, logo_scene), (1, game_scene)):
        path = SCENES / f"scene{index}.json"
        doc = build().doc()
        check_scripts(doc, path.name)
        body = json.dumps(doc, indent=1) + "\n"
        if check:
            if not path.exists() or path.read_text() != body:
                stale.append(path.name)
        else:
            path.write_text(body)
    if stale:
        how = "--registry GAME" if game else "(with --registry GAME when the registry changed)"
        sys.exit("out of date: " + ", ".join(stale) + f" (run python3 tools/make_scenes.py {how})")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="fail if the committed scenes (and, with --registry, tools/registry.json) are out of date")
    parser.add_argument("--registry", metavar="GAME",
                        help="the game executable whose --describe gives tools/registry.json")
    args = parser.parse_args()
    write(args.check, args.registry)
