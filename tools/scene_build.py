"""Building blocks of the scene generator, shared by make_scenes.py, scene_town.py,
scene_story.py, scene_menu.py and scene_shooter.py: the scene being written, helpers that make objects and components, and the
game's field registry (tools/registry.json), which says how many entries each wired array needs.

Every object is made once, complete, under its parent: nothing looks an object up afterwards to
change it or move it.
"""
import json
import pathlib

REGISTRY_FILE = pathlib.Path(__file__).resolve().parent / "registry.json"


class Scene:
    def __init__(self):
        self.materials = []
        self.roots = []
        self.templates = []
        self.names = set()

    def material(self, name, color):
        self.materials.append({"name": name, "color": color})
        return name

    def add(self, obj, parent=None):
        """Adds `obj`, with the children it was made with, as the last child of `parent` (an
        object returned by add), or as a root."""
        def claim(o):
            if o["name"] in self.names:
                raise SystemExit(f"duplicate object name {o['name']}")
            self.names.add(o["name"])
            for child in o.get("children", []):
                claim(child)
        claim(obj)
        (parent.setdefault("children", []) if parent else self.roots).append(obj)
        return obj

    def template(self, obj):
        """Adds `obj`, complete with its children, as an object template: scripts make copies of
        it while the scene runs. Its names are unique over the file, as every object's."""
        def names(o):
            yield o["name"]
            for c in o.get("children", []):
                yield from names(c)
        for n in names(obj):
            if n in self.names:
                raise SystemExit(f"duplicate object name {n}")
            self.names.add(n)
        self.templates.append(obj)
        return obj

    def doc(self):
        d = {"materials": self.materials, "objects": self.roots}
        if self.templates:
            d["templates"] = self.templates
        return d


def rounded(values):
    """Coordinates as the scene file keeps them (millimetres)."""
    return [round(v, 3) for v in values]


def obj(name, *components, position=None, rotation=None, scale=None, active=True, tag=None, children=None):
    """An object with its components and, where given, the children it holds."""
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = rounded(position)
    if rotation is not None:
        o["rotation"] = rounded(rotation)
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(type_, **fields):
    c = {"type": type_}
    c.update({k: v for k, v in fields.items() if v is not None})
    return c


def rect(x, y, w, h, color=None, image=None, blocks=None, notice=None):
    """An on-screen rectangle; `notice` marks a passing message that captions keep clear of."""
    return comp("UiRect", rect=[x, y, w, h], color=color, image=image, blocks=blocks, notice=notice)


def text(t, size=None, color=None):
    return comp("Text", text=t, size=size, color=color)


def sound(clip, length, kind="effect", caption=None, loop=None, play=None, volume=None, caption_color=None):
    return comp("AudioSource", clip=clip, length=length, kind=kind, caption=caption, captionColor=caption_color,
                loop=loop, playOnStart=play, volume=volume)


def camera(main=True, depth=0, fov=60):
    """A camera. One that is no world camera (a close-up, a look, a conversation's or a
    cutscene's shot) writes no names over what it shows: they belong to walking the streets."""
    return comp("Camera", main=main, depth=depth, fov=fov, names=None if main else False)


def button(target, script, handler, label):
    return comp("Button", target=target, script=script, handler=handler, label=label)


def control(name, x, y, w, h, target, script, handler, label, then=()):
    """A labelled button: its rectangle, its words and what a press calls; then, in order, each
    (target, script, handler) of `then` that the same press also calls."""
    return obj(name, rect(x, y, w, h, color=[0.25, 0.3, 0.45, 0.95]), text(label),
               button(target, script, handler, label), *(button(*more, label) for more in then))


# --------------------------------------------------------------------------------------------
# The field registry

_registry = None


def registry():
    """Every script class's fields, as `seven-pieces --describe` prints them: class name ->
    field name -> {"type", "array", "minLength", ...}."""
    global _registry
    if _registry is None:
        try:
            doc = json.loads(REGISTRY_FILE.read_text())
            _registry = {cls: {f["name"]: f for f in spec["fields"]} for cls, spec in doc["classes"].items()}
        except (OSError, ValueError, KeyError, TypeError) as e:
            raise SystemExit(f"{REGISTRY_FILE}: cannot read the field registry ({e}); write it again with "
                             "seven-pieces --describe > tools/registry.json")
    return _registry


def least(cls, field):
    """The least number of entries the game needs in array `field` of script class `cls`."""
    fields = registry().get(cls)
    if fields is None:
        raise SystemExit(f"{REGISTRY_FILE.name}: no script class '{cls}'")
    f = fields.get(field)
    if f is None or not f["array"]:
        raise SystemExit(f"{REGISTRY_FILE.name}: class '{cls}' has no array field '{field}'")
    return f["minLength"]


def rows_for(table, count, what):
    """The rows of `table` (a dict by index) in index order: at least `count` of them (what the
    game needs), more where the table has more, and no index left out on the way."""
    n = max([count] + [i + 1 for i in table])
    missing = [i for i in range(n) if i not in table]
    if missing:
        raise SystemExit(f"{what}: no row for index {missing[0]} (rows run from 0 without a gap; "
                         f"the game needs at least {count})")
    return [table[i] for i in range(n)]


def check_scripts(doc, file):
    """Fails when a script component of scene `doc` names a field its class does not have, or
    wires fewer entries than the game needs: the game would refuse the scene."""
    def walk(objs):
        for o in objs:
            for c in o.get("components", []):
                fields = registry().get(c["type"])
                if fields is None:
                    continue  # an engine component
                where = f"{file}: object '{o['name']}', component '{c['type']}'"
                for key in c:
                    if key != "type" and key not in fields:
                        raise SystemExit(f"{where}, field '{key}': the class has no such field")
                for name, f in fields.items():
                    if f["array"] and len(c.get(name, [])) < f["minLength"]:
                        raise SystemExit(f"{where}, field '{name}': {len(c.get(name, []))} entries, "
                                         f"the game needs at least {f['minLength']}")
            walk(o.get("children", []))
    walk(doc["objects"])
    walk(doc.get("templates", []))
