"""The townspeople and the player character: low-poly figures with a box head whose front is the
face (the material "face", which the game swaps for its face frames), a body, arms and legs, each
part bound whole to one joint of a seven-joint skeleton, and the clips walk, idle and talk.

Every figure has the same joints, named alike, so one set of clip shapes fits all; a figure's
build scales the skeleton, not the clips' angles.
"""
import math

import textures as tx
from gltf import Animation, Material, Model, Node, Skin, Texture, quat, quat_mul
from mesh import Mesh

# Joints in skin order. "L" is the figure's own left (+x, with its front facing +z).
JOINTS = ["hips", "torso", "head", "arm_L", "arm_R", "leg_L", "leg_R"]

# One walk cycle is two steps; at the clip's own pace (animation speed 1) the figure covers
# WALK_METRES_PER_CYCLE in WALK_CYCLE seconds, 1.5 m/s, the walkers' navigation speed. A renderer
# plays walk at (agent speed / WALK_SPEED) times its pace.
WALK_CYCLE = 1.0
WALK_METRES_PER_CYCLE = 1.5
WALK_SPEED = WALK_METRES_PER_CYCLE / WALK_CYCLE
IDLE_CYCLE, TALK_CYCLE = 2.4, 1.6

# Who is who: height (m), build (width factor), colours, what they wear. The player character is
# "hero". Colours are linear-light factors times the pictures' sRGB.
PEOPLE = {
    "hero": dict(height=1.7, build=1.0, skin=(0.86, 0.64, 0.5), hair=(0.25, 0.15, 0.08), shirt=(0.1, 0.55, 0.6),
                 legs=(0.18, 0.24, 0.45), shoes=(0.9, 0.9, 0.88), hair_style="short"),
    "lbig": dict(height=1.82, build=1.3, skin=(0.8, 0.58, 0.45), hair=(0.75, 0.74, 0.72), shirt=(0.45, 0.28, 0.15),
                 legs=(0.25, 0.22, 0.2), shoes=(0.15, 0.1, 0.08), hat="flat_cap", hat_color=(0.35, 0.3, 0.25),
                 beard=True, coat=True),
    "pman": dict(height=1.72, build=1.1, skin=(0.75, 0.52, 0.38), hair=(0.1, 0.08, 0.06), shirt=(0.15, 0.3, 0.65),
                 legs=(0.15, 0.3, 0.65), shoes=(0.3, 0.18, 0.08), hat="hard_hat", hat_color=(0.95, 0.7, 0.05),
                 overalls=True),
    "vadi": dict(height=1.88, build=0.85, skin=(0.9, 0.7, 0.58), hair=(0.55, 0.3, 0.1), shirt=(0.25, 0.55, 0.2),
                 legs=(0.35, 0.3, 0.25), shoes=(0.2, 0.15, 0.1), glasses=True, hair_style="short"),
    "ham": dict(height=1.6, build=1.35, skin=(0.88, 0.62, 0.5), hair=(0.2, 0.12, 0.08), shirt=(0.8, 0.2, 0.15),
                legs=(0.2, 0.2, 0.22), shoes=(0.1, 0.1, 0.1), apron=(0.95, 0.95, 0.9), hair_style="bald"),
    "nazm": dict(height=1.66, build=0.9, skin=(0.7, 0.48, 0.35), hair=(0.08, 0.05, 0.04), shirt=(0.55, 0.2, 0.6),
                 legs=(0.55, 0.2, 0.6), shoes=(0.3, 0.1, 0.15), hair_style="long", skirt=True),
    "fre": dict(height=1.76, build=1.0, skin=(0.82, 0.6, 0.48), hair=(0.3, 0.3, 0.3), shirt=(0.4, 0.42, 0.45),
                legs=(0.2, 0.2, 0.25), shoes=(0.1, 0.08, 0.06), hat="fedora", hat_color=(0.22, 0.2, 0.18),
                coat=True, cigarette=True),
    "dudi": dict(height=1.58, build=0.95, skin=(0.92, 0.72, 0.6), hair=(0.85, 0.6, 0.2), shirt=(0.95, 0.75, 0.1),
                 legs=(0.2, 0.35, 0.6), shoes=(0.8, 0.15, 0.1), hat="cap", hat_color=(0.8, 0.15, 0.1)),
    "sim": dict(height=1.7, build=0.9, skin=(0.85, 0.62, 0.52), hair=(0.6, 0.2, 0.1), shirt=(0.15, 0.15, 0.2),
                legs=(0.15, 0.15, 0.2), shoes=(0.05, 0.05, 0.05), hat="beret", hat_color=(0.7, 0.1, 0.2),
                scarf=(0.95, 0.8, 0.2), hair_style="long"),
    "doc": dict(height=1.74, build=1.0, skin=(0.88, 0.66, 0.55), hair=(0.4, 0.4, 0.42), shirt=(0.95, 0.96, 0.97),
                legs=(0.3, 0.35, 0.4), shoes=(0.1, 0.1, 0.12), glasses=True, coat=True, stethoscope=True,
                hair_style="short"),
    "naser": dict(height=1.68, build=1.1, skin=(0.68, 0.46, 0.32), hair=(0.9, 0.9, 0.9), shirt=(0.75, 0.65, 0.45),
                  legs=(0.45, 0.4, 0.32), shoes=(0.3, 0.2, 0.1), hat="kufi", hat_color=(0.95, 0.95, 0.92), beard=True),
    "hotel_clerk": dict(height=1.74, build=0.95, skin=(0.78, 0.56, 0.42), hair=(0.12, 0.08, 0.05),
                        shirt=(0.15, 0.2, 0.4), legs=(0.1, 0.1, 0.15), shoes=(0.05, 0.05, 0.05), hair_style="short",
                        scarf=(0.75, 0.1, 0.15)),
    # the two who walk their rounds through the streets
    "walker1": dict(height=1.72, build=1.0, skin=(0.8, 0.6, 0.46), hair=(0.35, 0.2, 0.1), shirt=(0.85, 0.45, 0.2),
                   legs=(0.3, 0.28, 0.25), shoes=(0.2, 0.12, 0.08), hat="beanie", hat_color=(0.2, 0.45, 0.75)),
    "walker2": dict(height=1.64, build=0.9, skin=(0.9, 0.68, 0.55), hair=(0.6, 0.35, 0.15), shirt=(0.3, 0.6, 0.7),
                    legs=(0.85, 0.55, 0.3), shoes=(0.4, 0.2, 0.1), hair_style="long", skirt=True),
}


def _cloth(name, color, seed):
    return Material(name, color, Texture(name, 32, tx.weave((1, 1, 1), seed), scale=0.25))


def figure(name):
    p = PEOPLE[name]
    k = p["height"] / 1.7  # the skeleton's scale
    b = p["build"]
    m = Model(name)
    skin_m = Material("skin", p["skin"], rough=0.7)
    hair_m = Material("hair", p["hair"], rough=0.9)
    shirt_m = _cloth("shirt", p["shirt"], 1)
    legs_m = _cloth("trousers", p["legs"], 2)
    shoes_m = Material("shoes", p["shoes"], rough=0.6)
    face_m = Material("face", (1, 1, 1), Texture(f"{name}_face", 64, tx.face(p["skin"]), clamp=True), rough=0.7)

    # the joints at rest, in metres from the feet
    hip_y, chest_y, neck_y, shoulder_y = 0.9 * k, 1.0 * k, 1.44 * k, 1.38 * k
    sh_x, leg_x = 0.25 * k * b + 0.05 * k, 0.1 * k * b
    hips = Node("hips", t=(0, hip_y, 0))
    torso = hips.add(Node("torso", t=(0, chest_y - hip_y, 0)))
    head = torso.add(Node("head", t=(0, neck_y - chest_y, 0)))
    arm_l = torso.add(Node("arm_L", t=(sh_x, shoulder_y - chest_y, 0)))
    arm_r = torso.add(Node("arm_R", t=(-sh_x, shoulder_y - chest_y, 0)))
    leg_l = hips.add(Node("leg_L", t=(leg_x, 0, 0)))
    leg_r = hips.add(Node("leg_R", t=(-leg_x, 0, 0)))
    joints = [hips, torso, head, arm_l, arm_r, leg_l, leg_r]

    body = Mesh(f"{name}_body", skinned=True)
    J = {n: i for i, n in enumerate(JOINTS)}

    def on(joint):
        body.joint = J[joint]
        return body

    # legs and shoes
    lw = 0.15 * k * (0.8 + 0.2 * b)
    for side, x in (("leg_L", leg_x), ("leg_R", -leg_x)):
        on(side)
        body.box(legs_m, (lw, hip_y - 0.08 * k, lw * 1.05), at=(x, (hip_y + 0.08 * k) / 2, 0))
        body.box(shoes_m, (lw * 1.1, 0.08 * k, lw * 1.7), at=(x, 0.04 * k, 0.04 * k))
    # hips and torso
    tw, td = 0.42 * k * b, 0.24 * k * (0.7 + 0.3 * b)
    on("hips").box(legs_m, (tw * 0.95, 0.16 * k, td), at=(0, hip_y + 0.02 * k, 0))
    on("torso")
    torso_top = neck_y - 0.02 * k
    body.box(shirt_m, (tw, torso_top - (hip_y + 0.08 * k), td), at=(0, (torso_top + hip_y + 0.08 * k) / 2, 0))
    if p.get("overalls"):
        bib = Material("overalls", (0.12, 0.22, 0.5))
        body.box(bib, (tw * 0.6, 0.22 * k, 0.02), at=(0, hip_y + 0.2 * k, td / 2 + 0.01))
        body.box(Material("buttons", (0.9, 0.75, 0.2), metal=0.8, rough=0.3), (tw * 0.5, 0.03 * k, 0.025),
                 at=(0, hip_y + 0.3 * k, td / 2 + 0.012))
    if p.get("apron"):
        ap = Material("apron", p["apron"])
        body.box(ap, (tw * 0.8, 0.45 * k, 0.02), at=(0, hip_y + 0.05 * k, td / 2 + 0.012))
    if p.get("coat"):
        coat = _cloth("coat", tuple(c * 0.85 for c in p["shirt"]), 3)
        on("hips").box(coat, (tw * 1.04, 0.42 * k, td * 1.08), at=(0, hip_y - 0.12 * k, 0))
        on("torso").box(coat, (0.05 * k, torso_top - hip_y - 0.1 * k, 0.02), at=(0, (torso_top + hip_y) / 2, td / 2 + 0.01))
    if p.get("skirt"):
        sk = _cloth("skirt", p["legs"], 4)
        on("hips")
        body.cylinder(sk, tw * 0.62, 0.5 * k, at=(0, hip_y - 0.42 * k, 0), segments=8, radius_top=tw * 0.5)
    if p.get("scarf"):
        sc = Material("scarf", p["scarf"])
        on("torso").box(sc, (tw * 0.8, 0.07 * k, td * 1.1), at=(0, torso_top - 0.03 * k, 0))
        body.box(sc, (0.08 * k, 0.3 * k, 0.03), at=(tw * 0.2, torso_top - 0.2 * k, td / 2 + 0.02))
    if p.get("stethoscope"):
        st = Material("stethoscope", (0.12, 0.12, 0.14), metal=0.5, rough=0.4)
        on("torso")
        body.box(st, (0.02, 0.28 * k, 0.02), at=(tw * 0.16, torso_top - 0.14 * k, td / 2 + 0.012))
        body.box(st, (0.02, 0.28 * k, 0.02), at=(-tw * 0.16, torso_top - 0.14 * k, td / 2 + 0.012))
        body.box(Material("steel", (0.8, 0.8, 0.82), metal=1.0, rough=0.3), (0.05, 0.05, 0.02),
                 at=(-tw * 0.16, torso_top - 0.3 * k, td / 2 + 0.015))
    # arms and hands, hanging from the shoulders
    aw = 0.11 * k * (0.85 + 0.15 * b)
    arm_len = 0.56 * k
    for side, x in (("arm_L", sh_x), ("arm_R", -sh_x)):
        on(side)
        sleeve = shirt_m if not p.get("coat") else body.materials.get("coat", shirt_m)
        body.box(sleeve, (aw, arm_len, aw), at=(x, shoulder_y - arm_len / 2 + 0.03 * k, 0))
        body.box(skin_m, (aw * 0.9, 0.1 * k, aw * 0.9), at=(x, shoulder_y - arm_len - 0.02 * k, 0))
    # the head: a box whose front is the face
    hs = 0.27 * k
    hy = neck_y + 0.04 * k + hs / 2
    on("head")
    body.box(skin_m, (0.1 * k, 0.06 * k, 0.1 * k), at=(0, neck_y + 0.02 * k, 0))  # the neck
    body.box(skin_m, (hs, hs, hs), at=(0, hy, 0), sides="+x -x +y -y -z")
    f = hs / 2 + 0.001
    body.quad_uv(face_m, [(-hs / 2, hy - hs / 2, f), (hs / 2, hy - hs / 2, f), (hs / 2, hy + hs / 2, f),
                          (-hs / 2, hy + hs / 2, f)], [(0, 1), (1, 1), (1, 0), (0, 0)])
    style = p.get("hair_style", "short")
    top = hy + hs / 2
    if style != "bald" and not p.get("hat") in ("hard_hat", "kufi"):
        body.box(hair_m, (hs * 1.06, 0.05 * k, hs * 1.06), at=(0, top + 0.02 * k, 0))
        body.box(hair_m, (hs * 1.06, hs * 0.55, 0.04 * k), at=(0, top - hs * 0.25, -hs / 2 - 0.015 * k))
    if style == "long":
        body.box(hair_m, (hs * 1.1, hs * 1.3, 0.06 * k), at=(0, top - hs * 0.6, -hs / 2 - 0.04 * k))
        for x in (hs / 2 + 0.02 * k, -hs / 2 - 0.02 * k):
            body.box(hair_m, (0.04 * k, hs * 0.9, hs * 0.6), at=(x, top - hs * 0.45, -hs * 0.2))
    elif style == "bald":
        for x in (hs / 2 + 0.01 * k, -hs / 2 - 0.01 * k):
            body.box(hair_m, (0.03 * k, hs * 0.3, hs * 0.6), at=(x, hy, -hs * 0.15))
    if p.get("beard"):
        # under the chin, clear of the face, whose frames show the mouth
        body.box(hair_m, (hs * 0.96, 0.09 * k, hs * 0.7), at=(0, hy - hs / 2 - 0.03 * k, hs * 0.18))
        for x in (hs / 2 + 0.015 * k, -hs / 2 - 0.015 * k):
            body.box(hair_m, (0.04 * k, hs * 0.6, hs * 0.5), at=(x, hy - hs * 0.2, hs * 0.2))
    if p.get("glasses"):
        gl = Material("glasses", (0.05, 0.05, 0.06), metal=0.6, rough=0.3)
        body.box(gl, (hs * 1.02, 0.02 * k, 0.015), at=(0, hy + hs * 0.1, hs / 2 + 0.012))
        for x in (hs * 0.2, -hs * 0.2):
            body.box(gl, (hs * 0.3, hs * 0.2, 0.012), at=(x, hy + hs * 0.05, hs / 2 + 0.008), sides="+y -y +x -x")
    hat = p.get("hat")
    if hat:
        hm = Material("hat", p["hat_color"], Texture("hat", 32, tx.weave((1, 1, 1), 5), scale=0.2))
        if hat == "flat_cap":
            body.box(hm, (hs * 1.12, 0.07 * k, hs * 1.12), at=(0, top + 0.035 * k, 0))
            body.box(hm, (hs * 1.0, 0.025 * k, 0.1 * k), at=(0, top + 0.01 * k, hs / 2 + 0.05 * k))
        elif hat == "cap":
            body.box(hm, (hs * 1.08, 0.1 * k, hs * 1.08), at=(0, top + 0.05 * k, 0))
            body.box(hm, (hs * 0.9, 0.02 * k, 0.13 * k), at=(0, top + 0.01 * k, hs / 2 + 0.065 * k))
        elif hat == "hard_hat":
            body.cylinder(hm, hs * 0.68, 0.02 * k, at=(0, top - 0.02 * k, 0), segments=10)
            body.cylinder(hm, hs * 0.58, 0.11 * k, at=(0, top, 0), segments=10, radius_top=hs * 0.42)
        elif hat == "fedora":
            body.cylinder(hm, hs * 0.9, 0.02 * k, at=(0, top, 0), segments=10)
            body.cylinder(hm, hs * 0.55, 0.14 * k, at=(0, top + 0.02 * k, 0), segments=8, radius_top=hs * 0.48)
            band = Material("hatband", (0.5, 0.1, 0.08))
            body.cylinder(band, hs * 0.56, 0.03 * k, at=(0, top + 0.025 * k, 0), segments=8, top=False, bottom=False)
        elif hat == "beret":
            body.cylinder(hm, hs * 0.62, 0.06 * k, at=(0.03 * k, top, 0), segments=10, radius_top=hs * 0.5)
        elif hat == "beanie":
            body.cylinder(hm, hs * 0.6, 0.12 * k, at=(0, top - 0.03 * k, 0), segments=8, radius_top=hs * 0.4)
            body.ball(hm, 0.04 * k, at=(0, top + 0.11 * k, 0), rings=3, segments=6)
        elif hat == "kufi":
            body.cylinder(hm, hs * 0.58, 0.08 * k, at=(0, top - 0.02 * k, 0), segments=10)
    if p.get("cigarette"):
        on("arm_R")
        cx, cy = -sh_x, shoulder_y - arm_len - 0.04 * k
        body.box(Material("cigarette", (0.95, 0.93, 0.88)), (0.015, 0.015, 0.07), at=(cx, cy, aw / 2 + 0.035))
        body.box(Material("ember", (1.0, 0.35, 0.05), emissive=(1.0, 0.3, 0.05)), (0.016, 0.016, 0.012),
                 at=(cx, cy, aw / 2 + 0.076))
        # where fre's smoke rises from: the cigarette's lit end, carried by the hand
        arm_r.add(Node("smoke", t=(0, cy - shoulder_y, aw / 2 + 0.08)))

    mesh_node = Node(f"{name}_body", mesh=body)
    skin = Skin(f"{name}_skin", hips, joints)
    mesh_node.skin = skin
    m.skins.append(skin)
    # One root over the skeleton and the mesh: the node a scene names to draw the whole figure,
    # its joints coming along with it.
    m.add(Node(name, children=[hips, mesh_node]))
    _clips(m, joints, k)
    m.extras = {"walk_metres_per_cycle": WALK_METRES_PER_CYCLE, "walk_cycle_seconds": WALK_CYCLE,
                "face_material": "face"}
    return m


def _loop(cycle, steps, f):
    """Times and values of `f(phase)` (phase 0..1) over one cycle, the last key the first again."""
    times = [round(cycle * i / steps, 5) for i in range(steps + 1)]
    return times, [f((i % steps) / steps) for i in range(steps + 1)]


def _rot(axis, deg):
    return tuple(round(c, 6) for c in quat(axis, deg))


def _clips(m, joints, k):
    hips, torso, head, arm_l, arm_r, leg_l, leg_r = joints
    rest = {id(n): n.t for n in joints}
    s = lambda ph: math.sin(2 * math.pi * ph)

    walk = Animation("walk")
    n = 16
    # legs swing opposite each other, the arms against the legs; the body rises at each pass
    walk.channel(leg_l, "rotation", *_loop(WALK_CYCLE, n, lambda ph: _rot("x", -28 * s(ph))))
    walk.channel(leg_r, "rotation", *_loop(WALK_CYCLE, n, lambda ph: _rot("x", 28 * s(ph))))
    walk.channel(arm_l, "rotation", *_loop(WALK_CYCLE, n, lambda ph: _rot("x", 24 * s(ph))))
    walk.channel(arm_r, "rotation", *_loop(WALK_CYCLE, n, lambda ph: _rot("x", -24 * s(ph))))
    walk.channel(torso, "rotation", *_loop(WALK_CYCLE, n, lambda ph: _rot("y", 5 * s(ph))))
    walk.channel(hips, "translation", *_loop(WALK_CYCLE, n, lambda ph: (
        0.0, round(rest[id(hips)][1] + 0.03 * k * abs(math.cos(2 * math.pi * ph)) - 0.015 * k, 5), 0.0)))
    walk.channel(head, "rotation", *_loop(WALK_CYCLE, n, lambda ph: _rot("y", -4 * s(ph))))
    m.animations.append(walk)

    idle = Animation("idle")
    # breathing and a slow look about; feet stay put
    idle.channel(torso, "rotation", *_loop(IDLE_CYCLE, 8, lambda ph: _rot("x", 1.5 * s(ph))))
    idle.channel(head, "rotation", *_loop(IDLE_CYCLE, 8, lambda ph: quat_mul(_rot("y", 6 * s(ph)),
                                                                            _rot("x", -2 * s(2 * ph)))))
    idle.channel(arm_l, "rotation", *_loop(IDLE_CYCLE, 8, lambda ph: _rot("z", 3 + 1.5 * s(ph))))
    idle.channel(arm_r, "rotation", *_loop(IDLE_CYCLE, 8, lambda ph: _rot("z", -3 - 1.5 * s(ph))))
    idle.channel(leg_l, "rotation", [0.0, IDLE_CYCLE], [_rot("x", 0), _rot("x", 0)])
    idle.channel(leg_r, "rotation", [0.0, IDLE_CYCLE], [_rot("x", 0), _rot("x", 0)])
    idle.channel(hips, "translation", [0.0, IDLE_CYCLE], [rest[id(hips)], rest[id(hips)]])
    m.animations.append(idle)

    talk = Animation("talk")
    # the right hand up and moving with the words, the head nodding; the feet stay put
    talk.channel(arm_r, "rotation", *_loop(TALK_CYCLE, 8, lambda ph: quat_mul(
        _rot("x", -50 - 15 * s(ph)), _rot("z", -10 + 8 * s(2 * ph)))))
    talk.channel(arm_l, "rotation", *_loop(TALK_CYCLE, 8, lambda ph: _rot("x", -12 + 8 * s(ph + 0.25))))
    talk.channel(head, "rotation", *_loop(TALK_CYCLE, 8, lambda ph: quat_mul(_rot("x", 5 * s(2 * ph)),
                                                                            _rot("y", 4 * s(ph)))))
    talk.channel(torso, "rotation", *_loop(TALK_CYCLE, 8, lambda ph: _rot("y", 3 * s(ph))))
    talk.channel(leg_l, "rotation", [0.0, TALK_CYCLE], [_rot("x", 0), _rot("x", 0)])
    talk.channel(leg_r, "rotation", [0.0, TALK_CYCLE], [_rot("x", 0), _rot("x", 0)])
    talk.channel(hips, "translation", [0.0, TALK_CYCLE], [rest[id(hips)], rest[id(hips)]])
    m.animations.append(talk)


ASSETS = {f"person_{n}": (lambda n=n: figure(n)) for n in PEOPLE}
