"""Flat-shaded low-poly meshes built from boxes, prisms, cylinders and cones.

Units are metres, +y is up and an asset's front faces +z (glTF's rule). Each face gets its own
vertices, so every face is lit flat; a textured face is mapped by projecting it on its own plane,
one repeat every `texture.scale` metres, so that a texture keeps its size on pieces of any size.
"""
import math


class Part:
    def __init__(self):
        self.pos, self.nrm, self.uv, self.joint, self.idx = [], [], [], [], []


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _norm(a):
    n = math.sqrt(a[0] ** 2 + a[1] ** 2 + a[2] ** 2)
    return (a[0] / n, a[1] / n, a[2] / n)


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def rot_matrix(rx=0.0, ry=0.0, rz=0.0):
    """Rotation by x, then y, then z degrees (about the fixed axes)."""
    cx, sx = math.cos(math.radians(rx)), math.sin(math.radians(rx))
    cy, sy = math.cos(math.radians(ry)), math.sin(math.radians(ry))
    cz, sz = math.cos(math.radians(rz)), math.sin(math.radians(rz))
    mx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    my = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    mz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    mul = lambda a, b: [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    return mul(mz, mul(my, mx))


class Mesh:
    def __init__(self, name, skinned=False):
        self.name, self.skinned = name, skinned
        self.materials, self._parts = {}, {}
        self.joint = 0  # joint index of what is added now (skinned meshes)
        self.at = (0.0, 0.0, 0.0)  # offset and rotation of what is added now
        self.rot = None
        self.base_at = (0.0, 0.0, 0.0)  # and of the whole piece within a larger one, after that
        self.base_rot = None

    def parts(self):
        return [(m, p) for m, p in self._parts.items() if p.idx]

    def _xf(self, v):
        for r, at in ((self.rot, self.at), (self.base_rot, self.base_at)):
            if r:
                v = (r[0][0] * v[0] + r[0][1] * v[1] + r[0][2] * v[2], r[1][0] * v[0] + r[1][1] * v[1] + r[1][2] * v[2],
                     r[2][0] * v[0] + r[2][1] * v[1] + r[2][2] * v[2])
            v = (v[0] + at[0], v[1] + at[1], v[2] + at[2])
        return v

    def base(self, at=(0, 0, 0), turn=0.0):
        """Where a whole piece goes within a larger mesh: turned `turn` degrees about y, then moved
        by `at`; what the piece's builder places is placed within it."""
        self.base_at = tuple(float(c) for c in at)
        self.base_rot = rot_matrix(0, turn, 0) if turn else None
        return self

    def place(self, at=(0, 0, 0), rot=(0, 0, 0)):
        """What is added next is turned by `rot` (degrees) and moved by `at`."""
        self.at = tuple(float(c) for c in at)
        self.rot = rot_matrix(*rot) if any(rot) else None
        return self

    def face(self, mat, verts):
        """A flat polygon, corners counter-clockwise seen from its front."""
        if mat.name in self.materials and self.materials[mat.name] is not mat:
            raise ValueError(f"{self.name}: two materials are named '{mat.name}'")
        self.materials[mat.name] = mat
        p = self._parts.setdefault(mat.name, Part())
        vs = [self._xf(v) for v in verts]
        n = (0.0, 0.0, 0.0)
        for i in range(1, len(vs) - 1):  # Newell-like sum of the fan's normals
            c = _cross(_sub(vs[i], vs[0]), _sub(vs[i + 1], vs[0]))
            n = (n[0] + c[0], n[1] + c[1], n[2] + c[2])
        if _dot(n, n) < 1e-18:
            return  # a face of no area draws nothing
        n = _norm(n)
        # the face's own axes for its texture: u across, v up (or along z on a level face)
        up = (0, 1, 0) if abs(n[1]) < 0.9 else (0, 0, -1 if n[1] > 0 else 1)
        u_axis = _norm(_cross(up, n))
        v_axis = _cross(n, u_axis)
        scale = mat.texture.scale if mat.texture else 1.0
        base = len(p.pos)
        for v in vs:
            p.pos.append(tuple(round(c, 5) for c in v))
            p.nrm.append(tuple(round(c, 6) for c in n))
            p.uv.append((round(_dot(v, u_axis) / scale, 5), round(-_dot(v, v_axis) / scale, 5)))
            p.joint.append(self.joint)
        for i in range(1, len(vs) - 1):
            p.idx.extend((base, base + i, base + i + 1))

    def quad_uv(self, mat, verts, uvs):
        """A flat quad with its own texture corners (a face picture, a screen)."""
        self.face(mat, verts)
        p = self._parts[mat.name]
        for i, uv in enumerate(uvs):
            p.uv[len(p.uv) - len(verts) + i] = uv

    def box(self, mat, size, at=(0, 0, 0), sides=None, mats=None):
        """A box of `size` centred on `at` (in the current placement). `sides` leaves out faces not
        named (of "+x -x +y -y +z -z"); `mats` gives a side its own material."""
        sx, sy, sz = (s / 2 for s in size)
        x, y, z = at
        c = lambda a, b, d: (x + a * sx, y + b * sy, z + d * sz)
        faces = {"+x": [c(1, -1, 1), c(1, -1, -1), c(1, 1, -1), c(1, 1, 1)],
                 "-x": [c(-1, -1, -1), c(-1, -1, 1), c(-1, 1, 1), c(-1, 1, -1)],
                 "+y": [c(-1, 1, 1), c(1, 1, 1), c(1, 1, -1), c(-1, 1, -1)],
                 "-y": [c(-1, -1, -1), c(1, -1, -1), c(1, -1, 1), c(-1, -1, 1)],
                 "+z": [c(-1, -1, 1), c(1, -1, 1), c(1, 1, 1), c(-1, 1, 1)],
                 "-z": [c(1, -1, -1), c(-1, -1, -1), c(-1, 1, -1), c(1, 1, -1)]}
        for side, verts in faces.items():
            if sides is None or side in sides.split():
                self.face((mats or {}).get(side, mat), verts)

    def cylinder(self, mat, radius, height, at=(0, 0, 0), segments=8, top=True, bottom=True, radius_top=None,
                 cap=None):
        """Standing on `at`, axis up; `radius_top` tapers it (0 makes a cone)."""
        rt = radius if radius_top is None else radius_top
        x, y, z = at
        ring = [(math.cos(2 * math.pi * i / segments), math.sin(2 * math.pi * i / segments)) for i in range(segments)]
        for i in range(segments):
            (c0, s0), (c1, s1) = ring[i], ring[(i + 1) % segments]
            quad = [(x + c0 * radius, y, z - s0 * radius), (x + c1 * radius, y, z - s1 * radius),
                    (x + c1 * rt, y + height, z - s1 * rt), (x + c0 * rt, y + height, z - s0 * rt)]
            self.face(mat, quad if rt > 0 else quad[:3])
        if top and rt > 0:
            self.face(cap or mat, [(x + c * rt, y + height, z - s * rt) for c, s in ring])
        if bottom:
            self.face(cap or mat, [(x + c * radius, y, z - s * radius) for c, s in reversed(ring)])

    def ball(self, mat, radius, at=(0, 0, 0), rings=4, segments=8, squash=1.0):
        """A low-poly sphere (a head, a treetop, a lamp globe)."""
        x, y, z = at
        pts = []
        for r in range(rings + 1):
            a = math.pi * r / rings
            pts.append([(x + math.sin(a) * math.cos(2 * math.pi * i / segments) * radius,
                         y + math.cos(a) * radius * squash,
                         z - math.sin(a) * math.sin(2 * math.pi * i / segments) * radius) for i in range(segments)])
        for r in range(rings):
            for i in range(segments):
                j = (i + 1) % segments
                a, b, c, d = pts[r][i], pts[r + 1][i], pts[r + 1][j], pts[r][j]
                if r == 0:
                    self.face(mat, [a, b, c])
                elif r == rings - 1:
                    self.face(mat, [a, b, d])
                else:
                    self.face(mat, [a, b, c, d])

    def prism(self, mat, width, depth, height, at=(0, 0, 0), gable_mat=None, overhang=0.0):
        """A gabled roof: ridge along x at `height` over a `width` x `depth` base standing on `at`.
        Slopes in `mat`, the two triangular ends in `gable_mat`."""
        x, y, z = at
        w, d = width / 2, depth / 2 + overhang
        drop = overhang * height / (depth / 2) if depth else 0
        front = [(x - w, y - drop, z + d), (x + w, y - drop, z + d), (x + w, y + height, z), (x - w, y + height, z)]
        back = [(x + w, y - drop, z - d), (x - w, y - drop, z - d), (x - w, y + height, z), (x + w, y + height, z)]
        self.face(mat, front)
        self.face(mat, back)
        g = gable_mat or mat
        self.face(g, [(x - w, y, z + depth / 2), (x - w, y + height, z), (x - w, y, z - depth / 2)])
        self.face(g, [(x + w, y, z - depth / 2), (x + w, y + height, z), (x + w, y, z + depth / 2)])
        # undersides of the eaves
        self.face(mat, [(x - w, y - drop, z + d), (x - w, y, z + depth / 2), (x + w, y, z + depth / 2),
                        (x + w, y - drop, z + d)])
        self.face(mat, [(x + w, y - drop, z - d), (x + w, y, z - depth / 2), (x - w, y, z - depth / 2),
                        (x - w, y - drop, z - d)])
