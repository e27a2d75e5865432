"""The street: house façades laid in modules, roofs, steps, pavement, lamp posts, trees, benches,
and the wall and hill that close the town's edge.

A façade module is MODULE wide and one STOREY high, its front face on z = 0 facing +z, its
origin at the bottom middle of that face; the wall runs back to z = -WALL. A block's front is
[half][slot][slot][slot][half]: the three slot modules centred on the door slots (-2.5, 0, 2.5
from the block's centre), a half module at each end. Upper storeys stand on y = STOREY, 2 STOREY.
"""
from gltf import Model, Node
from kit import BLOCK, DOOR_D, DOOR_H, DOOR_W, MODULE, STOREY, WALL, Palette, one_mesh
from mesh import Mesh

COLOURS = ["cream", "terracotta", "blue", "mint", "yellow"]
ROOFS = ["red", "slate"]
OPEN_W, OPEN_H = DOOR_W + 0.12, DOOR_H + 0.06  # the door opening, with its frame inside
DOOR_SET_BACK = 0.05  # the door's front stands this far behind the façade


def wall_with_holes(m, mat, width, height, holes, depth=WALL, inner=None):
    """A wall slab from x -width/2..width/2, y 0..height, z -depth..0, with rectangular holes
    (x0, y0, x1, y1), each lined on its four sides. `inner` is the back face's material."""
    xs = sorted({-width / 2, width / 2} | {h[0] for h in holes} | {h[2] for h in holes})
    ys = sorted({0, height} | {h[1] for h in holes} | {h[3] for h in holes})
    back = inner or mat
    for i in range(len(xs) - 1):
        for j in range(len(ys) - 1):
            cx, cy = (xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2
            if any(h[0] <= cx <= h[2] and h[1] <= cy <= h[3] for h in holes):
                continue
            x0, x1, y0, y1 = xs[i], xs[i + 1], ys[j], ys[j + 1]
            m.face(mat, [(x0, y0, 0), (x1, y0, 0), (x1, y1, 0), (x0, y1, 0)])
            m.face(back, [(x1, y0, -depth), (x0, y0, -depth), (x0, y1, -depth), (x1, y1, -depth)])
    for x0, y0, x1, y1 in holes:  # the reveals of each hole
        if y0 > 0:
            m.face(mat, [(x0, y0, -depth), (x1, y0, -depth), (x1, y0, 0), (x0, y0, 0)])
        m.face(mat, [(x0, y1, 0), (x1, y1, 0), (x1, y1, -depth), (x0, y1, -depth)])
        m.face(mat, [(x0, y0, -depth), (x0, y0, 0), (x0, y1, 0), (x0, y1, -depth)])
        m.face(mat, [(x1, y0, 0), (x1, y0, -depth), (x1, y1, -depth), (x1, y1, 0)])
    # the slab's top and ends, so that a module seen from above or at a corner is closed
    w = width / 2
    m.face(mat, [(-w, height, 0), (w, height, 0), (w, height, -depth), (-w, height, -depth)])
    m.face(mat, [(w, 0, 0), (w, 0, -depth), (w, height, -depth), (w, height, 0)])
    m.face(mat, [(-w, 0, -depth), (-w, 0, 0), (-w, height, 0), (-w, height, -depth)])


def _base(m, pal, width):
    """The stone plinth along the foot of a ground-floor module, and the string course on top."""
    m.box(pal("stone_base"), (width, 0.45, 0.06), at=(0, 0.225, 0.03), sides="+z +y -x +x")
    m.box(pal("trim_white"), (width, 0.12, 0.08), at=(0, STOREY - 0.06, 0.04), sides="+z +y -y -x +x")


def _window(m, pal, x=0.0, sill=0.9, w=1.0, h=1.3, shutters=True, flowers=False):
    frame, glass = pal("window_frame"), pal("window_glass")
    m.face(glass, [(x - w / 2, sill, -WALL + 0.08), (x + w / 2, sill, -WALL + 0.08), (x + w / 2, sill + h, -WALL + 0.08),
                   (x - w / 2, sill + h, -WALL + 0.08)])
    # mullion and transom, the sill and the lintel
    m.box(frame, (0.05, h, 0.05), at=(x, sill + h / 2, -WALL + 0.11))
    m.box(frame, (w, 0.05, 0.05), at=(x, sill + h * 0.62, -WALL + 0.11))
    m.box(frame, (w + 0.16, 0.07, 0.14), at=(x, sill - 0.035, 0.03))
    m.box(frame, (w + 0.1, 0.1, 0.05), at=(x, sill + h + 0.05, 0.02), sides="+z +y -y -x +x")
    if shutters:
        sh = pal("shutter_green")
        for s in (-1, 1):
            m.box(sh, (w / 2, h, 0.04), at=(x + s * (w * 0.75 + 0.03), sill + h / 2, 0.03))
    if flowers:
        m.box(pal("wood_bench"), (w, 0.18, 0.2), at=(x, sill + 0.09, 0.12))
        m.box(pal("flowers"), (w - 0.08, 0.14, 0.16), at=(x, sill + 0.25, 0.12), sides="+y +z -z +x -x")


def facade(kind, colour, half=False):
    """A façade module: "wall", "window", "door" (ground floor, with plinth) or "upper" (a
    window of an upper storey)."""
    return one_mesh(f"house_{kind}{'_half' if half else ''}_{colour}",
                    lambda m, pal: _facade_into(m, pal, kind, colour, half))


def _facade_into(m, pal, kind, colour, half=False):
    """Adds a façade module to `m` (within its base placement); returns its mount points."""
    width = MODULE / 2 if half else MODULE
    wall = pal(f"plaster_{colour}")
    mounts = []
    if kind == "door":
        hole = (-OPEN_W / 2, 0.0, OPEN_W / 2, OPEN_H)
        wall_with_holes(m, wall, width, STOREY, [hole])
        # the frame lining the opening: the door fits between its jambs
        fr = pal("window_frame")
        j = (OPEN_W - DOOR_W) / 2
        m.box(fr, (j, OPEN_H, WALL), at=(-OPEN_W / 2 + j / 2, OPEN_H / 2, -WALL / 2), sides="+x +z")
        m.box(fr, (j, OPEN_H, WALL), at=(OPEN_W / 2 - j / 2, OPEN_H / 2, -WALL / 2), sides="-x +z")
        m.box(fr, (OPEN_W, OPEN_H - DOOR_H, WALL), at=(0, DOOR_H + (OPEN_H - DOOR_H) / 2, -WALL / 2), sides="-y +z")
        # behind the door, a dark hall, so that an open door shows a way in and nothing beyond
        rec = pal("door_recess")
        d = 1.2
        m.place((0, 0, -WALL))
        m.box(rec, (DOOR_W, DOOR_H, d), at=(0, DOOR_H / 2, -d / 2), sides="-y +y -x +x -z")
        m.place()
        for s in (-1, 1):  # the plinth, either side of the opening
            seg = width / 2 - OPEN_W / 2 - 0.1
            m.box(pal("stone_base"), (seg, 0.45, 0.06), at=(s * (OPEN_W / 2 + 0.1 + seg / 2), 0.225, 0.03),
                  sides="+z +y -x +x")
        m.box(pal("trim_white"), (width, 0.12, 0.08), at=(0, STOREY - 0.06, 0.04), sides="+z +y -y -x +x")
        # the doorstep, and the band above the opening kept clear for the door's sign
        m.box(pal("stone_base"), (OPEN_W + 0.4, 0.05, 0.45), at=(0, 0.025, 0.225), sides="+y +z -x +x")
        m.box(fr, (OPEN_W + 0.2, 0.08, 0.06), at=(0, OPEN_H + 0.04, 0.03))
        mounts += [("door_mount", (0, DOOR_H / 2, -DOOR_SET_BACK - DOOR_D / 2)), ("sign_mount", (0, OPEN_H + 0.38, 0.0))]
    elif kind in ("window", "upper"):
        w = 0.55 if half else 1.0
        sill = 0.9
        wall_with_holes(m, wall, width, STOREY, [(-w / 2, sill, w / 2, sill + 1.3)])
        _window(m, pal, 0.0, sill, w, 1.3, shutters=not half, flowers=(kind == "upper" and not half))
        if kind == "window":
            _base(m, pal, width)
        else:
            m.box(pal("trim_white"), (width, 0.12, 0.08), at=(0, STOREY - 0.06, 0.04), sides="+z +y -y -x +x")
    else:
        wall_with_holes(m, wall, width, STOREY, [])
        _base(m, pal, width)
    m.place()
    return mounts


def corner(m, pal, storeys=1):
    """A corner pillar (white quoins on a stone foot, the same for every colour), for the ends of
    a block's front and the back corners: centred on the origin across, 0.05 proud of the
    façade's front."""
    m.box(pal("trim_white"), (0.4, STOREY * storeys, 0.4), at=(0, STOREY * storeys / 2, -0.15), sides="+x -x +z -z +y")
    m.box(pal("stone_base"), (0.46, 0.45, 0.46), at=(0, 0.225, -0.15), sides="+x -x +z -z +y")


def roof(m, pal, colour, depth=6.0, half=False):
    """A gabled roof over a module of a building `depth` deep, ridge along the front; its origin
    at the façade's top middle (stand it on the top storey's y). The eaves overhang the front."""
    m.prism(pal(f"roof_{colour}"), MODULE / 2 if half else MODULE, depth, 2.2, at=(0, 0, -depth / 2),
            gable_mat=pal("plaster_cream"), overhang=0.35)


# The blocks' fronts as the town has them: which door slots (0, 1, 2) carry a door.
BUILDING_SLOTS = {"": (), "0": (0,), "02": (0, 2), "012": (0, 1, 2)}
BUILDING_DEPTH = WALL + 2 * MODULE  # the front wall, then two side modules


def building(slots, colour, roof_colour, storeys=2):
    """A whole building one block (BLOCK) wide and BUILDING_DEPTH (5.3) deep, `storeys` high, in one
    mesh: its front laid as [half][slot 0][slot 1][slot 2][half], a door module on each slot
    named in `slots`, windows elsewhere; sides and back plain with windows upstairs, corner
    pillars and a gabled roof. Front face on z = 0 facing +z, origin at the front's bottom
    middle; nodes door_mountN and sign_mountN for each door's slot N (N = 0, 1, 2 at x -2.5, 0,
    2.5, left to right as one looks at the front)."""
    pal = Palette()
    key = "".join(str(i) for i in slots) or "none"
    name = f"building_{key}_{colour}"
    mdl = Model(name)
    m = Mesh(name)
    root = mdl.add(Node(name, mesh=m))
    w, d = BLOCK, BUILDING_DEPTH
    for storey in range(storeys):
        y = storey * STOREY
        # the front: slot i at x 2.5 (i - 1), as in the town (turned to face south there, the
        # building's mirroring and its half turn cancel along x)
        row = [(-(w / 2 - MODULE / 4), None, True)] + [(MODULE * (i - 1), i, False) for i in range(3)] + \
              [(w / 2 - MODULE / 4, None, True)]
        for x, slot, half in row:
            if storey == 0:
                kind = "door" if slot in slots else "window"
            else:
                kind = "upper"
            m.base((x, y, 0))
            for mount, (mx, my, mz) in _facade_into(m, pal, kind, colour, half):
                root.add(Node(f"{mount}{slot}", t=(x + mx, y + my, mz)))
        # the sides, turned to face out, behind the front wall's ends (so that no two faces lie
        # in one plane), and the back
        for side in (-1, 1):
            for k in range(2):
                m.base((side * (w / 2), y, -WALL - MODULE / 2 - k * MODULE), turn=90 * side)
                _facade_into(m, pal, "upper" if storey else "wall", colour, False)
        for k in range(4):
            x = -w / 2 + MODULE / 2 + k * MODULE
            m.base((x, y, -d), turn=180)
            _facade_into(m, pal, "upper" if storey else "wall", colour, False)
    # corner pillars inside the building's width, and a roof no wider than it, so that the
    # buildings of neighbouring blocks meet at their sides without overlapping
    for x, z, turn in ((-w / 2 + 0.2, 0, 0), (w / 2 - 0.2, 0, 0), (-w / 2 + 0.2, -d, 180), (w / 2 - 0.2, -d, 180)):
        m.base((x, 0, z), turn=turn)
        corner(m, pal, storeys)
    m.base((0, storeys * STOREY, 0))
    m.prism(pal(f"roof_{roof_colour}"), w, d, 2.6, at=(0, 0, -d / 2), gable_mat=pal(f"plaster_{colour}"),
            overhang=0.4)
    m.base()
    return mdl


def steps(m, pal):
    """Three stone steps, 1.8 wide, up to 0.45: for a raised entry or a terrace."""
    for i in range(3):
        m.box(pal("stone_base"), (1.8, 0.15 * (i + 1), 0.35), at=(0, 0.075 * (i + 1), 0.35 * (2 - i) + 0.175),
              sides="+y +z -x +x -z")


def pavement(m, pal):
    """One block of the street, BLOCK x BLOCK, its top at y = 0: cobbles with a paved border."""
    m.box(pal("cobbles"), (7.6, 0.1, 7.6), at=(0, -0.05, 0), sides="+y")
    b = pal("paving")
    for x, z, sx, sz in ((0, 4.4, 10, 1.2), (0, -4.4, 10, 1.2), (4.4, 0, 1.2, 7.6), (-4.4, 0, 1.2, 7.6)):
        m.box(b, (sx, 0.1, sz), at=(x, -0.05, z), sides="+y")
    k = pal("kerb")
    for x, z, sx, sz in ((0, 3.8, 7.6, 0.1), (0, -3.8, 7.6, 0.1), (3.8, 0, 0.1, 7.6), (-3.8, 0, 0.1, 7.6)):
        m.box(k, (sx, 0.02, sz), at=(x, 0.01, z), sides="+y")
    m.box(pal("stone_base"), (10, 0.4, 10), at=(0, -0.3, 0), sides="+x -x +z -z")


def lamp_post(m, pal):
    iron = pal("iron_black")
    m.cylinder(iron, 0.16, 0.3, segments=8)
    m.cylinder(iron, 0.06, 3.2, at=(0, 0.3, 0), segments=8, radius_top=0.045)
    m.cylinder(iron, 0.12, 0.08, at=(0, 3.45, 0), segments=8)
    m.cylinder(pal("lamp_glow"), 0.14, 0.4, at=(0, 3.53, 0), segments=6, radius_top=0.2, top=False)
    m.cylinder(iron, 0.26, 0.2, at=(0, 3.93, 0), segments=6, radius_top=0.02)
    return [("light", (0, 3.7, 0))]  # where its point light shines from


def tree(m, pal, variant):
    m.cylinder(pal("bark"), 0.16, 1.8, segments=6, radius_top=0.11)
    if variant == "round":
        leaves = pal("leaves")
        m.ball(leaves, 1.2, at=(0, 2.8, 0), rings=4, segments=8, squash=0.9)
        m.ball(leaves, 0.8, at=(0.7, 2.3, 0.3), rings=3, segments=7)
        m.ball(pal("leaves_dark"), 0.75, at=(-0.6, 2.4, -0.3), rings=3, segments=7)
    else:  # a fir: three cones
        d = pal("leaves_dark")
        for i, (r, y) in enumerate(((1.3, 1.0), (1.0, 2.0), (0.7, 2.9))):
            m.cylinder(d, r, 1.5, at=(0, y, 0), segments=8, radius_top=0.0, top=False)
    m.cylinder(pal("grass"), 0.7, 0.05, segments=8)  # its patch of grass


def bench(m, pal):
    wood, iron = pal("wood_bench"), pal("iron_black")
    for z in (0.05, 0.2, 0.35):
        m.box(wood, (1.8, 0.05, 0.12), at=(0, 0.45, z - 0.2))
    for y in (0.62, 0.78):
        m.box(wood, (1.8, 0.12, 0.04), at=(0, y, -0.24))
    for x in (-0.75, 0.75):
        m.box(iron, (0.06, 0.43, 0.45), at=(x, 0.215, -0.02))
        m.box(iron, (0.06, 0.45, 0.05), at=(x, 0.65, -0.25))


def notice_board(m, pal):
    """The town's notice board on two posts, 1.4 wide, its board 1.0 high between 0.9 and 1.9,
    notices pinned on it (lines of writing too small to read); front +z."""
    w = pal("wood_dark")
    for x in (-0.65, 0.65):
        m.box(w, (0.1, 2.2, 0.1), at=(x, 1.1, 0))
    m.box(pal("leather"), (1.3, 1.0, 0.05), at=(0, 1.4, 0))
    m.box(w, (1.5, 0.08, 0.25), at=(0, 2.0, 0.02))
    for i, (x, y, c) in enumerate(((-0.35, 1.55, "notice_paper"), (0.1, 1.62, "notice_paper_blue"),
                                   (0.38, 1.3, "notice_paper"), (-0.25, 1.15, "notice_paper_blue"))):
        # each paper one picture (its corners mapped to the picture's), the later ones over the
        # earlier where they overlap
        z = 0.03 + 0.002 * i
        m.quad_uv(pal(c), [(x - 0.16, y - 0.2, z), (x + 0.16, y - 0.2, z), (x + 0.16, y + 0.2, z),
                           (x - 0.16, y + 0.2, z)], [(0, 1), (1, 1), (1, 0), (0, 0)])
        m.box(pal("metal_red"), (0.03, 0.03, 0.01), at=(x, y + 0.17, z + 0.005), sides="+z")



def town_wall(m, pal):
    """A stone wall 10 long and 2.4 high with a coping, to close a street's end."""
    m.box(pal("stone_wall"), (10, 2.4, 0.6), at=(0, 1.2, -0.3), sides="+z -z +x -x")
    m.box(pal("stone_base"), (10.2, 0.15, 0.75), at=(0, 2.475, -0.3), sides="+z -z +x -x +y -y")
    for x in (-4.8, 0, 4.8):
        m.box(pal("stone_base"), (0.7, 2.7, 0.75), at=(x, 1.35, -0.3), sides="+z -z +x -x +y")


def hill(m, pal):
    """A grassy hill 20 wide, 12 deep and 7 high with a few rocks, its foot along z = 0 facing +z:
    the horizon beyond the town's last street."""
    g = pal("hill_grass")
    # a height field: low at the front edge, rising to a rounded top
    nx, nz = 8, 4
    xs = [-10 + 20 * i / nx for i in range(nx + 1)]
    zs = [-12 * j / nz for j in range(nz + 1)]

    def h(i, j):
        prof = [0.0, 3.5, 6.0, 7.0, 6.5][j]
        return prof * (1 - 0.25 * ((xs[i] / 10) ** 2)) + (0.4 if (i * 7 + j * 3) % 5 == 0 and j else 0)

    for i in range(nx):
        for j in range(nz):
            a = (xs[i], h(i, j), zs[j])
            b = (xs[i + 1], h(i + 1, j), zs[j])
            c = (xs[i + 1], h(i + 1, j + 1), zs[j + 1])
            d = (xs[i], h(i, j + 1), zs[j + 1])
            m.face(g, [a, b, c])
            m.face(g, [a, c, d])
    for i in range(nx):  # closed at the back
        m.face(g, [(xs[i + 1], h(i + 1, nz), zs[nz]), (xs[i], h(i, nz), zs[nz]), (xs[i], 0, zs[nz]),
                   (xs[i + 1], 0, zs[nz])])
    for x, z, r in ((-6, -2.5, 0.8), (4.5, -4, 0.6), (7.5, -1.5, 0.5)):
        m.ball(pal("rock"), r, at=(x, h(int((x + 10) / 2.5), 1) * 0.6, z), rings=3, segments=6, squash=0.6)


ASSETS = {}
for c in COLOURS:
    for kind in ("wall", "window", "door", "upper"):
        ASSETS[f"house_{kind}_{c}"] = (lambda k=kind, c=c: facade(k, c))
    for kind in ("wall", "window", "upper"):
        ASSETS[f"house_{kind}_half_{c}"] = (lambda k=kind, c=c: facade(k, c, half=True))
for r in ROOFS:
    ASSETS[f"house_roof_{r}"] = (lambda r=r: one_mesh(f"house_roof_{r}", lambda m, pal: roof(m, pal, r)))
    ASSETS[f"house_roof_half_{r}"] = (
        lambda r=r: one_mesh(f"house_roof_half_{r}", lambda m, pal: roof(m, pal, r, half=True)))
for i, (key, slots) in enumerate(BUILDING_SLOTS.items()):
    for j, c in enumerate(COLOURS):
        # every pattern in every colour; the roofs alternate so that neighbours differ
        ASSETS[f"building_{''.join(str(s) for s in slots) or 'none'}_{c}"] = (
            lambda s=slots, c=c, r=ROOFS[(i + j) % 2]: building(s, c, r))
for t in ("round", "fir"):
    ASSETS[f"street_tree_{t}"] = (lambda t=t: one_mesh(f"street_tree_{t}", lambda m, pal: tree(m, pal, t)))
PIECES = {"house_corner": corner, "house_steps": steps, "street_block": pavement, "street_lamp": lamp_post,
          "street_bench": bench, "street_notice_board": notice_board, "edge_wall": town_wall, "edge_hill": hill}
ASSETS.update({n: (lambda n=n, b=b: one_mesh(n, b)) for n, b in PIECES.items()})
