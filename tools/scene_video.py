"""The game scene's video screens: the club's and the cinema's screens in their rooms (played and
stopped by the passages), and the menu's three video panels, each with its screen, its controls
and the main-menu button that opens it. The clips are files of videos/ (tools/make_videos.sh).

Called by make_scenes.py with the scene being built and a context:
  panels     the menu's panel table (object names by index of main.objM)
"""

MENU = "menuController"

# The menu's video panels: index of main.objM, title, clip, the handlers of `main` that open
# and close it, and the label of its button on the main menu (in this order, left to right).
PANELS = [
    (17, "How to play", "tutorial", "BTNopenVidLearn", "BTNcloseVidLearn", "How to play"),
    (12, "Trailer", "trailer", "BTNopenVidTriler", "BTNcloseVidTriler", "Trailer"),
    (11, "Making of", "makingof", "BTNopenVidmake", "BTNcloseVidmake", "Making of"),
]

# The town's screens: object (wired to player's field of that name), clip, the room (its world
# camera's index) and where the screen stands in it: against the north wall, beside the door,
# facing the room's camera. Both loop for as long as the character is in the room.
SCREENS = [
    ("vidClub", "club", 18, [1.4, 1.6, 4.3]),
    ("vidCinema", "cinema", 24, [1.4, 1.6, 4.3]),
]
SCREEN_SIZE = [3.2, 1.8, 0.08]  # 16:9, like the clips


def rect(x, y, w, h, color=None, blocks=None):
    r = {"type": "UiRect", "rect": [x, y, w, h]}
    if color:
        r["color"] = color
    if blocks:
        r["blocks"] = True
    return r


def button(name, x, y, w, h, target, script, handler, label):
    return {"name": name, "components": [
        rect(x, y, w, h, color=[0.25, 0.3, 0.45, 0.95]),
        {"type": "Text", "text": label},
        {"type": "Button", "target": target, "script": script, "handler": handler, "label": label},
    ]}


def add_panel(s, menu, panel, title, clip, opener, closer, label, slot):
    # The panel covers the menu, so that nothing under it is pressed while a clip plays.
    p = s.find(panel)
    p["components"] = [rect(0, 0, 1280, 720, color=[0.02, 0.02, 0.05, 1], blocks=True),
                       {"type": "Text", "text": ""}]
    s.add({"name": f"{clip}Title", "components": [rect(320, 40, 640, 60), {"type": "Text", "text": title,
                                                                              "size": 34}]}, p)
    screen = f"{clip}Screen"
    s.add({"name": screen, "components": [rect(320, 110, 640, 360, color=[0, 0, 0, 1]),
                                          {"type": "VideoPlayer", "clip": clip, "playOnStart": True}]}, p)
    play, again = f"{clip}Play", f"{clip}FromStart"
    s.add(button(play, 320, 500, 190, 60, panel, "vidPanel", "BTNplayPause", "Pause"), p)
    s.add(button(again, 545, 500, 190, 60, panel, "vidPanel", "BTNfromStart", "From the start"), p)
    s.add(button(f"{clip}Close", 770, 500, 190, 60, MENU, "main", closer, "Close"), p)
    p["components"].append({"type": "vidPanel", "video": screen, "playLabel": play, "controls": [play, again]})
    # Its button on the main menu, in a row under Continue and New game.
    s.add(button(f"btn_{clip}", 340 + slot * 210, 520, 180, 56, MENU, "main", opener, label), s.find(menu))


def add_videos(s, ctx):
    s.material("screen", [0.04, 0.04, 0.05])
    for name, clip, room, position in SCREENS:
        s.add({"name": name, "position": position, "components": [
            {"type": "VideoPlayer", "clip": clip, "loop": True},
            {"type": "Renderer", "shape": "box", "size": SCREEN_SIZE, "materials": ["screen"]}]},
            s.find(f"room{room}"))
    for slot, (index, title, clip, opener, closer, label) in enumerate(PANELS):
        add_panel(s, ctx["panels"][0], ctx["panels"][index], title, clip, opener, closer, label, slot)
