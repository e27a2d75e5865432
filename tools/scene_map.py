"""The town map's layout: where on the screen the map panel shows the streets and the rooms,
where the mark of each piece sits on it, and the pin that shows where the character stands.

The streets (the plaza) and the rooms are separate floors of the scene; the map shows each at
a scale of its own, the streets at the left and the rooms at the right, without the empty ground between them. The
scene generator writes the two areas into the pin (a MapPin component), and tools/make_map.py
reads them back from the scene file to draw the map's picture over the same rectangles, so the
picture, the marks and the pin cannot disagree.
"""
from scene_town import BLOCK, PLAZA, PLAZA_X0, PLAZA_Z0, ROOM_SIZE, ROW_PITCH
import scene_puzzles

# The map panel and the picture inside it (reference pixels), under the panel's title.
PANEL = (660, 110, 580, 470)
PICTURE = (670, 156, 560, 416)
STREETS_SCALE = 3.6  # pixels of the screen per unit of the ground on the streets
ROOMS_SCALE = 3.2    # and in the rooms, which hold less to read
TOP = 6              # pixels over the streets, for the numbers of their northmost doors
GAP = 12             # pixels between the streets and the rooms

# The pictures drawn by tools/make_map.py (files of pictures/).
MAP_PICTURE = "map.png"          # the streets, the doors with their numbers and the rooms
PLACES_PICTURE = "map_places.png"  # who is where: shown with the info points
PIECE_PICTURE = "map_piece.png"  # a found piece's mark
PIN_PICTURE = "map_you.png"      # where the character stands
MARK_SIZE = 26
PIN_SIZE = 22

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
    """The pin's areas: [west, south, east, north, left, top, width, height] for the streets, at
    the left of the picture, then the rooms at its right (their legend at the left)."""
    t = town["spots"]
    half = BLOCK / 2
    streets = (PLAZA_X0 - half, PLAZA_Z0 - half,
               PLAZA_X0 + (len(PLAZA[0]) - 1) * BLOCK + half, PLAZA_Z0 + (len(PLAZA) - 1) * ROW_PITCH + half)
    rooms = _bounds(list(t.rooms.values()), ROOM_SIZE / 2)
    left, top, width, _ = PICTURE
    out = []
    for (west, south, east, north), scale in ((streets, STREETS_SCALE), (rooms, ROOMS_SCALE)):
        w, h = (east - west) * scale, (north - south) * scale
        x = left + 4 if not out else left + width - w - 4
        out.append([west, south, east, north, round(x, 1), round(top + TOP, 1), round(w, 1), round(h, 1)])
    if out[0][4] + out[0][6] + GAP > out[1][4]:
        raise SystemExit("scene_map: the streets and the rooms do not fit side by side in the picture")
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
