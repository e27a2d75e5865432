"""Renders a look at some assets with Blender, headless, to a PNG: the assets stand in a row on a
lawn under a sun and a sky, seen from the front and a little above, as the town's cameras see them.
    [PREVIEW_SAMPLES=N] blender -b -P tools/assets/preview.py -- OUT.png|OUT.jpg [--frame F] [--clip NAME] [--spacing M]
                                             [--cam X,Y,Z] [--look X,Y,Z] [--lens MM] FILE.glb...
Only for looking; nothing of the game or its tests uses it."""
import argparse
import math
import os
import sys

import bpy
import numpy
from mathutils import Vector

# Debian's Blender 3.4 glTF importer still asks numpy for `bool`, which numpy 1.24 took away.
if not hasattr(numpy, "bool") or numpy.bool is not bool:
    numpy.bool = bool

argv = sys.argv[sys.argv.index("--") + 1:]
ap = argparse.ArgumentParser()
ap.add_argument("out")
ap.add_argument("files", nargs="*")
ap.add_argument("--place", default="", help="a file of lines 'FILE.glb X Y Z TURN': each asset where it stands "
                "(glTF axes, metres; TURN degrees about y)")
ap.add_argument("--frame", type=float, default=0)
ap.add_argument("--clip", default="")
ap.add_argument("--spacing", type=float, default=1.2)
ap.add_argument("--cam", default="")
ap.add_argument("--look", default="")
ap.add_argument("--lens", type=float, default=35)
ap.add_argument("--size", default="960x540")
a = ap.parse_args(argv)

bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene
x = 0.0
width = 0.0
placed = []
if a.place:
    for line in open(a.place):
        if line.strip() and not line.startswith("#"):
            f, px, py, pz, turn = line.split()
            placed.append((f, float(px), float(py), float(pz), float(turn)))
for f in a.files:
    placed.append((f, None, 0, 0, 0))
for i, (f, px, py, pz, turn) in enumerate(placed):
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=f)
    new = [o for o in bpy.data.objects if o not in before]
    tops = [o for o in new if o.parent is None]
    for o in tops:
        if px is None:
            o.location.x += i * a.spacing
        else:
            # glTF (x, y, z) is Blender's (x, -z, y); the importer has turned each top object already
            o.location = Vector((px, -pz, py))
            o.rotation_mode = "XYZ"
            o.rotation_euler = (0, 0, math.radians(turn))
    # the importer keeps each clip as an NLA track named by the clip; show the one asked for
    for o in new:
        ad = o.animation_data
        if ad is None:
            continue
        for t in ad.nla_tracks:
            t.mute = True
            if a.clip and t.name == a.clip and t.strips:
                ad.action = t.strips[0].action
        if a.clip and not any(t.name == a.clip for t in ad.nla_tracks):
            ad.action = None
    if px is None:
        width = i * a.spacing
scene.frame_set(int(a.frame))
# the rooms' and lamps' light points ("light", "light0" ...) get the point lights the game gives them
for o in list(bpy.data.objects):
    if o.type == "EMPTY" and o.name.split(".")[0].rstrip("0123456789") == "light":
        lamp = bpy.data.objects.new(o.name + "_lamp", bpy.data.lights.new(o.name + "_lamp", "POINT"))
        lamp.data.energy = 120
        lamp.data.color = (1.0, 0.88, 0.7)
        lamp.data.shadow_soft_size = 0.3
        scene.collection.objects.link(lamp)
        lamp.location = o.matrix_world.translation

bpy.ops.mesh.primitive_plane_add(size=200, location=(width / 2, 0, -0.03))
lawn = bpy.context.object
lawn.rotation_euler = (0, 0, 0)
mat = bpy.data.materials.new("lawn")
mat.use_nodes = True
mat.node_tree.nodes["Principled BSDF"].inputs[0].default_value = (0.25, 0.42, 0.18, 1)
lawn.data.materials.append(mat)
# glTF's +y up becomes Blender's +z: the lawn is Blender's ground plane already

sun = bpy.data.objects.new("sun", bpy.data.lights.new("sun", "SUN"))
sun.data.energy = 3.0
sun.data.angle = math.radians(3)
sun.rotation_euler = (math.radians(50), math.radians(10), math.radians(-30))
scene.collection.objects.link(sun)
world = bpy.data.worlds.new("sky")
world.use_nodes = True
world.node_tree.nodes["Background"].inputs[0].default_value = (0.45, 0.62, 0.9, 1)
world.node_tree.nodes["Background"].inputs[1].default_value = 0.6
scene.world = world

cam = bpy.data.objects.new("cam", bpy.data.cameras.new("cam"))
cam.data.lens = a.lens
scene.collection.objects.link(cam)
scene.camera = cam
# cameras in glTF terms (x, y up, z toward the viewer): Blender's (x, -z, y)
g2b = lambda v: Vector((v[0], -v[2], v[1]))
if a.cam:
    cam.location = g2b([float(c) for c in a.cam.split(",")])
    look = g2b([float(c) for c in a.look.split(",")])
else:
    cam.location = Vector((width / 2, -(3.0 + width * 0.9), 1.6 + width * 0.15))
    look = Vector((width / 2, 0, 0.9))
d = look - cam.location
cam.rotation_euler = d.to_track_quat("-Z", "Y").to_euler()

scene.render.engine = os.environ.get("PREVIEW_ENGINE", "CYCLES")
scene.cycles.samples = int(os.environ.get("PREVIEW_SAMPLES", "24"))
scene.cycles.use_denoising = False
w, h = (int(c) for c in a.size.split("x"))
scene.render.resolution_x, scene.render.resolution_y = w, h
scene.render.filepath = a.out
if a.out.lower().endswith((".jpg", ".jpeg")):
    scene.render.image_settings.file_format = "JPEG"
    scene.render.image_settings.quality = 85
scene.view_settings.view_transform = "Standard"
bpy.ops.render.render(write_still=True)
