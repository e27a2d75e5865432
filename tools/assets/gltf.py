"""Writes a glTF 2.0 binary (.glb) from a small in-memory model: nodes, meshes made of one
primitive per material, materials with procedurally drawn textures, skins and animations.

Only what the game's assets use is here. Output is byte-for-byte the same for the same model,
so a rebuild that changes nothing changes no file.
"""
import json
import math
import struct

from textures import png_bytes

# glTF's numbers for what it stores
FLOAT, UBYTE, USHORT, UINT = 5126, 5121, 5123, 5125
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963
LINEAR, LINEAR_MIPMAP_LINEAR, REPEAT, CLAMP = 9729, 9987, 10497, 33071


class Material:
    """A metallic-roughness material: a colour, optionally times a texture (Texture), and a glow."""

    def __init__(self, name, color, texture=None, rough=0.85, metal=0.0, emissive=None, double_sided=False):
        self.name, self.color, self.texture = name, color, texture
        self.rough, self.metal, self.emissive, self.double_sided = rough, metal, emissive, double_sided


class Texture:
    """A square picture drawn by `draw(size)` (rows of (r, g, b) in sRGB bytes), `scale` metres a
    repeat. `clamp` keeps it from repeating (the face frames are one picture)."""

    def __init__(self, name, size, draw, scale=1.0, clamp=False):
        self.name, self.size, self.draw, self.scale, self.clamp = name, size, draw, scale, clamp


class Node:
    def __init__(self, name, mesh=None, t=None, r=None, s=None, children=None):
        self.name, self.mesh = name, mesh
        self.t, self.r, self.s = t, r, s
        self.children = children or []
        self.skin = None

    def add(self, child):
        self.children.append(child)
        return child


class Skin:
    """Joints (Nodes whose bind pose is their rest transform); `root` is the skeleton's top."""

    def __init__(self, name, root, joints):
        self.name, self.root, self.joints = name, root, joints


class Animation:
    """A clip: channels of (node, "translation" | "rotation" | "scale", times, values)."""

    def __init__(self, name):
        self.name, self.channels = name, []

    def channel(self, node, path, times, values):
        self.channels.append((node, path, times, values))


class Model:
    def __init__(self, name):
        self.name = name
        self.roots = []
        self.animations = []
        self.skins = []
        self.extras = {}

    def add(self, node):
        self.roots.append(node)
        return node


def _walk(nodes):
    for n in nodes:
        yield n
        yield from _walk(n.children)


def _mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def _trs_matrix(node):
    tx, ty, tz = node.t or (0, 0, 0)
    x, y, z, w = node.r or (0, 0, 0, 1)
    sx, sy, sz = node.s or (1, 1, 1)
    r = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
         [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
         [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
    return [[r[0][0] * sx, r[0][1] * sy, r[0][2] * sz, tx], [r[1][0] * sx, r[1][1] * sy, r[1][2] * sz, ty],
            [r[2][0] * sx, r[2][1] * sy, r[2][2] * sz, tz], [0, 0, 0, 1]]


def _invert_affine(m):
    # rotation and scale part by cofactors, then the translation
    a = [row[:3] for row in m[:3]]
    det = (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
           + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]))
    inv = [[(a[(j + 1) % 3][(i + 1) % 3] * a[(j + 2) % 3][(i + 2) % 3]
             - a[(j + 1) % 3][(i + 2) % 3] * a[(j + 2) % 3][(i + 1) % 3]) / det for j in range(3)] for i in range(3)]
    t = [m[0][3], m[1][3], m[2][3]]
    it = [-sum(inv[i][k] * t[k] for k in range(3)) for i in range(3)]
    return [inv[0] + [it[0]], inv[1] + [it[1]], inv[2] + [it[2]], [0, 0, 0, 1]]


class _Writer:
    def __init__(self):
        self.bin = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "Seven Pieces tools/assets"},
                    "buffers": [], "bufferViews": [], "accessors": []}

    def view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        v = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            v["target"] = target
        self.bin.extend(data)
        self.doc["bufferViews"].append(v)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, values, kind, comp=FLOAT, target=None, bounds=False, normalized=False):
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        fmt = {FLOAT: "f", UBYTE: "B", USHORT: "H", UINT: "I"}[comp]
        flat = [c for v in values for c in (v if width > 1 else (v,))]
        a = {"bufferView": self.view(struct.pack("<%d%s" % (len(flat), fmt), *flat), target),
             "componentType": comp, "count": len(values), "type": kind}
        if normalized:
            a["normalized"] = True
        if bounds:
            cols = [flat[i::width] for i in range(width)]
            # the bounds as the stored (single precision) numbers are, as the validator reads them
            r = (lambda x: struct.unpack("<f", struct.pack("<f", x))[0]) if comp == FLOAT else (lambda x: x)
            a["min"] = [r(min(c)) for c in cols]
            a["max"] = [r(max(c)) for c in cols]
        self.doc["accessors"].append(a)
        return len(self.doc["accessors"]) - 1


_pictures = {}


def _picture(t):
    """A texture's PNG, drawn once per picture however many assets use it (drawing is most of a
    rebuild's time)."""
    key = (t.name, t.size, id(t.draw))
    if key not in _pictures:
        _pictures[key] = (t.draw, png_bytes(t.size, t.draw(t.size)))  # keeps the draw alive with its id
    return _pictures[key][1]


def write_glb(model, path):
    with open(path, "wb") as f:
        f.write(glb_bytes(model))


def glb_bytes(model):
    w = _Writer()
    doc = w.doc
    nodes = list(_walk(model.roots))
    index = {id(n): i for i, n in enumerate(nodes)}
    if len(index) != len(nodes):
        raise ValueError(f"{model.name}: a node is placed twice")
    names = [n.name for n in nodes]
    for n in names:
        if names.count(n) > 1:
            raise ValueError(f"{model.name}: two nodes are named '{n}'")

    materials, mat_index, textures, tex_index = [], {}, [], {}

    def material(m):
        if m.name in mat_index:
            if materials[mat_index[m.name]] is not m:
                raise ValueError(f"{model.name}: two materials are named '{m.name}'")
            return mat_index[m.name]
        mat_index[m.name] = len(materials)
        materials.append(m)
        if m.texture and m.texture.name not in tex_index:
            tex_index[m.texture.name] = len(textures)
            textures.append(m.texture)
        return mat_index[m.name]

    meshes, mesh_index = [], {}
    for n in nodes:
        if n.mesh is not None and id(n.mesh) not in mesh_index:
            mesh_index[id(n.mesh)] = len(meshes)
            meshes.append(n.mesh)

    doc["meshes"] = []
    for mesh in meshes:
        prims = []
        for mname, part in mesh.parts():
            mat = mesh.materials[mname]
            p = {"attributes": {"POSITION": w.accessor(part.pos, "VEC3", target=ARRAY_BUFFER, bounds=True),
                                "NORMAL": w.accessor(part.nrm, "VEC3", target=ARRAY_BUFFER)},
                 "material": material(mat), "mode": 4}
            if mat.texture:
                p["attributes"]["TEXCOORD_0"] = w.accessor(part.uv, "VEC2", target=ARRAY_BUFFER)
            if mesh.skinned:
                p["attributes"]["JOINTS_0"] = w.accessor([(j, 0, 0, 0) for j in part.joint], "VEC4", UBYTE,
                                                         target=ARRAY_BUFFER)
                p["attributes"]["WEIGHTS_0"] = w.accessor([(1.0, 0.0, 0.0, 0.0)] * len(part.joint), "VEC4",
                                                          target=ARRAY_BUFFER)
            big = len(part.pos) > 65535
            p["indices"] = w.accessor(part.idx, "SCALAR", UINT if big else USHORT, target=ELEMENT_ARRAY_BUFFER)
            prims.append(p)
        doc["meshes"].append({"name": mesh.name, "primitives": prims})

    doc["materials"] = []
    for m in materials:
        pbr = {"baseColorFactor": list(m.color) + ([1.0] if len(m.color) == 3 else []),
               "metallicFactor": m.metal, "roughnessFactor": m.rough}
        if m.texture:
            pbr["baseColorTexture"] = {"index": tex_index[m.texture.name]}
        md = {"name": m.name, "pbrMetallicRoughness": pbr}
        if m.emissive:
            md["emissiveFactor"] = list(m.emissive)
        if m.double_sided:
            md["doubleSided"] = True
        doc["materials"].append(md)
    if textures:
        # a repeating sampler and one for single pictures (the face), each only where used
        kinds = {False: {"magFilter": LINEAR, "minFilter": LINEAR_MIPMAP_LINEAR, "wrapS": REPEAT, "wrapT": REPEAT},
                 True: {"magFilter": LINEAR, "minFilter": LINEAR, "wrapS": CLAMP, "wrapT": CLAMP}}
        used = [k for k in (False, True) if any(t.clamp == k for t in textures)]
        doc["samplers"] = [kinds[k] for k in used]
        doc["images"] = [{"name": t.name, "mimeType": "image/png", "bufferView": w.view(_picture(t))}
                         for t in textures]
        doc["textures"] = [{"name": t.name, "source": i, "sampler": used.index(t.clamp)} for i, t in enumerate(textures)]

    doc["skins"] = []
    for sk in model.skins:
        world = {}

        def place(n, parent):
            world[id(n)] = _mat_mul(parent, _trs_matrix(n))
            for c in n.children:
                place(c, world[id(n)])

        place(sk.root, [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])
        ibm = []
        for j in sk.joints:
            inv = _invert_affine(world[id(j)])
            ibm.append([inv[r][c] for c in range(4) for r in range(4)])  # column-major
        doc["skins"].append({"name": sk.name, "joints": [index[id(j)] for j in sk.joints],
                             "skeleton": index[id(sk.root)], "inverseBindMatrices": w.accessor(ibm, "MAT4")})
    skin_index = {id(s): i for i, s in enumerate(model.skins)}

    doc["nodes"] = []
    for n in nodes:
        nd = {"name": n.name}
        if n.children:
            nd["children"] = [index[id(c)] for c in n.children]
        if n.mesh is not None:
            nd["mesh"] = mesh_index[id(n.mesh)]
        if n.skin is not None:
            nd["skin"] = skin_index[id(n.skin)]
        if n.t and any(n.t):
            nd["translation"] = list(n.t)
        if n.r and tuple(n.r) != (0, 0, 0, 1):
            nd["rotation"] = list(n.r)
        if n.s and tuple(n.s) != (1, 1, 1):
            nd["scale"] = list(n.s)
        doc["nodes"].append(nd)
    doc["scenes"] = [{"name": model.name, "nodes": [index[id(n)] for n in model.roots]}]
    doc["scene"] = 0

    doc["animations"] = []
    for anim in model.animations:
        samplers, channels = [], []
        for node, path, times, values in anim.channels:
            kind = {"translation": "VEC3", "rotation": "VEC4", "scale": "VEC3"}[path]
            samplers.append({"input": w.accessor(times, "SCALAR", bounds=True),
                             "output": w.accessor(values, kind), "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": index[id(node)], "path": path}})
        doc["animations"].append({"name": anim.name, "samplers": samplers, "channels": channels})
    if model.extras:
        doc["scenes"][0]["extras"] = model.extras

    for key in ("meshes", "materials", "skins", "animations"):
        if not doc[key]:
            del doc[key]
    while len(w.bin) % 4:
        w.bin.append(0)
    doc["buffers"].append({"byteLength": len(w.bin)})
    js = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode()
    js += b" " * (-len(js) % 4)
    total = 12 + 8 + len(js) + 8 + len(w.bin)
    return (struct.pack("<III", 0x46546C67, 2, total) + struct.pack("<II", len(js), 0x4E4F534A) + js
            + struct.pack("<II", len(w.bin), 0x004E4942) + bytes(w.bin))


def quat(axis, degrees):
    """The rotation by `degrees` about `axis` ("x", "y", "z" or a vector), as glTF's (x, y, z, w)."""
    if isinstance(axis, str):
        axis = {"x": (1, 0, 0), "y": (0, 1, 0), "z": (0, 0, 1)}[axis]
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def quat_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)
