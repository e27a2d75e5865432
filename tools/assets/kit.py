"""The town's materials by name, and the measures the pieces are built to.

A Palette hands out one Material object per name for one model (glTF wants each material once).
Colours are linear-light factors; the pictures multiply them.
"""
import textures as tx
from gltf import Material, Model, Node, Texture
from mesh import Mesh

# Measures of the town the pieces fit (metres). The game's door is a 1.4 x 2.2 x 0.15 box whose
# centre stands 1.1 above the ground; on the street the doors of a block stand 2.5 apart
# (slots -2.5, 0, 2.5 from its centre), so the façade is laid in modules of that width.
DOOR_W, DOOR_H, DOOR_D = 1.4, 2.2, 0.15
MODULE = 2.5
STOREY = 3.0
WALL = 0.3  # thickness of the outer walls
ROOM = 10.0  # a room's floor is ROOM x ROOM
ROOM_H = 3.0
ROOM_DOOR_SLOTS = (-3.5, 0.0, 3.5)  # x of a room's door slots along its door wall
ROOM_DOOR_Z = 4.8  # how far the door's centre stands from the room's centre
BLOCK = 10.0

# name: colour, picture (or None), metres a repeat, roughness, metalness, glow
TABLE = {
    # outside
    "plaster_cream": ((0.92, 0.84, 0.66), tx.plaster((1, 1, 1), 1), 2.0, 0.9, 0, None),
    "plaster_terracotta": ((0.85, 0.48, 0.32), tx.plaster((1, 1, 1), 2), 2.0, 0.9, 0, None),
    "plaster_blue": ((0.55, 0.72, 0.85), tx.plaster((1, 1, 1), 3), 2.0, 0.9, 0, None),
    "plaster_mint": ((0.62, 0.82, 0.68), tx.plaster((1, 1, 1), 4), 2.0, 0.9, 0, None),
    "plaster_yellow": ((0.95, 0.8, 0.42), tx.plaster((1, 1, 1), 5), 2.0, 0.9, 0, None),
    "brick_red": ((0.75, 0.38, 0.28), tx.brick((1, 1, 1)), 1.0, 0.9, 0, None),
    "stone_base": ((0.62, 0.6, 0.56), tx.slabs((1, 1, 1), 2, 11, joint=0.8), 1.0, 0.9, 0, None),
    "stone_wall": ((0.66, 0.62, 0.55), tx.brick((1, 1, 1), (0.5, 0.48, 0.45), rows=4, seed=12), 1.6, 0.95, 0, None),
    "trim_white": ((0.93, 0.92, 0.88), None, 1, 0.7, 0, None),
    "roof_red": ((0.72, 0.28, 0.18), tx.roof_tiles((1, 1, 1)), 1.2, 0.8, 0, None),
    "roof_slate": ((0.32, 0.36, 0.42), tx.roof_tiles((1, 1, 1), seed=13), 1.2, 0.7, 0, None),
    "window_glass": ((0.55, 0.7, 0.8), None, 1, 0.15, 0.0, (0.05, 0.07, 0.09)),
    "window_frame": ((0.95, 0.95, 0.92), None, 1, 0.6, 0, None),
    "shutter_green": ((0.25, 0.5, 0.35), tx.planks((1, 1, 1), 4, 14, vertical=True), 0.8, 0.8, 0, None),
    "flowers": ((0.95, 0.35, 0.45), tx.foliage((1, 1, 1), 15, 3), 0.3, 0.9, 0, None),
    "leaves": ((0.3, 0.55, 0.22), tx.foliage((1, 1, 1), 16), 1.0, 0.9, 0, None),
    "leaves_dark": ((0.2, 0.42, 0.2), tx.foliage((1, 1, 1), 17), 1.0, 0.9, 0, None),
    "grass": ((0.36, 0.6, 0.26), tx.foliage((1, 1, 1), 18, 8), 2.0, 0.95, 0, None),
    "bark": ((0.4, 0.27, 0.16), tx.planks((1, 1, 1), 8, 19, vertical=True), 0.5, 0.9, 0, None),
    "cobbles": ((0.62, 0.6, 0.58), tx.cobbles((1, 1, 1)), 2.0, 0.9, 0, None),
    "paving": ((0.78, 0.74, 0.68), tx.slabs((1, 1, 1), 4, 20), 2.0, 0.85, 0, None),
    "kerb": ((0.7, 0.7, 0.68), None, 1, 0.85, 0, None),
    "iron_black": ((0.08, 0.09, 0.1), None, 1, 0.45, 0.8, None),
    "lamp_glow": ((1.0, 0.9, 0.65), None, 1, 0.4, 0, (1.0, 0.85, 0.55)),
    "wood_bench": ((0.62, 0.42, 0.24), tx.planks((1, 1, 1), 4, 21), 1.0, 0.8, 0, None),
    "door_paint": ((0.55, 0.2, 0.15), tx.planks((1, 1, 1), 4, 22, vertical=True), 1.4, 0.7, 0, None),
    "door_recess": ((0.08, 0.07, 0.06), None, 1, 1.0, 0, None),
    "brass": ((0.85, 0.65, 0.25), None, 1, 0.35, 1.0, None),
    "hill_grass": ((0.34, 0.56, 0.25), tx.foliage((1, 1, 1), 23, 8), 4.0, 0.95, 0, None),
    "rock": ((0.55, 0.53, 0.5), tx.plaster((1, 1, 1), 24, 0.2), 2.0, 0.95, 0, None),
    # inside
    "floor_wood": ((0.7, 0.5, 0.32), tx.planks((1, 1, 1), 4, 30), 1.2, 0.7, 0, None),
    "floor_tiles": ((0.85, 0.82, 0.75), tx.checker((0.95, 0.93, 0.88), (0.55, 0.35, 0.25)), 1.0, 0.5, 0, None),
    "floor_clinic": ((0.78, 0.86, 0.84), tx.slabs((1, 1, 1), 4, 31, joint=0.85), 1.5, 0.4, 0, None),
    "floor_concrete": ((0.55, 0.55, 0.53), tx.plaster((1, 1, 1), 32, 0.15), 2.0, 0.9, 0, None),
    "floor_carpet_red": ((0.55, 0.12, 0.14), tx.weave((1, 1, 1), 33), 0.5, 1.0, 0, None),
    "floor_dark": ((0.12, 0.1, 0.16), tx.slabs((1, 1, 1), 4, 34, joint=0.6), 1.5, 0.4, 0, None),
    "wall_warm": ((0.93, 0.85, 0.7), tx.plaster((1, 1, 1), 35, 0.05), 2.0, 0.9, 0, None),
    "wall_paper": ((0.78, 0.62, 0.5), tx.stripes((0.95, 0.9, 0.82), (0.85, 0.78, 0.7), 8), 1.0, 0.9, 0, None),
    "wall_white": ((0.92, 0.94, 0.94), tx.plaster((1, 1, 1), 36, 0.04), 2.0, 0.8, 0, None),
    "wall_green": ((0.62, 0.78, 0.7), tx.plaster((1, 1, 1), 37, 0.05), 2.0, 0.8, 0, None),
    "wall_purple": ((0.3, 0.18, 0.4), tx.plaster((1, 1, 1), 38, 0.06), 2.0, 0.9, 0, None),
    "wall_brick": ((0.7, 0.4, 0.3), tx.brick((1, 1, 1)), 1.0, 0.9, 0, None),
    "wall_blue": ((0.55, 0.65, 0.8), tx.plaster((1, 1, 1), 39, 0.05), 2.0, 0.9, 0, None),
    "wall_concrete": ((0.62, 0.62, 0.6), tx.slabs((1, 1, 1), 2, 40, joint=0.85), 2.0, 0.9, 0, None),
    "ceiling": ((0.95, 0.94, 0.9), None, 1, 0.9, 0, None),
    "skirting": ((0.45, 0.3, 0.2), None, 1, 0.7, 0, None),
    "daylight": ((0.85, 0.92, 1.0), None, 1, 0.3, 0, (0.75, 0.85, 0.95)),
    "wood_dark": ((0.38, 0.24, 0.14), tx.planks((1, 1, 1), 4, 41), 0.8, 0.7, 0, None),
    "wood_light": ((0.8, 0.62, 0.4), tx.planks((1, 1, 1), 4, 42), 0.8, 0.7, 0, None),
    "metal_grey": ((0.55, 0.57, 0.6), None, 1, 0.4, 0.9, None),
    "metal_red": ((0.75, 0.15, 0.12), None, 1, 0.45, 0.5, None),
    "metal_green": ((0.25, 0.45, 0.35), None, 1, 0.5, 0.5, None),
    "metal_dark": ((0.18, 0.19, 0.21), None, 1, 0.5, 0.8, None),
    "notice_paper": ((1, 1, 1), tx.notice((0.95, 0.94, 0.9), (0.25, 0.25, 0.35)), 0.32, 0.9, 0, None),
    "notice_paper_blue": ((1, 1, 1), tx.notice((0.8, 0.88, 0.97), (0.5, 0.12, 0.1), 51), 0.32, 0.9, 0, None),
    "paint_yellow": ((0.95, 0.72, 0.12), None, 1, 0.5, 0.2, None),
    "copper": ((0.8, 0.45, 0.28), None, 1, 0.35, 1.0, None),
    "steel": ((0.8, 0.8, 0.82), None, 1, 0.25, 1.0, None),
    "plastic_white": ((0.92, 0.92, 0.9), None, 1, 0.5, 0, None),
    "plastic_black": ((0.06, 0.06, 0.07), None, 1, 0.5, 0, None),
    "cushion_teal": ((0.15, 0.5, 0.55), tx.weave((1, 1, 1), 43), 0.3, 1.0, 0, None),
    "cushion_red": ((0.7, 0.15, 0.18), tx.weave((1, 1, 1), 44), 0.3, 1.0, 0, None),
    "sheet_white": ((0.95, 0.96, 0.97), tx.weave((1, 1, 1), 45), 0.3, 0.9, 0, None),
    "sheet_blue": ((0.55, 0.7, 0.9), tx.weave((1, 1, 1), 46), 0.3, 0.9, 0, None),
    "leather": ((0.4, 0.22, 0.15), None, 1, 0.6, 0, None),
    "screen_glow": ((0.1, 0.3, 0.15), tx.panel((0.05, 0.12, 0.08), [(0.3, 1.0, 0.5), (0.2, 0.7, 0.3)]), 0.4, 0.3, 0,
                    (0.15, 0.5, 0.25)),
    "panel_face": ((0.85, 0.85, 0.82), tx.panel((0.85, 0.85, 0.82), [(1, 0.25, 0.2), (0.3, 0.9, 0.3), (1, 0.8, 0.2)]),
                   0.5, 0.5, 0.2, None),
    "dial_face": ((0.96, 0.95, 0.9), None, 1, 0.4, 0, None),
    "light_red": ((1.0, 0.2, 0.15), None, 1, 0.4, 0, (1.0, 0.15, 0.1)),
    "light_green": ((0.3, 1.0, 0.4), None, 1, 0.4, 0, (0.2, 0.9, 0.3)),
    "light_amber": ((1.0, 0.7, 0.2), None, 1, 0.4, 0, (1.0, 0.6, 0.1)),
    "flame": ((1.0, 0.55, 0.15), None, 1, 0.8, 0, (1.0, 0.5, 0.1)),
    "cup_white": ((0.96, 0.95, 0.92), None, 1, 0.3, 0, None),
    "coffee": ((0.25, 0.14, 0.08), None, 1, 0.2, 0, None),
    "book_a": ((0.6, 0.15, 0.15), None, 1, 0.8, 0, None),
    "book_b": ((0.15, 0.3, 0.55), None, 1, 0.8, 0, None),
    "book_c": ((0.2, 0.45, 0.25), None, 1, 0.8, 0, None),
    "rug": ((0.6, 0.3, 0.2), tx.stripes((0.95, 0.75, 0.4), (0.75, 0.3, 0.2), 6), 0.6, 1.0, 0, None),
    "plant_pot": ((0.7, 0.35, 0.22), None, 1, 0.8, 0, None),
    "speaker_cloth": ((0.1, 0.1, 0.12), tx.weave((1, 1, 1), 47), 0.1, 1.0, 0, None),
}


class Palette:
    def __init__(self):
        self._made = {}

    def __call__(self, name):
        if name not in self._made:
            if name not in TABLE:
                raise KeyError(f"kit.TABLE has no material '{name}'")
            color, draw, scale, rough, metal, glow = TABLE[name]
            tex = Texture(name, 64, draw, scale=scale) if draw else None
            self._made[name] = Material(name, color, tex, rough=rough, metal=metal, emissive=glow)
        return self._made[name]


def one_mesh(name, build):
    """A model of one node `name` holding one mesh, built by `build(mesh, palette)`; what it
    returns, (name, (x, y, z)) pairs, become empty child nodes marking points (a light, a mount)."""
    pal = Palette()
    mdl = Model(name)
    m = Mesh(name)
    root = mdl.add(Node(name, mesh=m))
    for mark, at in build(m, pal) or ():
        root.add(Node(mark, t=at))
    return mdl
