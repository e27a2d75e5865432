"""The rooms behind the doors, and their furniture.

A room shell is ROOM x ROOM with its origin on the floor at the room's centre, its door wall
along +z (the town's north, where a room's doors stand), ROOM_H high. Each wall, the floor and the
ceiling is a node of its own ("floor", "ceiling", "wall_door", "wall_back", "wall_left",
"wall_right"), so a camera placed outside one wall may leave that one out. The door wall's
inner face stands at z = ROOM_DOOR_Z - 0.05, so the game's door (its centre ROOM_DOOR_Z from the
room's centre, on a door slot) sits in the wall's opening. The game mirrors glTF's x when it
loads an asset (glTF is right-handed, the game's space left-handed), so a door slot that the
town puts at x = X from the room's centre is at x = -X in the file.

Furniture stands on its floor at the origin, front +z; sizes are in each builder's comment.
"""
from gltf import Model, Node
from houses import OPEN_H, OPEN_W, wall_with_holes
from kit import DOOR_H, DOOR_W, ROOM, ROOM_DOOR_SLOTS, ROOM_DOOR_Z, ROOM_H, Palette, one_mesh
from mesh import Mesh

# style: floor, walls, lamp ("pendant", "panel", "spots"), window on the left wall (the glass
# shows daylight), whether a rug lies in the middle
STYLES = {
    "home": ("floor_wood", "wall_paper", "pendant", True, True),
    "cafe": ("floor_tiles", "wall_warm", "pendant", True, False),
    "club": ("floor_dark", "wall_purple", "spots", False, False),
    "music": ("floor_wood", "wall_blue", "pendant", True, True),
    "boiler": ("floor_concrete", "wall_concrete", "panel", False, False),
    "temperature": ("floor_concrete", "wall_brick", "panel", True, False),
    "computer": ("floor_carpet_red", "wall_white", "panel", False, False),
    "medical": ("floor_clinic", "wall_green", "panel", True, False),
    "massage": ("floor_wood", "wall_warm", "pendant", True, True),
    "hotel": ("floor_carpet_red", "wall_paper", "pendant", True, False),
    "office": ("floor_wood", "wall_white", "panel", True, False),
    "shop": ("floor_tiles", "wall_blue", "pendant", True, False),
    "cinema": ("floor_carpet_red", "wall_purple", "spots", False, False),
}
# rooms with two doors, on slots 0 and 2 (the back office and the boiler room have two)
TWO_DOORS = ("office", "boiler")
T = 0.2  # wall thickness inside


def shell(style, slots=(0,)):
    floor_name, wall_name, lamp, window, rug = STYLES[style]
    pal = Palette()
    name = f"room_{style}" + ("_2doors" if len(slots) > 1 else "")
    mdl = Model(name)
    root = mdl.add(Node(name))
    h = ROOM / 2
    wall = pal(wall_name)
    outer = pal("wall_concrete")

    floor = Mesh("floor")
    floor.box(pal(floor_name), (ROOM, 0.1, ROOM), at=(0, -0.05, 0), sides="+y")
    if rug:
        floor.box(pal("rug"), (3.2, 0.01, 2.2), at=(0, 0.005, -0.5), sides="+y +x -x +z -z")
    root.add(Node("floor", mesh=floor))
    ceil = Mesh("ceiling")
    ceil.box(pal("ceiling"), (ROOM, 0.1, ROOM), at=(0, ROOM_H + 0.05, 0), sides="-y")
    root.add(Node("ceiling", mesh=ceil))

    inner = ROOM_DOOR_Z - 0.05  # the door wall's inner face

    def wall_node(node_name, holes, turn, dist, extras=None):
        m = Mesh(node_name)
        # built facing +z with its inner face on z = 0, then turned into place
        m.place(at=turn[0], rot=(0, turn[1], 0))
        wall_with_holes(m, wall, ROOM, ROOM_H, holes, depth=T, inner=outer)
        m.box(pal("skirting"), (ROOM, 0.1, 0.02), at=(0, 0.05, 0.01), sides="+z +y")
        if extras:
            extras(m)
        m.place()
        return root.add(Node(node_name, mesh=m))

    # the door wall: looking at it from inside, its front faces -z, so it is turned half round
    # (the wall is turned half round, so its own x is the room's -x, which is the town's +x)
    door_holes = [(ROOM_DOOR_SLOTS[s] - OPEN_W / 2, 0, ROOM_DOOR_SLOTS[s] + OPEN_W / 2, OPEN_H) for s in slots]

    def door_frames(m):
        fr = pal("skirting")
        rec = pal("door_recess")
        for s in slots:
            x = ROOM_DOOR_SLOTS[s]
            j = (OPEN_W - DOOR_W) / 2
            m.box(fr, (j, OPEN_H, T), at=(x - OPEN_W / 2 + j / 2, OPEN_H / 2, -T / 2), sides="+x +z")
            m.box(fr, (j, OPEN_H, T), at=(x + OPEN_W / 2 - j / 2, OPEN_H / 2, -T / 2), sides="-x +z")
            m.box(fr, (OPEN_W, OPEN_H - DOOR_H, T), at=(x, DOOR_H + (OPEN_H - DOOR_H) / 2, -T / 2), sides="-y +z")
            m.box(fr, (OPEN_W + 0.2, 0.08, 0.04), at=(x, OPEN_H + 0.04, 0.02))
            m.box(rec, (DOOR_W, DOOR_H, 1.0), at=(x, DOOR_H / 2, -T - 0.5), sides="-y +y -x +x -z")

    wall_node("wall_door", door_holes, ((0, 0, inner), 180), inner, door_frames)
    win = [(-1.2, 1.0, 1.2, 2.3)] if window else []

    def window_glass(m):
        if window:
            m.box(pal("daylight"), (2.4, 1.3, 0.02), at=(0, 1.65, -T + 0.02), sides="+z")
            fr = pal("window_frame")
            m.box(fr, (0.06, 1.3, 0.06), at=(0, 1.65, -T + 0.05))
            m.box(fr, (2.4, 0.06, 0.06), at=(0, 1.9, -T + 0.05))
            m.box(fr, (2.6, 0.06, 0.2), at=(0, 0.97, 0.05))

    wall_node("wall_back", [], ((0, 0, -h), 0), h)
    wall_node("wall_left", win, ((h, 0, 0), -90), h, window_glass)
    wall_node("wall_right", [], ((-h, 0, 0), 90), h)

    lm = Mesh("lamp")
    glow, iron = pal("lamp_glow"), pal("iron_black")
    lights = []
    if lamp == "pendant":
        for x in (-2.5, 2.5):
            lm.cylinder(iron, 0.01, 0.7, at=(x, ROOM_H - 0.7, 0), segments=4)
            lm.cylinder(pal("brass"), 0.35, 0.25, at=(x, ROOM_H - 0.95, 0), segments=8, radius_top=0.08, bottom=False)
            lm.cylinder(glow, 0.12, 0.1, at=(x, ROOM_H - 1.0, 0), segments=8, top=False)
            lights.append((x, ROOM_H - 1.1, 0))
    elif lamp == "panel":
        for x in (-2.5, 2.5):
            lm.box(glow, (1.2, 0.04, 0.4), at=(x, ROOM_H - 0.02, 0), sides="-y +x -x +z -z")
            lights.append((x, ROOM_H - 0.3, 0))
    else:  # spots along a rail
        lm.box(iron, (6, 0.05, 0.05), at=(0, ROOM_H - 0.2, 1.0))
        for x in (-2.5, -0.8, 0.8, 2.5):
            lm.cylinder(iron, 0.08, 0.2, at=(x, ROOM_H - 0.42, 1.0), segments=6)
            lm.cylinder(pal("light_amber"), 0.06, 0.01, at=(x, ROOM_H - 0.43, 1.0), segments=6, top=False)
            lights.append((x, ROOM_H - 0.5, 1.0))
    lamp_node = root.add(Node("lamp", mesh=lm))
    for i, p in enumerate(lights):  # where the room's point lights shine from
        lamp_node.add(Node(f"light{i}", t=p))
    return mdl


def _legs(m, mat, w, d, h, size=0.05, inset=0.05):
    for x in (-w / 2 + inset, w / 2 - inset):
        for z in (-d / 2 + inset, d / 2 - inset):
            m.box(mat, (size, h, size), at=(x, h / 2, z))


def cafe_table(m, pal):
    """A round café table, 0.8 across, 0.75 high, with two cups."""
    m.cylinder(pal("wood_light"), 0.4, 0.04, at=(0, 0.72, 0), segments=12)
    m.cylinder(pal("iron_black"), 0.04, 0.72, segments=6)
    m.cylinder(pal("iron_black"), 0.25, 0.03, segments=8)
    for x, z in ((0.15, 0.1), (-0.18, -0.05)):
        m.cylinder(pal("cup_white"), 0.04, 0.07, at=(x, 0.76, z), segments=8, top=False)
        m.cylinder(pal("coffee"), 0.035, 0.001, at=(x, 0.82, z), segments=8, bottom=False)
        m.cylinder(pal("cup_white"), 0.07, 0.008, at=(x, 0.76, z), segments=8)


def cafe_chair(m, pal):
    """A café chair, seat 0.45 high, back to -z (it faces +z)."""
    w = pal("wood_dark")
    m.box(pal("cushion_red"), (0.42, 0.05, 0.42), at=(0, 0.45, 0))
    _legs(m, w, 0.42, 0.42, 0.43, 0.04, 0.03)
    m.box(w, (0.42, 0.4, 0.04), at=(0, 0.72, -0.2))


def cafe_counter(m, pal):
    """The café's counter, 3.0 long, 1.05 high, 0.7 deep, with a coffee machine and cups; the
    serving side is -z (behind it), the customers' side +z."""
    m.box(pal("wood_dark"), (3.0, 1.0, 0.7), at=(0, 0.5, 0))
    m.box(pal("wood_light"), (3.1, 0.05, 0.8), at=(0, 1.025, 0))
    for x in (-1.0, 0.0, 1.0):
        m.box(pal("wood_light"), (0.8, 0.7, 0.02), at=(x, 0.5, 0.36))
    m.box(pal("steel"), (0.6, 0.45, 0.4), at=(0.9, 1.275, -0.1))
    m.box(pal("plastic_black"), (0.5, 0.1, 0.02), at=(0.9, 1.4, 0.11))
    m.box(pal("light_green"), (0.05, 0.05, 0.02), at=(1.1, 1.42, 0.12))
    for i in range(4):
        m.cylinder(pal("cup_white"), 0.04, 0.08, at=(-1.2 + i * 0.15, 1.05, 0.0), segments=8)
    m.cylinder(pal("plant_pot"), 0.1, 0.15, at=(-0.6, 1.05, 0.1), segments=8)
    m.ball(pal("leaves"), 0.15, at=(-0.6, 1.3, 0.1), rings=3, segments=6)


def club_screen_frame(m, pal):
    """The frame the club's screen is set in, flush in its wall: an opening of 3.2 x 1.8 (the
    screen's size) centred on the origin, a 0.2 border, 0.1 deep, speakers either side."""
    sw, sh, b = 3.2, 1.8, 0.2
    fr = pal("plastic_black")
    m.box(fr, (sw + 2 * b, b, 0.1), at=(0, sh / 2 + b / 2, 0.0))
    m.box(fr, (sw + 2 * b, b, 0.1), at=(0, -sh / 2 - b / 2, 0.0))
    m.box(fr, (b, sh, 0.1), at=(-sw / 2 - b / 2, 0, 0.0))
    m.box(fr, (b, sh, 0.1), at=(sw / 2 + b / 2, 0, 0.0))
    m.box(pal("light_amber"), (sw + 2 * b, 0.03, 0.02), at=(0, -sh / 2 - b - 0.015, 0.04))
    for x in (-sw / 2 - b - 0.35, sw / 2 + b + 0.35):
        m.box(pal("plastic_black"), (0.5, 1.2, 0.3), at=(x, -0.2, 0.1))
        m.box(pal("speaker_cloth"), (0.42, 1.1, 0.02), at=(x, -0.2, 0.26), sides="+z")


def kiosk(m, pal):
    """The music room's recital kiosk: a lectern-like stand 1.2 high with a lit panel of buttons
    and a horn speaker on a post; 0.8 wide, 0.6 deep."""
    m.box(pal("wood_dark"), (0.8, 0.9, 0.6), at=(0, 0.45, 0))
    m.place(at=(0, 1.0, 0.05), rot=(-25, 0, 0))
    m.box(pal("wood_light"), (0.84, 0.06, 0.62))
    m.box(pal("panel_face"), (0.7, 0.02, 0.45), at=(0, 0.04, 0), sides="+y")
    m.place()
    m.box(pal("wood_dark"), (0.8, 0.2, 0.5), at=(0, 0.95, -0.03))
    m.cylinder(pal("brass"), 0.03, 0.9, at=(0.3, 1.05, -0.25), segments=6)
    m.place(at=(0.3, 1.95, -0.25), rot=(90, 0, 0))
    m.cylinder(pal("brass"), 0.05, 0.4, at=(0, -0.2, 0), segments=8, radius_top=0.22, top=False)
    m.place()


def temperature_panel(m, pal):
    """The temperature panel on its wall: 1.2 wide, 0.9 high, 0.12 deep, hung with its middle
    1.5 above the floor (the origin is on the floor below it, the wall behind at z = 0)."""
    m.box(pal("metal_grey"), (1.2, 0.9, 0.12), at=(0, 1.5, 0.06))
    m.box(pal("panel_face"), (1.0, 0.35, 0.01), at=(0, 1.3, 0.125), sides="+z")
    for x in (-0.3, 0.0, 0.3):
        m.place(at=(x, 1.72, 0.12), rot=(90, 0, 0))
        m.cylinder(pal("dial_face"), 0.11, 0.02, segments=10)
        m.place()
        m.box(pal("metal_red"), (0.012, 0.09, 0.01), at=(x + 0.02, 1.74, 0.145))
    m.box(pal("copper"), (0.06, 1.5, 0.06), at=(-0.5, 0.75, 0.05))
    m.box(pal("copper"), (0.06, 1.5, 0.06), at=(0.5, 0.75, 0.05))


def console(m, pal):
    """The town computer's console: a desk 1.4 wide, 0.75 high, 0.7 deep, with a boxy monitor
    whose screen (material "screen_glow") faces +z, and a keyboard."""
    m.box(pal("wood_light"), (1.4, 0.05, 0.7), at=(0, 0.75, 0))
    _legs(m, pal("metal_grey"), 1.4, 0.7, 0.73, 0.05)
    m.box(pal("plastic_white"), (0.55, 0.45, 0.45), at=(0, 1.02, -0.1))
    m.box(pal("screen_glow"), (0.44, 0.34, 0.01), at=(0, 1.03, 0.126), sides="+z")
    m.box(pal("plastic_white"), (0.5, 0.03, 0.18), at=(0, 0.79, 0.2))
    m.box(pal("plastic_black"), (0.44, 0.01, 0.12), at=(0, 0.81, 0.2), sides="+y")
    m.box(pal("plastic_white"), (0.25, 0.35, 0.5), at=(-0.5, 0.95, -0.05))
    m.box(pal("light_green"), (0.03, 0.03, 0.01), at=(-0.45, 0.9, 0.2))


def medical_bed(m, pal):
    """A hospital bed 2.0 long (along z), 0.9 wide, mattress at 0.65, head end at -z."""
    st = pal("steel")
    m.box(st, (0.9, 0.08, 2.0), at=(0, 0.5, 0))
    _legs(m, st, 0.9, 2.0, 0.5, 0.05)
    m.box(pal("sheet_white"), (0.85, 0.15, 1.95), at=(0, 0.62, 0))
    m.box(pal("sheet_blue"), (0.87, 0.04, 1.2), at=(0, 0.71, 0.35))
    m.box(pal("sheet_white"), (0.6, 0.1, 0.35), at=(0, 0.75, -0.75))
    m.box(st, (0.9, 0.5, 0.05), at=(0, 0.85, -1.0))
    m.box(st, (0.9, 0.3, 0.05), at=(0, 0.75, 1.0))


def medical_desk(m, pal):
    """The doctor's desk: 1.4 wide, 0.75 high, 0.7 deep, papers, a lamp and a drawer block."""
    m.box(pal("plastic_white"), (1.4, 0.05, 0.7), at=(0, 0.75, 0))
    m.box(pal("plastic_white"), (0.45, 0.7, 0.65), at=(0.45, 0.36, 0))
    for y in (0.2, 0.45, 0.65):
        m.box(pal("steel"), (0.15, 0.02, 0.02), at=(0.45, y, 0.335))
    _legs(m, pal("steel"), 1.4, 0.7, 0.73, 0.04)
    m.box(pal("sheet_white"), (0.3, 0.01, 0.22), at=(-0.2, 0.78, 0.1), sides="+y")
    m.cylinder(pal("metal_green"), 0.08, 0.02, at=(-0.5, 0.775, -0.2), segments=8)
    m.cylinder(pal("metal_green"), 0.015, 0.35, at=(-0.5, 0.795, -0.2), segments=5)
    m.cylinder(pal("metal_green"), 0.1, 0.12, at=(-0.5, 1.1, -0.15), segments=8, radius_top=0.04)
    m.cylinder(pal("lamp_glow"), 0.08, 0.01, at=(-0.5, 1.09, -0.15), segments=8, top=False)


def massage_couch(m, pal):
    """A padded massage couch 1.9 long (along z), 0.7 wide, 0.7 high, a towel at its head (-z)."""
    m.box(pal("leather"), (0.7, 0.12, 1.9), at=(0, 0.66, 0))
    _legs(m, pal("wood_light"), 0.7, 1.9, 0.6, 0.06, 0.08)
    m.box(pal("wood_light"), (0.6, 0.04, 1.7), at=(0, 0.2, 0))
    m.box(pal("sheet_white"), (0.72, 0.03, 0.5), at=(0, 0.735, -0.6))
    m.box(pal("cushion_teal"), (0.5, 0.08, 0.25), at=(0, 0.76, -0.75))


def hotel_desk(m, pal):
    """The hotel's reception desk: 2.4 long, 1.1 high, 0.6 deep, a bell and a key board behind it
    (the key board stands on its own legs, 0.8 behind, -z)."""
    m.box(pal("wood_dark"), (2.4, 1.05, 0.6), at=(0, 0.525, 0))
    m.box(pal("brass"), (2.44, 0.04, 0.64), at=(0, 1.07, 0))
    for x in (-0.8, 0, 0.8):
        m.box(pal("wood_light"), (0.6, 0.7, 0.02), at=(x, 0.5, 0.31))
    m.cylinder(pal("brass"), 0.06, 0.04, at=(0.6, 1.09, 0.1), segments=8, radius_top=0.02)
    m.box(pal("sheet_white"), (0.3, 0.01, 0.25), at=(-0.3, 1.095, 0.05), sides="+y")
    m.box(pal("wood_dark"), (1.2, 0.9, 0.06), at=(0, 1.65, -0.8))
    m.box(pal("wood_dark"), (0.08, 2.1, 0.08), at=(-0.55, 1.05, -0.8))
    m.box(pal("wood_dark"), (0.08, 2.1, 0.08), at=(0.55, 1.05, -0.8))
    for r in range(3):
        for c in range(5):
            m.box(pal("brass"), (0.04, 0.1, 0.02), at=(-0.4 + c * 0.2, 1.9 - r * 0.25, -0.76))


def home_bed(m, pal):
    """A bed 2.0 long (along z), 1.4 wide, the headboard at -z."""
    w = pal("wood_dark")
    m.box(w, (1.4, 0.3, 2.0), at=(0, 0.25, 0))
    m.box(pal("sheet_white"), (1.35, 0.18, 1.95), at=(0, 0.49, 0))
    m.box(pal("sheet_blue"), (1.42, 0.06, 1.3), at=(0, 0.6, 0.3))
    m.box(pal("sheet_white"), (0.5, 0.12, 0.35), at=(-0.33, 0.64, -0.75))
    m.box(pal("sheet_white"), (0.5, 0.12, 0.35), at=(0.33, 0.64, -0.75))
    m.box(w, (1.5, 1.0, 0.08), at=(0, 0.5, -1.04))


def home_table(m, pal):
    """A kitchen table 1.2 x 0.8, 0.75 high, a bowl of fruit on it."""
    m.box(pal("wood_light"), (1.2, 0.05, 0.8), at=(0, 0.75, 0))
    _legs(m, pal("wood_light"), 1.2, 0.8, 0.73, 0.06)
    m.cylinder(pal("cup_white"), 0.14, 0.06, at=(0, 0.775, 0), segments=8, radius_top=0.17)
    for x, z, c in ((0.05, 0.02, "metal_red"), (-0.05, -0.03, "light_amber"), (0.0, 0.06, "leaves")):
        m.ball(pal(c), 0.05, at=(x, 0.87, z), rings=3, segments=6)


def sofa(m, pal):
    """A two-seat sofa 1.8 wide, 0.85 deep, its back at -z."""
    c = pal("cushion_teal")
    m.box(c, (1.8, 0.4, 0.85), at=(0, 0.2, 0))
    m.box(c, (1.8, 0.5, 0.2), at=(0, 0.65, -0.33))
    m.box(c, (0.2, 0.25, 0.85), at=(-0.8, 0.52, 0))
    m.box(c, (0.2, 0.25, 0.85), at=(0.8, 0.52, 0))
    m.box(pal("cushion_red"), (0.7, 0.1, 0.6), at=(-0.35, 0.45, 0.05))
    m.box(pal("cushion_red"), (0.7, 0.1, 0.6), at=(0.35, 0.45, 0.05))


def bookshelf(m, pal):
    """A bookshelf 1.2 wide, 1.9 high, 0.35 deep, against a wall behind it (-z)."""
    w = pal("wood_dark")
    m.box(w, (1.2, 1.9, 0.03), at=(0, 0.95, -0.16))
    for x in (-0.585, 0.585):
        m.box(w, (0.03, 1.9, 0.35), at=(x, 0.95, 0))
    for i in range(5):
        m.box(w, (1.2, 0.03, 0.35), at=(0, 0.015 + i * 0.46, 0))
    books = ["book_a", "book_b", "book_c"]
    for shelf in range(4):
        x = -0.55
        i = shelf
        while x < 0.5:
            bw = 0.05 + 0.03 * ((i * 7) % 3)
            bh = 0.28 + 0.04 * ((i * 5) % 3)
            m.box(pal(books[i % 3]), (bw, bh, 0.25), at=(x + bw / 2, 0.03 + shelf * 0.46 + bh / 2, 0.0))
            x += bw + 0.01
            i += 1


def plant(m, pal):
    """A pot plant 1.1 high."""
    m.cylinder(pal("plant_pot"), 0.2, 0.35, segments=8, radius_top=0.25)
    m.ball(pal("leaves"), 0.35, at=(0, 0.7, 0), rings=3, segments=7)
    m.ball(pal("leaves_dark"), 0.25, at=(0.12, 0.95, 0.05), rings=3, segments=6)


def cinema_seats(m, pal):
    """A row of four cinema seats, 2.4 long, facing +z."""
    for i in range(4):
        x = -0.9 + 0.6 * i
        m.box(pal("cushion_red"), (0.5, 0.1, 0.5), at=(x, 0.45, 0.05))
        m.box(pal("cushion_red"), (0.5, 0.6, 0.1), at=(x, 0.75, -0.22))
    for i in range(5):
        m.box(pal("metal_dark"), (0.08, 0.65, 0.55), at=(-1.2 + 0.6 * i, 0.325, 0))
    m.box(pal("metal_dark"), (2.5, 0.05, 0.5), at=(0, 0.38, 0.0))


FURNITURE = {
    "cafe_table": cafe_table, "cafe_chair": cafe_chair, "cafe_counter": cafe_counter,
    "club_screen_frame": club_screen_frame, "kiosk": kiosk, "temperature_panel": temperature_panel,
    "console": console, "medical_bed": medical_bed, "medical_desk": medical_desk, "massage_couch": massage_couch,
    "hotel_desk": hotel_desk, "home_bed": home_bed, "home_table": home_table, "sofa": sofa,
    "bookshelf": bookshelf, "plant": plant, "cinema_seats": cinema_seats,
}

ASSETS = {f"room_{s}": (lambda s=s: shell(s)) for s in STYLES}
ASSETS.update({f"room_{s}_2doors": (lambda s=s: shell(s, (0, 2))) for s in TWO_DOORS})
ASSETS.update({f"furniture_{n}": (lambda n=n, b=b: one_mesh(f"furniture_{n}", b)) for n, b in FURNITURE.items()})
