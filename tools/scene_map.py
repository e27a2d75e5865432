"""The town map's layout: where on the screen the map panel shows the streets and the rooms,
where the mark of each piece sits on it, and the pin that shows where the character stands.

The streets (the plaza) and the rooms are separate floors of the scene; the map shows each at
a scale of its own, the streets at the left and the rooms at the right, without the empty ground
between them. The
scene generator writes the two areas into the pin (a MapPin component), and tools/make_map.py
reads them back from the scene file to draw the map's picture over the same rectangles, so the
picture, the marks and the pin cannot disagree.
"""
from scene_town import BLOCK, PLAZA, PLAZA_X0, PLAZA_Z0, ROOM_SIZE
import scene_puzzles

# The map panel and the picture inside it (reference pixels), under the panel's title: most of the
# screen, so that its words read on a phone; clear of the show button at the left and of the
# buttons down the right. The streets fill the picture's left part, the rooms its right part
# (under their heading, with the map's key below them), each at the largest scale that fits.
PANEL = (190, 14, 940, 590)
PICTURE = (200, 62, 920, 532)
STREETS_WIDTH = 500  # pixels of the picture's width for the streets
GAP = 20             # pixels between the streets and the rooms
TOP = 14             # pixels over the streets, for the numbers of their northmost doors
ROOMS_TOP = 26       # pixels over the rooms, for their heading

# The pictures drawn by tools/make_map.py (files of pictures/).
MAP_PICTURE = "map.png"          # the streets, the doors with their numbers, the rooms and the key
PLACES_PICTURE = "map_places.png"  # who is where: shown with the info points
PIECE_PICTURE = "map_piece.png"  # a found piece's mark
MARK_SIZE = 26
PIN_SIZE = 34
# Where the character stands, an arrow the way it faces: one pin for each eighth of a turn, by
# index of player.mapHeadings, from north (up the map) round by east.
HEADINGS = ["n", "ne", "e", "se", "s", "sw", "w", "nw"]


def pin_picture(heading):
    """The pin's picture for the character facing `heading` (one of HEADINGS)."""
    return f"map_you_{heading}.png"


# Where each piece is found, by index of player.tikmap: the townsperson who gives it (a tap
# name of scene_town.TAPPABLE) or the puzzle that awards it.
PIECE_PLACES = {
    0: "Pman",          # the machine's piece, from pman
    1: "temperature",   # the temperature panel's room
    2: "ham",           # the heater's piece, from ham
    3: "safe",          # the keypad safe
    4: "doc",
    5: "nazm",          # the cinema's finds, given to nazm
    6: "sim",           # the generator's piece, from sim
}


def _bounds(points, pad):
    xs = [p[0] for p in points]
    zs = [p[1] for p in points]
    return min(xs) - pad, min(zs) - pad, max(xs) + pad, max(zs) + pad


def areas(town):
    """The pin's areas: [west, south, east, north, left, top, width, height] for the streets at
    the picture's left, then the rooms at its right, each as large as its part of the picture
    holds it, north up."""
    t = town["spots"]
    half = BLOCK / 2
    streets = (PLAZA_X0 - half, PLAZA_Z0 - half,
               PLAZA_X0 + (len(PLAZA[0]) - 1) * BLOCK + half, PLAZA_Z0 + (len(PLAZA) - 1) * BLOCK + half)
    rooms = _bounds(list(t.rooms.values()), ROOM_SIZE / 2)
    left, top, width, height = PICTURE
    parts = ((streets, left, top + TOP, STREETS_WIDTH, height - TOP),
             (rooms, left + STREETS_WIDTH + GAP, top + ROOMS_TOP, width - STREETS_WIDTH - GAP - 8, height - ROOMS_TOP))
    out = []
    for (west, south, east, north), x, y, room_w, room_h in parts:
        scale = min(room_w / (east - west), room_h / (north - south))
        w, h = (east - west) * scale, (north - south) * scale
        out.append([west, south, east, north, round(x, 1), round(y, 1), round(w, 1), round(h, 1)])
    return out


def to_map(area_list, x, z):
    """The screen point of ground point (x, z), by the first area that holds it."""
    for west, south, east, north, left, top, width, height in area_list:
        if west <= x <= east and south <= z <= north:
            return left + (x - west) / (east - west) * width, top + (north - z) / (north - south) * height
    raise ValueError(f"({x}, {z}) lies on no part of the map")


def piece_spots(town):
    """Where each piece's place stands on the ground (x, z), by index of player.tikmap."""
    t = town["spots"]
    spots = {}
    for i, place in PIECE_PLACES.items():
        if place == "temperature":
            spots[i] = t.spot(scene_puzzles.TEMP_BLOCK, scene_puzzles.TEMP_ROOM)
        elif place == "safe":
            spots[i] = t.spot(scene_puzzles.SAFE_ROOM, scene_puzzles.SAFE_SPOT)
        else:
            x, _, z = town["people"][place]
            spots[i] = (x, z)
    return spots
