"""The things that move: the door (open, close), the machine (work), the safe (open), the heater
(work) and its valves (turn). Each moves by node transforms only: a hinge or a wheel is a node
whose children turn with it, so a renderer needs no skin for them.

Every clip's first key is the thing at rest as the file shows it; the open clips end open and
stay there (play them once), the work clips loop.
"""
import math

from gltf import Animation, Model, Node, quat
from kit import DOOR_D, DOOR_H, DOOR_W, Palette, one_mesh
from mesh import Mesh


def _turn(axis, times, degrees):
    return [tuple(round(c, 6) for c in quat(axis, d)) for d in degrees]


def door():
    """The game's door: origin at its centre (where the game's door box has its centre), front
    +z. The leaf turns on the hinge at its -x edge, into the building (towards -z)."""
    pal = Palette()
    mdl = Model("door")
    root = mdl.add(Node("door"))
    hinge = root.add(Node("door_hinge", t=(-DOOR_W / 2, 0, 0)))
    leaf = Mesh("door_leaf")
    paint, brass, glass, frame = pal("door_paint"), pal("brass"), pal("window_glass"), pal("window_frame")
    w, h, d = DOOR_W, DOOR_H, DOOR_D
    x0 = w / 2  # the leaf's middle, from the hinge
    # the leaf with two raised panels below and a small window above
    leaf.box(paint, (w - 0.02, h - 0.02, d * 0.6), at=(x0, 0, 0))
    for y in (-0.55, 0.05):
        leaf.box(paint, (w * 0.62, 0.5, 0.03), at=(x0, y, d * 0.3 + 0.015))
    leaf.box(frame, (0.56, 0.46, 0.03), at=(x0, 0.72, d * 0.3 + 0.012))
    leaf.box(glass, (0.48, 0.38, 0.02), at=(x0, 0.72, d * 0.3 + 0.022), sides="+z")
    leaf.box(brass, (0.1, 0.04, 0.08), at=(w - 0.16, -0.05, d * 0.3 + 0.04))
    leaf.box(brass, (0.05, 0.14, 0.02), at=(w - 0.16, -0.05, d * 0.3 + 0.01))
    leaf.box(brass, (0.1, 0.04, 0.08), at=(w - 0.16, -0.05, -d * 0.3 - 0.04))
    leaf.box(brass, (0.24, 0.06, 0.02), at=(x0, -0.4, d * 0.3 + 0.01))  # the letter slot
    hinge.add(Node("door_leaf", mesh=leaf))
    open_, close = Animation("open"), Animation("close")
    times = [0.0, 0.25, 0.5, 0.75, 1.0]
    eased = [0, 18, 55, 88, 100]
    open_.channel(hinge, "rotation", times, _turn("y", times, eased))
    close.channel(hinge, "rotation", times, _turn("y", times, eased[::-1]))
    mdl.animations += [open_, close]
    return mdl


def machine():
    """pman's machine: a cabinet with two gears on its front, a piston on top and lamps; "work"
    turns the gears against each other, pumps the piston and blinks the lamps (2 s loop).
    Origin on the floor under its middle, front +z; 1.6 wide, 1.8 high, 0.9 deep."""
    pal = Palette()
    mdl = Model("machine")
    root = mdl.add(Node("machine"))
    body = Mesh("machine_body")
    green, dark, steel, copper = pal("metal_green"), pal("metal_dark"), pal("steel"), pal("copper")
    body.box(green, (1.6, 1.3, 0.9), at=(0, 0.75, 0))
    body.box(dark, (1.7, 0.1, 1.0), at=(0, 0.05, 0))
    body.box(dark, (1.0, 0.3, 0.7), at=(0.1, 1.55, 0))
    body.box(pal("panel_face"), (0.5, 0.35, 0.03), at=(0.45, 1.05, 0.46))
    body.cylinder(copper, 0.08, 0.9, at=(-0.6, 1.4, -0.2), segments=6)
    body.box(copper, (0.5, 0.12, 0.12), at=(-0.4, 2.3, -0.2))
    for x in (-0.1, 0.12):  # the gears' axles
        body.box(steel, (0.05, 0.05, 0.05), at=(x * 4 - 0.2, 0.7 if x < 0 else 0.62, 0.47))
    root.add(Node("machine_body", mesh=body))

    def gear(name, radius, teeth, at):
        g = Mesh(name)
        g.place(rot=(90, 0, 0))
        g.cylinder(copper, radius, 0.06, at=(0, 0, 0), segments=teeth * 2)
        for i in range(teeth):
            a = 2 * math.pi * i / teeth
            g.place(at=(0, 0, 0), rot=(0, 0, math.degrees(a)))
            g.box(copper, (radius * 0.35, radius * 0.3, 0.06), at=(radius + radius * 0.12, 0, 0.03))
        g.place()
        g.box(steel, (radius * 0.5, radius * 0.5, 0.08), at=(0, 0, 0.04))
        return root.add(Node(name, mesh=g, t=at))

    g1 = gear("gear_big", 0.26, 10, (-0.6, 0.7, 0.46))
    g2 = gear("gear_small", 0.16, 7, (-0.15, 0.98, 0.46))
    piston = Mesh("piston")
    piston.cylinder(steel, 0.07, 0.5, at=(0, 0, 0), segments=8)
    piston.cylinder(dark, 0.14, 0.08, at=(0, 0.5, 0), segments=8)
    pn = root.add(Node("piston", mesh=piston, t=(0.1, 1.6, 0)))
    lamp = Mesh("lamp")
    lamp.cylinder(pal("light_amber"), 0.06, 0.1, segments=6, bottom=False)
    ln = root.add(Node("lamp", mesh=lamp, t=(0.6, 0.9, 0.42), r=quat("x", 90)))
    work = Animation("work")
    n = 16
    ts = [round(2.0 * i / n, 4) for i in range(n + 1)]
    work.channel(g1, "rotation", ts, _turn("z", ts, [-360 * i / n for i in range(n + 1)]))
    work.channel(g2, "rotation", ts, _turn("z", ts, [360 * 10 / 7 * i / n for i in range(n + 1)]))
    work.channel(pn, "translation", ts, [(0.1, round(1.6 + 0.18 * (0.5 - 0.5 * math.cos(4 * math.pi * i / n)), 4), 0)
                                         for i in range(n + 1)])
    work.channel(ln, "scale", [0.0, 0.5, 0.5001, 1.0, 1.0001, 2.0],
                 [(1, 1, 1), (1, 1, 1), (1.3, 1.6, 1.3), (1.3, 1.6, 1.3), (1, 1, 1), (1, 1, 1)])
    mdl.animations.append(work)
    return mdl


def safe():
    """The keypad safe: 0.8 wide, 1.0 high, 0.7 deep, origin on the floor under its middle, front
    +z. "open" swings its door on the -x hinge to 110 degrees (1.2 s); inside, a shelf."""
    pal = Palette()
    mdl = Model("safe")
    root = mdl.add(Node("safe"))
    body = Mesh("safe_body")
    grey, dark, steel = pal("metal_grey"), pal("metal_dark"), pal("steel")
    w, h, d, t = 0.8, 1.0, 0.7, 0.06
    body.box(grey, (w, t, d), at=(0, t / 2, 0))
    body.box(grey, (w, t, d), at=(0, h - t / 2, 0))
    body.box(grey, (t, h, d), at=(-w / 2 + t / 2, h / 2, 0))
    body.box(grey, (t, h, d), at=(w / 2 - t / 2, h / 2, 0))
    body.box(grey, (w, h, t), at=(0, h / 2, -d / 2 + t / 2))
    body.box(dark, (w - 2 * t, 0.03, d - 2 * t), at=(0, 0.5, 0))  # the shelf
    body.box(dark, (w + 0.04, 0.06, d + 0.04), at=(0, 0.03, 0))
    root.add(Node("safe_body", mesh=body))
    hinge = root.add(Node("safe_hinge", t=(-w / 2, h / 2, d / 2)))
    door_m = Mesh("safe_door")
    door_m.box(grey, (w - 0.01, h - 0.01, 0.07), at=(w / 2, 0, 0.035))
    door_m.box(dark, (0.32, 0.4, 0.02), at=(w / 2 + 0.08, 0.1, 0.08))
    door_m.box(pal("screen_glow"), (0.24, 0.07, 0.01), at=(w / 2 + 0.08, 0.24, 0.092), sides="+z")
    for r in range(3):
        for c in range(3):
            door_m.box(steel, (0.06, 0.05, 0.02), at=(w / 2 + 0.0 + c * 0.08, 0.14 - r * 0.08, 0.095))
    door_m.place(at=(w / 2 - 0.2, -0.22, 0.07), rot=(90, 0, 0))
    door_m.cylinder(steel, 0.07, 0.05, segments=8)
    door_m.place()
    door_m.box(steel, (0.04, 0.2, 0.06), at=(0.08, 0.3, 0.05))
    door_m.box(steel, (0.04, 0.2, 0.06), at=(0.08, -0.3, 0.05))
    hinge.add(Node("safe_door", mesh=door_m))
    open_ = Animation("open")
    ts = [0.0, 0.3, 0.6, 0.9, 1.2]
    open_.channel(hinge, "rotation", ts, _turn("y", ts, [0, -15, -55, -95, -110]))
    mdl.animations.append(open_)
    return mdl


def heater():
    """The boiler-room heater: a tall boiler with a fire window, a gauge and a fan; "work"
    flickers the flame, swings the gauge's needle and spins the fan (1.5 s loop). 1.2 wide,
    2.2 high, 0.8 deep, origin on the floor under its middle, front +z."""
    pal = Palette()
    mdl = Model("heater")
    root = mdl.add(Node("heater"))
    body = Mesh("heater_body")
    red, dark, copper, steel = pal("metal_red"), pal("metal_dark"), pal("copper"), pal("steel")
    body.cylinder(red, 0.45, 1.8, at=(0, 0.15, -0.05), segments=12)
    body.cylinder(dark, 0.5, 0.15, segments=12)
    body.cylinder(dark, 0.3, 0.12, at=(0, 1.95, -0.05), segments=10, radius_top=0.12)
    body.cylinder(steel, 0.1, 0.35, at=(0, 2.05, -0.05), segments=8)
    body.box(dark, (0.4, 0.32, 0.1), at=(0, 0.6, 0.4))
    body.place(at=(0, 1.35, 0.4), rot=(90, 0, 0))
    body.cylinder(pal("dial_face"), 0.13, 0.04, segments=10)
    body.place()
    for x in (-0.45, 0.45):
        body.cylinder(copper, 0.05, 1.3, at=(x * 1.15, 0.2, -0.1), segments=6)
    root.add(Node("heater_body", mesh=body))
    flame = Mesh("flame")
    flame.box(pal("flame"), (0.3, 0.22, 0.02), at=(0, 0.11, 0), sides="+z")
    fl = root.add(Node("flame", mesh=flame, t=(0, 0.49, 0.451)))
    needle = Mesh("needle")
    needle.box(pal("metal_red"), (0.015, 0.1, 0.01), at=(0, 0.05, 0))
    nd = root.add(Node("needle", mesh=needle, t=(0, 1.35, 0.445)))
    fan = Mesh("fan")
    for a in (0, 90):
        fan.place(rot=(0, 0, a))
        fan.box(steel, (0.36, 0.06, 0.02), at=(0, 0, 0))
    fan.place()
    fan.cylinder(dark, 0.04, 0.04, at=(0, -0.02, 0), segments=6)
    fn = root.add(Node("fan", mesh=fan, t=(0.3, 1.0, 0.43)))
    body.box(dark, (0.42, 0.42, 0.04), at=(0.3, 1.0, 0.41))
    work = Animation("work")
    ts = [0.0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5]
    work.channel(fl, "scale", ts, [(1, 1, 1), (0.9, 1.25, 1), (1.05, 0.85, 1), (0.95, 1.3, 1), (1.0, 0.9, 1),
                                   (0.92, 1.2, 1), (1, 1, 1)])
    work.channel(nd, "rotation", ts, _turn("z", ts, [-40, -30, -45, -25, -38, -28, -40]))
    n = 12
    ft = [round(1.5 * i / n, 4) for i in range(n + 1)]
    work.channel(fn, "rotation", ft, _turn("z", ft, [-720 * i / n for i in range(n + 1)]))
    mdl.animations.append(work)
    return mdl


def valve():
    """A valve on a pipe, its wheel facing +z at the origin; "turn" gives the wheel one turn (1 s).
    The pipe runs along x, 1.0 long, so valves set side by side make one pipe."""
    pal = Palette()
    mdl = Model("valve")
    root = mdl.add(Node("valve"))
    body = Mesh("valve_body")
    copper, steel = pal("copper"), pal("steel")
    body.place(rot=(0, 0, 90))
    body.cylinder(copper, 0.06, 1.0, at=(0, -0.5, -0.2), segments=8)
    body.place()
    body.box(copper, (0.18, 0.18, 0.18), at=(0, 0, -0.2))
    body.place(rot=(90, 0, 0))
    body.cylinder(steel, 0.025, 0.18, at=(0, -0.2, 0), segments=6)
    body.place()
    root.add(Node("valve_body", mesh=body))
    wheel = Mesh("valve_wheel")
    red = pal("metal_red")
    for i in range(8):
        wheel.place(rot=(0, 0, i * 45))
        wheel.box(red, (0.07, 0.03, 0.03), at=(0, 0.14, 0))
    for a in (0, 60, 120):
        wheel.place(rot=(0, 0, a))
        wheel.box(red, (0.28, 0.025, 0.02), at=(0, 0, 0))
    wheel.place()
    wn = root.add(Node("valve_wheel", mesh=wheel))
    turn = Animation("turn")
    ts = [0.0, 0.25, 0.5, 0.75, 1.0]
    turn.channel(wn, "rotation", ts, _turn("z", ts, [0, 90, 180, 270, 360]))
    mdl.animations.append(turn)
    return mdl


def generator():
    """The generator that takes oil and goz: an engine block on skids with a fuel tank, a filler
    cap, an exhaust and a flywheel on its +x side; "work" spins the flywheel and shakes the
    engine a little (0.8 s loop). 1.4 long, 1.1 high, 0.8 deep; origin on the floor, front +z."""
    pal = Palette()
    mdl = Model("generator")
    root = mdl.add(Node("generator"))
    skids = Mesh("generator_skids")
    dark, yellow = pal("metal_dark"), pal("paint_yellow")
    for z in (-0.3, 0.3):
        skids.box(dark, (1.5, 0.08, 0.1), at=(0, 0.04, z))
    root.add(Node("generator_skids", mesh=skids))
    engine = root.add(Node("generator_engine", t=(0, 0.08, 0)))
    body = Mesh("generator_body")
    body.box(pal("metal_green"), (0.9, 0.55, 0.6), at=(-0.1, 0.3, 0))
    body.box(pal("metal_red"), (0.7, 0.3, 0.5), at=(-0.2, 0.72, 0))
    body.cylinder(pal("steel"), 0.06, 0.06, at=(-0.45, 0.87, 0.1), segments=8)
    body.cylinder(dark, 0.05, 0.45, at=(0.25, 0.55, -0.2), segments=6)
    body.box(pal("panel_face"), (0.3, 0.2, 0.02), at=(0.1, 0.35, 0.31))
    body.box(pal("copper"), (0.4, 0.05, 0.05), at=(0.2, 0.15, 0.32))
    engine.add(Node("generator_body", mesh=body))
    wheel = Mesh("flywheel")
    wheel.place(rot=(0, 0, -90))
    wheel.cylinder(dark, 0.3, 0.08, segments=12)
    wheel.place()
    for a in (0, 60, 120):
        wheel.place(rot=(a, 0, 0))
        wheel.box(yellow, (0.09, 0.5, 0.05), at=(0.045, 0, 0))
    wheel.place()
    fw = engine.add(Node("flywheel", mesh=wheel, t=(0.42, 0.4, 0)))
    work = Animation("work")
    n = 8
    ts = [round(0.8 * i / n, 4) for i in range(n + 1)]
    work.channel(fw, "rotation", ts, _turn("x", ts, [-720 * i / n for i in range(n + 1)]))
    work.channel(engine, "translation", ts, [(0.0, round(0.08 + (0.006 if i % 2 else 0.0), 4), 0.0)
                                             for i in range(n + 1)])
    mdl.animations.append(work)
    return mdl


def fuse(m, pal):
    """A cartridge fuse lying along x, 0.3 long (items are shown large enough to be seen)."""
    m.place(rot=(0, 0, 90))
    m.cylinder(pal("window_glass"), 0.06, 0.2, at=(0, -0.1, 0.06), segments=8)
    m.cylinder(pal("brass"), 0.07, 0.05, at=(0, -0.15, 0.06), segments=8)
    m.cylinder(pal("brass"), 0.07, 0.05, at=(0, 0.1, 0.06), segments=8)
    m.place()


def gear(m, pal):
    """A loose gear lying flat, 0.3 across."""
    m.cylinder(pal("copper"), 0.12, 0.05, segments=16)
    for i in range(10):
        m.place(rot=(0, 36 * i, 0))
        m.box(pal("copper"), (0.06, 0.05, 0.05), at=(0.14, 0.025, 0))
    m.place()
    m.cylinder(pal("metal_dark"), 0.03, 0.052, segments=8)


def button(m, pal):
    """A big coat button lying flat, 0.16 across."""
    m.cylinder(pal("wood_dark"), 0.08, 0.025, segments=12)
    for x, z in ((0.02, 0.02), (-0.02, 0.02), (0.02, -0.02), (-0.02, -0.02)):
        m.cylinder(pal("plastic_black"), 0.008, 0.027, at=(x, 0, z), segments=5)


def cloth(m, pal):
    """A folded cloth, 0.35 x 0.25."""
    m.box(pal("cushion_teal"), (0.35, 0.04, 0.25), at=(0, 0.02, 0))
    m.box(pal("cushion_teal"), (0.33, 0.03, 0.12), at=(0.0, 0.055, -0.06))


def oil_can(m, pal):
    """An oil can with its spout, 0.3 high."""
    m.cylinder(pal("metal_red"), 0.1, 0.2, segments=10)
    m.cylinder(pal("metal_red"), 0.1, 0.05, at=(0, 0.2, 0), segments=10, radius_top=0.03)
    m.place(at=(0, 0.24, 0), rot=(0, 0, -50))
    m.cylinder(pal("brass"), 0.012, 0.2, segments=5)
    m.place()
    m.box(pal("metal_dark"), (0.02, 0.12, 0.05), at=(-0.11, 0.13, 0))


def goz(m, pal):
    """A gas bottle for the generator, 0.45 high, with its valve."""
    m.cylinder(pal("paint_yellow"), 0.12, 0.36, segments=10)
    m.ball(pal("paint_yellow"), 0.12, at=(0, 0.36, 0), rings=3, segments=10, squash=0.5)
    m.cylinder(pal("steel"), 0.03, 0.08, at=(0, 0.4, 0), segments=6)
    m.box(pal("metal_red"), (0.1, 0.02, 0.02), at=(0, 0.47, 0))


def toy_car(m, pal):
    """A toy car, 0.3 long along z."""
    m.box(pal("metal_red"), (0.14, 0.06, 0.3), at=(0, 0.06, 0))
    m.box(pal("metal_red"), (0.12, 0.06, 0.14), at=(0, 0.12, -0.02))
    m.box(pal("window_glass"), (0.122, 0.045, 0.12), at=(0, 0.125, -0.02), sides="+x -x +z -z")
    for x in (-0.075, 0.075):
        for z in (-0.09, 0.09):
            m.place(at=(x, 0.035, z), rot=(0, 0, 90))
            m.cylinder(pal("plastic_black"), 0.035, 0.03, at=(0, -0.015, 0), segments=8)
            m.place()


def piece(m, pal):
    """One of the seven pieces: a seventh of a gold disc, 0.4 across, standing on its edge."""
    import math as _m
    gold = pal("brass")
    r, t = 0.2, 0.04
    n = 4
    pts = [(0.0, 0.0)] + [(r * _m.sin(_m.radians(-360 / 14 + 360 / 7 * i / n)),
                             r * _m.cos(_m.radians(-360 / 14 + 360 / 7 * i / n))) for i in range(n + 1)]
    front = [(x, y + 0.02, t / 2) for x, y in pts]
    back = [(x, y + 0.02, -t / 2) for x, y in pts]
    m.face(gold, front)
    m.face(gold, back[::-1])
    for i in range(len(pts)):
        j = (i + 1) % len(pts)
        m.face(gold, [back[i], back[j], front[j], front[i]])


ITEMS = {"fuse": fuse, "gear": gear, "button": button, "cloth": cloth, "oil_can": oil_can, "goz": goz,
         "toy_car": toy_car, "piece": piece}

ASSETS = {"door": door, "machine": machine, "safe": safe, "heater": heater, "valve": valve, "generator": generator}
ASSETS.update({f"item_{n}": (lambda n=n, b=b: one_mesh(f"item_{n}", b)) for n, b in ITEMS.items()})
