"""What the renderer and the town's layout rely on in the committed assets (docs/assets.md), read
from the .glb files themselves: the figures' joints, face material and clips (the walk moves the
legs, talk and idle do not), the props' clips, the mount points of the door modules, and door
openings that are open where the town's doors stand.

    python3 tests/assets/contract.py [ASSETS_DIR]
"""
import json
import math
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

JOINTS = ["hips", "torso", "head", "arm_L", "arm_R", "leg_L", "leg_R"]
PEOPLE = ["hero", "lbig", "pman", "vadi", "ham", "nazm", "fre", "dudi", "sim", "doc", "naser", "hotel_clerk",
          "walker1", "walker2"]
# the things that move: asset, the clips it has, and the node each clip must move
PROPS = [("door", {"open": "door_hinge", "close": "door_hinge"}), ("machine", {"work": "gear_big"}),
         ("safe", {"open": "safe_hinge"}), ("heater", {"work": "flame"}), ("valve", {"turn": "valve_wheel"}),
         ("generator", {"work": "flywheel"})]
# the game's door: a 1.4 x 2.2 box whose centre stands 1.1 above the ground
DOOR_W, DOOR_H, DOOR_CY = 1.4, 2.2, 1.1
ROOM_DOOR_Z = 4.8
TOWN_SLOTS = (-3.5, 0.0, 3.5)  # a room's door slots, x from its centre in the town


class Glb:
    def __init__(self, path):
        self.path = path
        data = open(path, "rb").read()
        magic, _, _ = struct.unpack_from("<III", data, 0)
        if magic != 0x46546C67:
            raise ValueError(f"{path}: not a glb")
        jlen, _ = struct.unpack_from("<II", data, 12)
        self.doc = json.loads(data[20:20 + jlen])
        blen, _ = struct.unpack_from("<II", data, 20 + jlen)
        self.bin = data[28 + jlen:28 + jlen + blen]
        self.nodes = {n["name"]: i for i, n in enumerate(self.doc["nodes"])}

    def read(self, index):
        a = self.doc["accessors"][index]
        v = self.doc["bufferViews"][a["bufferView"]]
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[a["type"]]
        fmt = {5126: "f", 5121: "B", 5123: "H", 5125: "I"}[a["componentType"]]
        flat = struct.unpack_from(f"<{a['count'] * width}{fmt}", self.bin, v.get("byteOffset", 0))
        return [flat[i:i + width] for i in range(0, len(flat), width)] if width > 1 else list(flat)

    def clip(self, name):
        return next((a for a in self.doc.get("animations", []) if a["name"] == name), None)

    def channel_values(self, anim, node, path):
        for ch in anim["channels"]:
            if ch["target"]["node"] == self.nodes[node] and ch["target"]["path"] == path:
                return self.read(anim["samplers"][ch["sampler"]]["output"])
        return None

    def triangles(self, node):
        """The triangles of a node's mesh in the node's own space."""
        mesh = self.doc["meshes"][self.doc["nodes"][self.nodes[node]]["mesh"]]
        out = []
        for p in mesh["primitives"]:
            pos = self.read(p["attributes"]["POSITION"])
            idx = self.read(p["indices"])
            out += [(pos[idx[i]], pos[idx[i + 1]], pos[idx[i + 2]]) for i in range(0, len(idx), 3)]
        return out


def angle(q):
    return math.degrees(2 * math.acos(max(-1.0, min(1.0, abs(q[3])))))


def covers(tris, x, y, zmin, zmax):
    """Whether any triangle lying between zmin and zmax covers the point (x, y) seen along z. The
    point is nudged off the round numbers that the pieces' edges and diagonals run through."""
    x, y = x + 0.0137, y + 0.0171
    for a, b, c in tris:
        if not all(zmin <= v[2] <= zmax for v in (a, b, c)):
            continue
        d = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1])
        if abs(d) < 1e-12:
            continue
        l1 = ((b[1] - c[1]) * (x - c[0]) + (c[0] - b[0]) * (y - c[1])) / d
        l2 = ((c[1] - a[1]) * (x - c[0]) + (a[0] - c[0]) * (y - c[1])) / d
        if l1 > 1e-6 and l2 > 1e-6 and 1 - l1 - l2 > 1e-6:
            return True
    return False


def check_person(g, name, faults):
    missing = [j for j in JOINTS if j not in g.nodes]
    if missing:
        faults.append(f"{g.path}: no joint {', '.join(missing)}")
        return
    skin = g.doc["skins"][0]
    if [g.doc["nodes"][j]["name"] for j in skin["joints"]] != JOINTS:
        faults.append(f"{g.path}: skin joints not in the order {JOINTS}")
    faces = [i for i, m in enumerate(g.doc["materials"]) if m["name"] == "face"]
    if len(faces) != 1 or "baseColorTexture" not in g.doc["materials"][faces[0]]["pbrMetallicRoughness"]:
        faults.append(f"{g.path}: no textured material 'face'")
    for clip in ("walk", "idle", "talk"):
        a = g.clip(clip)
        if a is None:
            faults.append(f"{g.path}: no clip '{clip}'")
            continue
        for leg in ("leg_L", "leg_R"):
            vals = g.channel_values(a, leg, "rotation")
            swing = max(angle(q) for q in vals) if vals else 0.0
            if clip == "walk" and swing < 15:
                faults.append(f"{g.path}: walk swings {leg} only {swing:.1f} degrees")
            if clip != "walk" and swing > 0.5:
                faults.append(f"{g.path}: {clip} moves {leg} ({swing:.1f} degrees): it would walk on the spot")
        if clip != "walk" and g.channel_values(a, "leg_L", "rotation") is None:
            faults.append(f"{g.path}: {clip} does not key the legs at rest (a switch from walk would keep a step)")
        times = g.read(a["samplers"][0]["input"])
        for ch in a["channels"]:
            vals = g.read(a["samplers"][ch["sampler"]]["output"])
            if any(abs(p - q) > 1e-4 for p, q in zip(vals[0], vals[-1])):
                faults.append(f"{g.path}: {clip} does not loop (node {g.doc['nodes'][ch['target']['node']]['name']})")
                break
        if not times:
            faults.append(f"{g.path}: {clip} has no keys")
    if name == "fre" and "smoke" not in g.nodes:
        faults.append(f"{g.path}: no node 'smoke' at the cigarette")


def check_prop(g, clips, faults):
    for clip, node in clips.items():
        a = g.clip(clip)
        if a is None:
            faults.append(f"{g.path}: no clip '{clip}'")
        elif node not in g.nodes or all(ch["target"]["node"] != g.nodes[node] for ch in a["channels"]):
            faults.append(f"{g.path}: clip '{clip}' does not move '{node}'")
    if g.path.endswith("door.glb"):
        end = g.channel_values(g.clip("open"), "door_hinge", "rotation")[-1]
        start = g.channel_values(g.clip("close"), "door_hinge", "rotation")[-1]
        if angle(end) < 80 or angle(start) > 0.5:
            faults.append(f"{g.path}: open ends at {angle(end):.0f} degrees, close at {angle(start):.0f}")
        # into the building: the free edge goes to -z
        x, y, z, w = end
        free_z = 2 * (x * z - y * w) * DOOR_W
        if free_z >= 0:
            faults.append(f"{g.path}: the door opens towards the street")
        tris = g.triangles("door_leaf")
        ys = [v[1] for t in tris for v in t]
        if abs(min(ys) + DOOR_H / 2) > 0.02 or abs(max(ys) - DOOR_H / 2) > 0.02:
            faults.append(f"{g.path}: the leaf runs from {min(ys):.2f} to {max(ys):.2f}, not about its centre")


def check_door_module(g, faults):
    for mount in ("door_mount", "sign_mount"):
        if mount not in g.nodes:
            faults.append(f"{g.path}: no node '{mount}'")
            return
    t = g.doc["nodes"][g.nodes["door_mount"]].get("translation", [0, 0, 0])
    if abs(t[0]) > 1e-6 or abs(t[1] - DOOR_CY) > 1e-6:
        faults.append(f"{g.path}: door_mount at {t}, not the door's centre")
    name = os.path.basename(g.path)[:-4]
    tris = g.triangles(name)
    # the door's box must fit: nothing of the module in front of the door, inside its outline
    for x in (-DOOR_W / 2 + 0.02, 0.0, DOOR_W / 2 - 0.02):
        for y in (0.1, DOOR_CY, DOOR_H - 0.02):
            if covers(tris, x, y, t[2] - 0.075 + 0.001, 1.0):
                faults.append(f"{g.path}: the wall covers the door at ({x:.2f}, {y:.2f})")
                return
    if not covers(tris, 0.0, DOOR_CY, -5.0, t[2] - 0.075 - 0.001):
        faults.append(f"{g.path}: nothing behind the door: an open door shows through the building")


def check_building(g, faults, slots):
    """A whole building: turned half round in the town, its x is the town's (the game's mirroring
    and the turn cancel), so slot i's door is at x 2.5 (i - 1) with door_mount{i} on it."""
    name = os.path.basename(g.path)[:-4]
    tris = g.triangles(name)
    for i in range(3):
        x = 2.5 * (i - 1)
        mount = f"door_mount{i}"
        has = mount in g.nodes
        if has != (i in slots):
            faults.append(f"{g.path}: {mount} {'where no door is' if has else 'missing'}")
            continue
        if has:
            t = g.doc["nodes"][g.nodes[mount]]["translation"]
            if abs(t[0] - x) > 1e-6 or abs(t[1] - DOOR_CY) > 1e-6:
                faults.append(f"{g.path}: {mount} at {t}, not slot {i}'s door centre ({x}, {DOOR_CY})")
        blocked = covers(tris, x, DOOR_CY, -0.3, 1.0)
        if blocked == (i in slots):
            faults.append(f"{g.path}: slot {i} is {'covered by the wall' if blocked else 'open with no door'}")


def check_room(g, faults, slots):
    for n in ("floor", "ceiling", "wall_door", "wall_back", "wall_left", "wall_right", "lamp", "light0"):
        if n not in g.nodes:
            faults.append(f"{g.path}: no node '{n}'")
            return
    tris = g.triangles("wall_door")
    # the game mirrors the file's x: a town slot at X is at -X in the file
    for i, town_x in enumerate(TOWN_SLOTS):
        blocked = covers(tris, -town_x, DOOR_CY, ROOM_DOOR_Z - 0.3, ROOM_DOOR_Z + 0.3)
        if (i in slots) == blocked:
            what = "covered by the wall" if blocked else "an opening where the town has no door"
            faults.append(f"{g.path}: door slot {i} (town x {town_x:+}) is {what}")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets")
    faults = []
    load = lambda n: Glb(os.path.join(folder, f"{n}.glb"))
    for name in PEOPLE:
        check_person(load(f"person_{name}"), name, faults)
    for name, clips in PROPS:
        check_prop(load(name), clips, faults)
    for f in sorted(os.listdir(folder)):
        if f.startswith("house_door_") and f.endswith(".glb"):
            check_door_module(Glb(os.path.join(folder, f)), faults)
        elif f.startswith("building_") and f.endswith(".glb"):
            key = f.split("_")[1]
            check_building(Glb(os.path.join(folder, f)), faults, () if key == "none" else tuple(int(c) for c in key))
        elif f.startswith("room_") and f.endswith(".glb"):
            check_room(Glb(os.path.join(folder, f)), faults, (0, 2) if "_2doors" in f else (0,))
    for f in faults:
        print(f)
    print(f"asset contract: {'kept' if not faults else f'{len(faults)} faults'}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
