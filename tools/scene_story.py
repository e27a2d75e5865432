"""The story's part of the game scene: conversation cameras placed at each townsperson, voice
lines with their lengths and captions, the save notice, and the menu's controls.

Called by make_scenes.py with the scene being built and a context:
  townsfolk  rows (class, tappable name, position, colour)
  panels     the menu's panel table (object names by index of main.objM)
  player     the field wiring of `player` (a dict; change entries to rewire)
  ui         the name of the root object of the on-screen controls
"""


def add_story(scene, ctx):
    pass
