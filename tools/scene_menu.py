"""The menu's other panels, the recital kiosk and the ending in the game scene: the about panel
with its links, the video panels, the pause menu, the walkthrough, the in-game Help and Pause
buttons, the kiosk's panel, pieces and cameras, the closing panel and the credits.

Called by make_scenes.py with the scene being built and the same context as scene_story.
"""
from scene_story import MENU, PLAYER, button, control, place, position, set_rect, set_text, move_into, parent_list

KIOSK = "dklpPlayer"
REVIEW = "storeReview"

# The recital's pieces in playing order: title and length in seconds (placeholder clips are
# made exactly this long, so the auto play takes as long as the real recital would).
PIECES = [
    ("Morning on the plaza", 184.0),
    ("The baker's waltz", 142.5),
    ("Rain over the cinema", 227.0),
    ("A song for the lost pieces", 203.4),
    ("The club at midnight", 165.0),
    ("Steam and valves", 118.2),
    ("Letters to the doctor", 251.0),
    ("The café's old radio", 136.7),
    ("Walking home", 198.0),
    ("Seven lamps", 242.3),
]
NEXT_SOUND = 1.2   # the short sound after each piece of the auto play
CLICK = 0.15       # the kiosk's button click

CLOSING_NARRATION = 50  # ef: the closing narration
CLOSING_PANEL = 27      # objs: the closing panel
CREDITS = 28            # objs: the credits
KIOSK_PANEL = 23        # objs: the kiosk's panel
KIOSK_CAMS = (7, 8)     # checkCams: the kiosk as the character walks up, and close up
CREDITS_SECONDS = 214   # how long the credits are shown before the menu comes back

# The credits, top to bottom; "" is an empty line, a line starting with "# " a heading.
CREDITS_LINES = [
    "# Seven Pieces",
    "",
    "A story of one small town and the seven pieces it lost.",
    "",
    "# Made by",
    "our small team, who walked these streets a thousand times",
    "so that you could walk them once.",
    "",
    "# Story, town and puzzles",
    "the same small team, at the same kitchen table",
    "",
    "# The townspeople",
    "Lbig, Pman, Vadi, Ham, Nazm, Fre, Dudi, Sim, Doc and Naser",
    "who waited patiently for you to listen",
    "",
    "# Made with, and with thanks to",
    "SDL2 and SDL2_mixer - the window, the touches and the sound",
    "Dear ImGui - the buttons you pressed",
    "Mesa and OpenGL - every street you saw",
    "Bullet Physics - what your taps hit",
    "Recast and Detour - the way you walked",
    "SQLite - the story we kept for you",
    "nlohmann/json - the town, written down",
    "CLI11 - the game's own switches",
    "GoogleTest and Google Benchmark - who checked it all",
    "Debian - for every one of them",
    "",
    "# Thank you",
    "for finding all seven.",
    "The town is whole again.",
]
CREDIT_LINE_HEIGHT = 44

# The walkthrough: the route through the story, one step per line.
WALKTHROUGH = [
    "Talk to Lbig in the street where you wake up: he tells you about the seven pieces.",
    "Pman needs his machine mended: pick up the two gears and the two fuses, fit them, talk to him again.",
    "Vadi's room is cold: find the right order on the temperature panel and take the piece inside.",
    "Ham's heater wants exactly 37: open the right valves, then talk to Ham again.",
    "Nazm asks for three finds from the cinema: the button, the cloth and the knife.",
    "Fre sits in the café; what she says sends you on to Dudi.",
    "Dudi's follow-up gives you a code: the keypad safe holds a piece.",
    "Sim's generator needs oil and goz: bring both, then talk to Sim.",
    "Doc wants a phone: swap the car with Naser, then bring the phone to Doc.",
    "With all seven pieces, go back to Lbig for the last conversation.",
    "Then leave through the first door, and listen to how the story ends.",
    "Stuck? The map shows a mark for every piece you have found.",
]


def panel_text(s, name, words, rect, size=None, parent=None):
    """A text block of its own inside a panel (the panel's own text is centred on all of it)."""
    o = {"name": name, "components": [{"type": "UiRect", "rect": rect}, {"type": "Text", "text": words}]}
    if size:
        o["components"][1]["size"] = size
    s.add(o, s.find(parent))
    return name


def add_kiosk(s, ctx):
    p = ctx["player"]
    kiosk = s.find(KIOSK)
    kiosk["position"] = position(s, "DKLPK")
    pieces = []
    for i, (title, length) in enumerate(PIECES):
        name = f"recitalPiece{i}"
        s.add({"name": name, "components": [{"type": "AudioSource", "clip": f"recital {i + 1}: {title}",
                                             "length": length, "kind": "music"}]}, kiosk)
        pieces.append(name)
    s.add({"name": "recitalNext", "components": [{"type": "AudioSource", "clip": "recital next",
                                                  "length": NEXT_SOUND}]}, kiosk)
    s.add({"name": "recitalClick", "components": [{"type": "AudioSource", "clip": "recital click",
                                                   "length": CLICK}]}, kiosk)
    # The kiosk's own source plays the pieces; it takes each piece's clip in turn.
    kiosk["components"].insert(0, {"type": "AudioSource", "clip": "recital", "length": 1.0, "kind": "music"})
    s.component(KIOSK, "dklp").update(audioClips=pieces, nextk="recitalNext", auBtn="recitalClick")

    # The cameras of the way in: from the stand point, then close over the kiosk.
    target = [kiosk["position"][0], 1.2, kiosk["position"][2]]
    stand = position(s, p["Standpoints"][16])
    place(s, p["checkCams"][KIOSK_CAMS[0]], [stand[0] + 2.5, 2.6, stand[2] - 4.0], target)
    # Beside the character, so that the kiosk is seen past its shoulder.
    place(s, p["checkCams"][KIOSK_CAMS[1]], [target[0] + 1.8, 2.0, target[2] - 2.6], target)

    # The panel: over the lower part of the kiosk's close-up, clear of the exit button.
    panel = p["objs"][KIOSK_PANEL]
    move_into(s, panel, ctx["ui"])
    s.find(panel)["components"] = [{"type": "UiRect", "rect": [300, 470, 680, 210], "color": [0.12, 0.1, 0.16, 0.92]}]
    panel_text(s, "kioskTitle", "Recital kiosk: the music of the town", [320, 480, 640, 50], parent=panel)
    for i, (label, handler) in enumerate((("Play all", "btn_AutoPlay_K"), ("One at random", "btn_Play_K"),
                                          ("Stop", "stop_K"))):
        s.add(control(f"kiosk_{handler}", 330 + i * 215, 560, 190, 80, KIOSK, "dklp", handler, label),
              s.find(panel))


def add_ending(s, ctx):
    p = ctx["player"]
    narration = s.component(p["ef"][CLOSING_NARRATION], "AudioSource")
    narration.update(kind="voice", length=98.0,
                     caption="Narrator: The seven pieces are together again, and the town is quiet at last...")
    closing = p["objs"][CLOSING_PANEL]
    move_into(s, closing, ctx["ui"])
    s.find(closing)["components"] = [{"type": "UiRect", "rect": [0, 0, 1280, 720], "color": [0.02, 0.02, 0.05, 0.9],
                                      "blocks": True}]
    panel_text(s, "closingTitle", "The end of the story", [240, 150, 800, 90], size=44, parent=closing)
    panel_text(s, "closingWords", "Seven pieces, one town, and you who found them all.", [240, 250, 800, 60],
               parent=closing)
    # The only way on to the credits: shown for as long as the panel is.
    s.add(control("btnSkipEndDialog", 1040, 540, 210, 64, PLAYER, "player", "BtnSkipEndDialog", "On to the credits"),
          s.find(closing))

    credits = p["objs"][CREDITS]
    move_into(s, credits, ctx["ui"])
    lines = []
    for i, words in enumerate(CREDITS_LINES):
        heading = words.startswith("# ")
        lines.append(f"creditLine{i}")
        s.add({"name": lines[-1], "components": [
            {"type": "UiRect", "rect": [140, 720 + i * CREDIT_LINE_HEIGHT, 1000, CREDIT_LINE_HEIGHT]},
            {"type": "Text", "text": words[2:] if heading else words, "size": 32 if heading else 22,
             "color": [1, 0.85, 0.5, 1] if heading else [1, 1, 1, 1]}]}, None)
    # The lines rise so that the last has left the top a little before the menu comes back.
    travel = 720 + len(lines) * CREDIT_LINE_HEIGHT
    speed = round(travel / (CREDITS_SECONDS - 10), 3)
    s.find(credits)["components"] = [
        {"type": "UiRect", "rect": [0, 0, 1280, 720], "color": [0, 0, 0, 1], "blocks": True},
        {"type": "creditsRoll", "lines": lines, "speed": speed},
    ]
    for name in lines:
        move_into(s, name, credits)


def add_panels(s, ctx):
    panels, p = ctx["panels"], ctx["player"]
    main_menu, about, pause, walk_panel, walk_text = panels[0], panels[8], panels[10], panels[16], panels[15]

    # The main menu's other buttons (Continue and New game sit above them).
    s.add(control("btnOpenTutorial", 540, 490, 200, 60, MENU, "main", "BTNopenVidLearn", "How to play"),
          s.find(main_menu))
    s.add(control("btnOpenAbout", 540, 570, 200, 60, MENU, "main", "BTNopenAbout", "About"), s.find(main_menu))
    s.add(control("btnExitApp", 1090, 640, 160, 56, MENU, "main", "BTNExitApp", "Exit"), s.find(main_menu))

    # The about panel, its links and the two video panels it opens.
    set_rect(s, about, [290, 110, 700, 500], color=[0.1, 0.1, 0.2, 1], blocks=True)
    set_text(s, about, "")
    panel_text(s, "aboutText", "Seven Pieces - a small town, seven lost pieces, and you. Made by a small team.",
               [320, 130, 640, 80], parent=about)
    s.add({"name": REVIEW, "components": [{"type": "MyketReview"}]}, s.find(about))
    for i, (name, target, script, handler, label) in enumerate((
            ("btnSite", MENU, "main", "BTNsite", "Our web site"),
            ("btnOtherGames", MENU, "main", "BTNother", "Our other games"),
            ("btnPartnerSite", MENU, "main", "BTNpartnerSite", "Our partner"),
            ("btnReview", REVIEW, "MyketReview", "OpenReview", "Rate this game"),
            ("btnOpenMakingOf", MENU, "main", "BTNopenVidmake", "Making of"),
            ("btnOpenTrailer", MENU, "main", "BTNopenVidTriler", "Trailer"))):
        s.add(control(name, 330 + (i % 2) * 320, 240 + (i // 2) * 90, 300, 70, target, script, handler, label),
              s.find(about))
    s.add(control("btnCloseAbout", 540, 525, 200, 64, MENU, "main", "BTNcloseAbout", "Close"), s.find(about))

    for index, clip, title, close in ((11, "making-of", "How Seven Pieces was made", "BTNcloseVidmake"),
                                      (12, "trailer", "Seven Pieces - trailer", "BTNcloseVidTriler"),
                                      (17, "tutorial", "How to play: tap where you want to go", "BTNcloseVidLearn")):
        panel = panels[index]
        set_rect(s, panel, [200, 80, 880, 560], color=[0.05, 0.05, 0.08, 0.98], blocks=True)
        set_text(s, panel, "")
        s.find(panel)["components"].append({"type": "VideoPlayer", "clip": clip})
        panel_text(s, f"{panel}Title", title, [230, 90, 820, 44], parent=panel)
        s.add({"name": f"{panel}Screen", "components": [
            {"type": "UiRect", "rect": [280, 140, 720, 405], "color": [0, 0, 0, 1], "image": f"{clip} video"}]},
            s.find(panel))
        s.add(control(f"{panel}Close", 540, 565, 200, 60, MENU, "main", close, "Close"), s.find(panel))

    # The pause menu: over the whole screen, so nothing under it is touched while it is open.
    set_rect(s, pause, [0, 0, 1280, 720], color=[0.02, 0.02, 0.06, 0.8], blocks=True)
    set_text(s, pause, "")
    panel_text(s, "pauseTitle", "Paused", [440, 150, 400, 80], size=44, parent=pause)
    resume = control("btnClosePause", 490, 260, 300, 70, MENU, "main", "BTNclosePauseMenu", "Resume")
    # The same press lets the character walk again, half a second later.
    resume["components"].append(button(PLAYER, "player", "Btn_UnMoveTuch", "Resume"))
    s.add(resume, s.find(pause))
    panel_text(s, "musicLabel", "Music", [390, 360, 100, 50], parent=pause)
    s.add({"name": "musicSlider", "components": [
        {"type": "UiRect", "rect": [500, 360, 390, 50]},
        {"type": "Slider", "target": MENU, "script": "main", "handler": "sliderMusic", "value": 1, "min": 0, "max": 1}]},
        s.find(pause))
    s.add(control("btnBackToMain", 490, 450, 300, 70, MENU, "main", "BTNbackToMain", "Back to the main menu"),
          s.find(pause))

    # The walkthrough: its close button hides objM[9], so objM[9] is the walkthrough panel
    # itself (the same object as objM[16]); then the help button can open it again.
    holder = parent_list(s, panels[9])
    holder.remove(next(o for o in holder if o["name"] == panels[9]))
    s.component(MENU, "main")["objM"][9] = walk_panel
    set_rect(s, walk_panel, [140, 60, 1000, 600], color=[0.08, 0.1, 0.14, 0.97], blocks=True)
    set_text(s, walk_panel, "")
    panel_text(s, "walkthroughTitle", "The way through the story", [170, 70, 940, 50], size=30, parent=walk_panel)
    move_into(s, walk_text, walk_panel)
    set_rect(s, walk_text, [160, 125, 960, 460], color=[0, 0, 0, 0])
    set_text(s, walk_text, "")
    for i, step in enumerate(WALKTHROUGH):
        panel_text(s, f"walkthroughStep{i}", f"{i + 1}. {step}" if i < len(WALKTHROUGH) - 1 else step,
                   [170, 130 + i * 37, 940, 36], size=19, parent=walk_text)
    close = control("btnCloseWalkthrough", 540, 592, 200, 56, MENU, "main", "BTNocloseHlpwlk", "Close")
    close["components"].append(button(PLAYER, "player", "Btn_UnMoveTuch", "Close"))
    s.add(close, s.find(walk_panel))

    # The in-game Help and Pause buttons.
    s.find(p["btnhlp"])["components"].append(button(MENU, "main", "BTNopenHlpwlk", "Help"))
    s.find(p["btnPause"])["components"].append(button(MENU, "main", "BTNopenPauseMenu", "Pause"))


def add_menu_and_ending(s, ctx):
    add_kiosk(s, ctx)
    add_ending(s, ctx)
    add_panels(s, ctx)
