"""The menu's other panels, the recital kiosk and the ending in the game scene: the about panel
with its links, the video panels, the pause menu and the walkthrough (rows of the menu's panel
table); the kiosk with its pieces, and the cameras of the way into it; the kiosk's panel, the
closing panel and the credits (panels among player.objs); the closing narration (an entry of
player.ef).

make_scenes.py reads these tables and calls these makers where each object belongs in the
scene: a maker returns its object complete, with its children, and make_scenes adds it once
under its parent.
"""
from scene_build import comp, control, obj, rect, rounded, sound, text
from scene_texts import words as texts
from scene_story import PLAYER, aimed
from scene_town import TAPPABLE

MENU = "menuController"  # the object with the menu's script (`main`)
KIOSK = "DKLPK"  # the kiosk: the tap target that carries the recital player (`dklp`, player._dklp) and its sound
KIOSK_TAP = KIOSK
REVIEW = "storeReview"   # the object with the store review's script (`MyketReview`)

# The same press also lets the character walk again, half a second later, unless something else
# held it when the panel opened.
RELEASE = (MENU, "main", "BtnReleaseCharacter")


def words(name, words_, at, size=None):
    """A block of text of its own inside a panel (the panel's own text is centred on all of it)."""
    return obj(name, rect(*at), text(words_, size=size))


# --------------------------------------------------------------------------------------------
# The recital kiosk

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
NEXT_SOUND = 1.2   # seconds: the short sound after each piece of the auto play
CLICK = 0.15       # seconds: the kiosk's button click

KIOSK_APPROACH_CAM = 7  # checkCams: the kiosk as the character walks up
KIOSK_PANEL_CAM = 8     # checkCams: the kiosk close up, under its panel
KIOSK_STAND = next(stand for name, _, _, stand, _ in TAPPABLE if name == KIOSK_TAP)  # Standpoints index

# The kiosk panel's buttons, left to right: label, handler of `dklp`.
KIOSK_BUTTONS = [("Play all", "btn_AutoPlay_K"), ("One at random", "btn_Play_K"), ("Stop", "stop_K")]


def kiosk(town, look):
    """The recital kiosk: the object a tap on it finds (`look`, its shape and collider), with the
    recital player and the source that plays each piece's clip in turn; the pieces, the sound
    after each piece and the button click lie in it."""
    pieces = [obj(f"recitalPiece{i}", sound(f"recital {i + 1}: {title}", length, kind="music"))
              for i, (title, length) in enumerate(PIECES)]
    return obj(KIOSK, *look, sound("recital", 1.0, kind="music"),
               comp("dklp", audioClips=[p["name"] for p in pieces], nextk="recitalNext", auBtn="recitalClick"),
               position=list(town["people"][KIOSK_TAP]), rotation=[0, town["facing"][KIOSK_TAP], 0],
               children=[*pieces, obj("recitalNext", sound("recital next", NEXT_SOUND)),
                         obj("recitalClick", sound("recital click", CLICK))])


def kiosk_camera_poses(town):
    """Where the cameras of the way into the kiosk stand and look, by index of player.checkCams:
    from beside the stand point as the character walks up, then close over the kiosk beside
    the character, so that the kiosk is seen past its shoulder."""
    at = rounded(town["people"][KIOSK_TAP])
    stand = rounded(town["stand_points"][KIOSK_STAND])
    target = [at[0], 1.2, at[2]]
    return {KIOSK_APPROACH_CAM: aimed([stand[0] + 2.5, 2.6, stand[2] - 4.0], target),
            KIOSK_PANEL_CAM: aimed([target[0] + 1.8, 2.0, target[2] - 2.6], target)}


def kiosk_panel(name):
    """The kiosk's panel: over the lower part of the kiosk's close-up, clear of the exit button."""
    return obj(name, rect(300, 470, 680, 210, color=[0.12, 0.1, 0.16, 0.92]), active=False, children=[
        words("kioskTitle", "Recital kiosk: the music of the town", [320, 480, 640, 50]),
        *(control(f"kiosk_{handler}", 330 + i * 215, 560, 190, 80, KIOSK, "dklp", handler, label)
          for i, (label, handler) in enumerate(KIOSK_BUTTONS))])


# --------------------------------------------------------------------------------------------
# The ending: the closing narration, the closing panel and the credits

OPENING_NARRATION = 49  # ef: the opening story of a new game, told while its panel shows
CLOSING_NARRATION = 50  # ef: the closing narration
# Entries of player.ef that are spoken, with their length in seconds; their words are in the line
# script (tools/lines.json, voice.ef). The opening story lasts as long as its panel stays up.
NARRATIONS = {OPENING_NARRATION: 50.1, CLOSING_NARRATION: 98.0}

CREDITS_SECONDS = 214   # how long the credits are shown before the menu comes back
CREDIT_LINE_HEIGHT = 44

# The credits, top to bottom (texts.json); "" is an empty line, a line starting with "# " a heading.
CREDITS_LINES = texts("credits")


def closing_panel(name):
    """The closing panel over the whole screen, opaque (the buttons of play left under it are
    not seen through it), and its one way on to the credits: a button shown for as long as the
    panel is, clear of the narration's caption."""
    return obj(name, rect(0, 0, 1280, 720, color=[0.02, 0.02, 0.05, 1], blocks=True), active=False, children=[
        words("closingTitle", texts("closing", "title"), [240, 150, 800, 90], size=44),
        words("closingWords", texts("closing", "words"), [240, 250, 800, 60]),
        control("btnSkipEndDialog", 1040, 540, 210, 64, PLAYER, "player", "BtnSkipEndDialog", "On to the credits")])


def credit_line(i, line):
    heading = line.startswith("# ")
    return obj(f"creditLine{i}", rect(140, 720 + i * CREDIT_LINE_HEIGHT, 1000, CREDIT_LINE_HEIGHT),
               text(line[2:] if heading else line, size=32 if heading else 22,
                    color=[1, 0.85, 0.5, 1] if heading else [1, 1, 1, 1]))


def credits(name):
    """The credits: their lines start under the bottom of the screen and rise so that the last
    has left the top a little before the menu comes back."""
    lines = [credit_line(i, line) for i, line in enumerate(CREDITS_LINES)]
    travel = 720 + len(lines) * CREDIT_LINE_HEIGHT
    speed = round(travel / (CREDITS_SECONDS - 10), 3)
    return obj(name, rect(0, 0, 1280, 720, color=[0, 0, 0, 1], blocks=True),
               comp("creditsRoll", lines=[line["name"] for line in lines], speed=speed), active=False,
               children=lines)


# The panels among player.objs, by index: the maker of each (shown over the world, among the
# on-screen controls of play).
OBJS_PANELS = {23: kiosk_panel, 27: closing_panel, 28: credits}


# --------------------------------------------------------------------------------------------
# The menu's other panels: rows of the menu's panel table (see make_scenes.MENU_PANELS)

MENU_LOOKS = {
    # opaque, down over the About button that opens it
    "about": dict(x=290, y=110, w=700, h=530, color=[0.1, 0.1, 0.2, 1], blocks=True),
    # Over the whole screen, so that nothing under it is pressed while a clip plays.
    "video": dict(x=0, y=0, w=1280, h=720, color=[0.02, 0.02, 0.05, 1], blocks=True),
    # Over the whole screen, so nothing under it is touched while it is open.
    "pause": dict(x=0, y=0, w=1280, h=720, color=[0.02, 0.02, 0.06, 0.8], blocks=True),
    # Over the whole screen and opaque: the map, the bag and the buttons of play are neither seen
    # nor touched while the route is read.
    "walkthrough": dict(x=0, y=0, w=1280, h=720, color=[0.08, 0.1, 0.14, 1], blocks=True),
}

# The about panel's links, two to a row: name, target object, script, handler, label.
ABOUT_LINKS = [
    ("btnSite", MENU, "main", "BTNsite", "Our web site"),
    ("btnOtherGames", MENU, "main", "BTNother", "Our other games"),
    ("btnPartnerSite", MENU, "main", "BTNpartnerSite", "Our partner"),
    ("btnReview", REVIEW, "MyketReview", "OpenReview", "Rate this game"),
    ("btnOpenMakingOf", MENU, "main", "BTNopenVidmake", "Making of"),
    ("btnOpenTrailer", MENU, "main", "BTNopenVidTriler", "Trailer"),
]

# The video panels: index of main.objM, name, clip (its file is videos/CLIP.mp4, made by
# tools/make_videos.sh), title, the close handler of `main`.
VIDEOS = [
    (11, "makingOfPanel", "makingof", "How Seven Pieces was made", "BTNcloseVidmake"),
    (12, "trailerPanel", "trailer", "Seven Pieces - trailer", "BTNcloseVidTriler"),
    (17, "tutorialPanel", "tutorial", "How to play: tap where you want to go", "BTNcloseVidLearn"),
]

# The walkthrough: the route through the story, one step per line (the last one a tip, unnumbered),
# from texts.json.
WALKTHROUGH = texts("walkthrough", "steps")


# A video panel's controls, left to right under its screen: name suffix, the handler of the
# panel's own vidPanel (None: the close handler of `main`), label. The first is the play button,
# whose words vidPanel keeps saying what a press does next.
VIDEO_CONTROLS = [
    ("Play", "BTNplayPause", "Pause"),
    ("FromStart", "BTNfromStart", "From the start"),
    ("Close", None, "Close"),
]


def video_row(name, clip, title, close):
    """A video panel over the whole menu: its title, its screen (a video player that plays from
    the start whenever the panel is shown) and a row of controls. Its vidPanel pauses and plays
    the screen, and hides the play and from-the-start buttons when the clip cannot be read."""
    screen = f"{name}Screen"
    controls = [control(f"{name}{suffix}", 280 + i * 250, 545, 220, 64, *((name, "vidPanel", handler) if handler
                                                                          else (MENU, "main", close)), label)
                for i, (suffix, handler, label) in enumerate(VIDEO_CONTROLS)]
    of_clip = [f"{name}{suffix}" for suffix, handler, _ in VIDEO_CONTROLS if handler]
    return dict(name=name, look="video", words="",
                components=[comp("vidPanel", video=screen, playLabel=of_clip[0], controls=of_clip)], parts=[
        words(f"{name}Title", title, [240, 40, 800, 50], size=30),
        obj(screen, rect(280, 110, 720, 405, color=[0, 0, 0, 1]), comp("VideoPlayer", clip=clip, playOnStart=True)),
        *controls])


def walkthrough_step(i, step):
    number = f"{i + 1}. " if i < len(WALKTHROUGH) - 1 else ""
    return words(f"walkthroughStep{i}", number + step, [170, 130 + i * 30, 940, 30], size=18)


# Rows by index of main.objM, as make_scenes.MENU_PANELS reads them. `made_by` names an entry
# that another row makes: the panel itself, or a part of it.
MENU_PANELS = {
    8: dict(name="aboutPanel", look="about", words="", parts=[
        words("aboutText", texts("about"),
              [320, 130, 640, 80]),
        obj(REVIEW, comp("MyketReview")),
        *(control(name, 330 + (i % 2) * 320, 240 + (i // 2) * 90, 300, 70, target, script, handler, label)
          for i, (name, target, script, handler, label) in enumerate(ABOUT_LINKS)),
        control("btnCloseAbout", 540, 525, 200, 64, MENU, "main", "BTNcloseAbout", "Close")]),
    # The walkthrough's close button hides objM[9]: the walkthrough panel itself, so that the
    # Help button can open it again.
    9: dict(name="walkthroughPanel", made_by=16),
    10: dict(name="pauseMenu", look="pause", words="", parts=[
        words("pauseTitle", "Paused", [440, 150, 400, 80], size=44),
        control("btnClosePause", 490, 260, 300, 70, MENU, "main", "BTNclosePauseMenu", "Resume", then=[RELEASE]),
        words("musicLabel", "Music", [390, 360, 100, 50]),
        obj("musicSlider", rect(500, 360, 390, 50),
            comp("Slider", target=MENU, script="main", handler="sliderMusic", value=1, min=0, max=1)),
        control("btnBackToMain", 490, 450, 300, 70, MENU, "main", "BTNbackToMain", "Back to the main menu"),
        # its words show the size kept in the store (main.captionSizeTexts[1])
        control("btnPauseCaptionSize", 490, 540, 300, 70, MENU, "main", "BTNcaptionSize", "Captions: medium")]),
    **{index: video_row(name, clip, title, close) for index, name, clip, title, close in VIDEOS},
    15: dict(name="walkthroughContent", made_by=16),  # the steps, in the walkthrough panel
    16: dict(name="walkthroughPanel", look="walkthrough", words="", parts=[
        words("walkthroughTitle", texts("walkthrough", "title"), [170, 70, 940, 50], size=30),
        obj("walkthroughContent", rect(160, 125, 960, 460, color=[0, 0, 0, 0]), text(""), active=False,
            children=[walkthrough_step(i, step) for i, step in enumerate(WALKTHROUGH)]),
        control("btnCloseWalkthrough", 540, 592, 200, 56, MENU, "main", "BTNocloseHlpwlk", "Close",
                then=[RELEASE])]),
}
