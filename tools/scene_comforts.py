"""What the game scene shows a player besides the story: the names a player reads over the
townspeople and the places a tap leads to, and the show button that marks what can be tapped.

make_scenes.py reads the names where it makes the townspeople and calls the builder where the
on-screen controls of play are made; the builder makes its object complete and returns its name.
"""
from scene_build import comp, obj, rect, text

PLAYER = "player"

# What a player reads over each object a tap sends the character to, by its tap name (the tap
# names themselves are the scene's contract with the game and never shown). A townsperson's name
# is the one their captions give them (the speakers of tools/lines.json), so that a player reads
# one name for each, over their head, in the captions and in the walkthrough.
PLAYER_NAMES = {
    "Lbig": "Lbig", "Pman": "Pman", "vadi": "Vadi", "ham": "Ham", "nazm": "Nazm", "fre": "Fre",
    "dudi": "Dudi", "sim": "Sim", "doc": "Doc", "naser": "Naser", "DKLPK": "Music kiosk",
    "hotelM": "Hotel clerk",
}
# Over the people who walk the streets by themselves.
WALKER_NAME = "Passer-by"

# The show button: a tap turns on the marks of what can be tapped in view, the next tap turns
# them off (Tab taps it too); at the top left, clear of the piece notice, the buttons on the right
# and the captions at the bottom. It starts off; its words and colour off and on are the game's
# (kRevealLooks in world/reveal.cpp), which the status tick writes.
SHOW_BUTTON = dict(name="btnReveal", rect=(20, 20, 160, 56), label="Show all: off")


def add_show_button(s, ui):
    """The show button: a tap button, shown while the character may move (the status tick)."""
    b = SHOW_BUTTON
    return s.add(obj(b["name"], rect(*b["rect"], color=[0.2, 0.2, 0.2, 0.8]), text(b["label"]),
                     comp("Button", target=PLAYER, script="player", handler="BtnRevealToggle", label=b["label"]),
                     active=False), ui)["name"]
