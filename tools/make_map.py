#!/usr/bin/env python3
"""Draws the town map's pictures from the game scene (scenes/scene1.json): the streets and the
rooms seen from above, with every box of the scene in its material's colour, the doors with the
numbers written on them (each room under the numbers of the doors that lead into it), north and
the map's key; who is where (shown with the map's info points), a found piece's mark and the
character's pin, an arrow for each way it may face.

The map's areas (which ground lies where on the screen) are read from the scene's map pin, so
the picture lies exactly under the marks and the pin the game places over it.
  python3 tools/make_map.py [SCENE] [OUT_DIR]   (default scenes/scene1.json, pictures/)
"""
import json
import math
import pathlib
import re
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import scene_map  # noqa: E402
from scene_town import DOOR_NUMBERS, DOOR_ZONES  # noqa: E402  (the numbers written on the doors)

ROOT = pathlib.Path(__file__).resolve().parent.parent
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
# The passage table of the game: each row begins {door number, arrival point, camera, ...}.
PASSAGES = ROOT / "world" / "passages.cpp"
# The tap names of the people and things a player is sent to (scene_town.TAPPABLE's first column).
PEOPLE = ["Lbig", "Pman", "vadi", "ham", "nazm", "fre", "dudi", "sim", "doc", "naser", "DKLPK", "hotelM"]
DOOR_SLOTS = {zone: slot for zone, _, slot in DOOR_ZONES}  # where a door stands along its place's edge
STREET, ROOM_FLOOR, EDGE = (96, 100, 92, 255), (120, 100, 80, 255), (30, 32, 28, 255)


def walk(objects, parent=((0.0, 0.0, 0.0), 0.0)):
    """Every object with its position on the ground and its turn (yaw, degrees), parents applied."""
    (px, py, pz), pyaw = parent
    for o in objects:
        x, y, z = o.get("position", [0, 0, 0])
        a = math.radians(pyaw)
        wx = px + x * math.cos(a) + z * math.sin(a)
        wz = pz - x * math.sin(a) + z * math.cos(a)
        yaw = pyaw + (o.get("rotation", [0, 0, 0])[1])
        here = ((wx, py + y, wz), yaw)
        yield o, here
        yield from walk(o.get("children", []), here)


def component(o, kind):
    return next((c for c in o.get("components", []) if c["type"] == kind), None)


def door_leads_to():
    """Door number -> the arrival point it carries the character to, from the passage table."""
    text = PASSAGES.read_text()
    table = text[text.index("kDoors[]"):]
    table = table[:table.index("};")]
    return {int(d): int(p) for d, p in re.findall(r"^\s*\{(\d+), (\d+), \d+,", table, re.M)}


def main():
    scene_file = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "scenes" / "scene1.json"
    out = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "pictures"
    scene = json.loads(scene_file.read_text())
    colours = {m["name"]: tuple(int(255 * c) for c in m["color"][:3]) for m in scene.get("materials", [])}
    objects = list(walk(scene["objects"]))
    by_name = {o["name"]: (o, at) for o, at in objects}
    pin = component(by_name[f"mapYou_{scene_map.HEADINGS[0]}"][0], "MapPin")
    areas = pin["areas"]
    left0, top0, width, height = scene_map.PICTURE

    def screen(x, z):
        for west, south, east, north, left, top, w, h in areas:
            if west <= x <= east and south <= z <= north:
                return left - left0 + (x - west) / (east - west) * w, top - top0 + (north - z) / (north - south) * h
        return None

    scale = areas[0][6] / (areas[0][2] - areas[0][0])

    def footprint(at, size):
        (x, _, z), yaw = at
        a = math.radians(yaw)
        pts = []
        for sx, sz in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            dx, dz = sx * size[0] / 2, sz * size[2] / 2
            p = screen(x + dx * math.cos(a) + dz * math.sin(a), z - dx * math.sin(a) + dz * math.cos(a))
            if p is None:
                return None
            pts.append(p)
        return pts

    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # Sized to be read on a phone, where the reference screen shows at about half its size.
    font, small, bold = ImageFont.truetype(FONT, 16), ImageFont.truetype(BOLD, 14), ImageFont.truetype(BOLD, 16)

    # The floors first, then every other box from the lowest to the highest.
    boxes = []
    for o, at in objects:
        r = component(o, "Renderer")
        if not r or r.get("shape", "box") != "box" or o.get("active", True) is False:
            continue
        size = r.get("size", [1, 1, 1])
        pts = footprint(at, size)
        if pts is None:
            continue
        if component(o, "Walkable"):
            d.polygon(pts, fill=STREET if o["name"] == "ground" else ROOM_FLOOR, outline=EDGE)
        else:
            boxes.append((at[0][1] + size[1] / 2, pts, colours.get((r.get("materials") or ["?"])[0], (150, 150, 150))))
    # The streets' blocks, faintly, as the camera zones cut them.
    for o, at in objects:
        c = component(o, "BoxCollider")
        if c and c.get("trigger") and re.fullmatch(r"col\d+", o["name"]):
            pts = footprint(at, c["size"])
            if pts and screen(*at[0][::2]) and at[0][2] < areas[0][3]:
                d.line(pts + [pts[0]], fill=(80, 84, 76, 255), width=1)
    for _, pts, colour in sorted(boxes, key=lambda b: b[0]):
        d.polygon(pts, fill=colour + (255,))

    def tag(x, y, label, f, fill=(255, 230, 160, 255)):
        """A number on a dark plate, its middle at x, its top at y."""
        tw = d.textlength(label, font=f)
        d.rectangle([x - tw / 2 - 3, y, x + tw / 2 + 3, y + f.size + 3], fill=(20, 20, 20, 225))
        d.text((x - tw / 2, y), label, font=f, fill=fill)

    # Doors: a bright mark and the number written on the door.
    leads = door_leads_to()
    points = {o["name"]: at[0] for o, at in objects if re.fullmatch(r"point\d+", o["name"])}
    into = {}
    for zone, number in DOOR_NUMBERS.items():
        if zone not in by_name:
            continue
        (x, _, z), _ = by_name[zone][1]
        p = screen(x, z + 0.8)
        if p is None:
            continue
        d.rectangle([p[0] - 4, p[1] - 3, p[0] + 4, p[1] + 3], fill=(255, 200, 90, 255))
        on_street = z < areas[0][3]
        if on_street:
            # Doors side by side take turns over and under their marks.
            tag(p[0], p[1] - small.size - 7 if DOOR_SLOTS.get(zone, 0) != 1 else p[1] + 5, str(number), small)
        point = leads.get(number)
        if point is not None and f"point{point}" in points:
            ax, _, az = points[f"point{point}"]
            if az >= areas[1][1]:
                into.setdefault(room_of(objects, ax, az), []).append((not on_street, number))
    # Each room under the numbers of the doors that lead into it (from the streets first).
    for room, doors in into.items():
        if room is None:
            continue
        (x, _, z), _ = by_name[room][1]
        p = screen(x, z)
        from_street = [n for inside, n in doors if not inside]
        label = "/".join(str(n) for n in sorted(from_street or [n for _, n in doors])[:2])
        tw = d.textlength(label, font=bold)
        d.text((p[0] - tw / 2, p[1] - bold.size / 2), label, font=bold, fill=(255, 240, 200, 255), stroke_width=2,
               stroke_fill=(20, 20, 20, 255))
    # The rooms' heading, and the map's key under the rooms: the pin, a piece's mark, north.
    rooms_left, rooms_top = areas[1][4] - left0, areas[1][5] - top0
    d.text((rooms_left, rooms_top - scene_map.ROOMS_TOP + 2), "Rooms, by the door that leads in", font=font,
           fill=(230, 230, 220, 255))
    key_top = rooms_top + areas[1][7] + 26
    keys = [(pin_picture(0, 28), "You: the arrow points the way you face"),
            (star_picture(24), "A piece you have found"), (north_picture(28), "North: up the map")]
    for i, (picture, words) in enumerate(keys):
        y = key_top + i * 38
        img.alpha_composite(picture, (int(rooms_left + (28 - picture.width) / 2), int(y)))
        d.text((rooms_left + 38, y + 5), words, font=font, fill=(230, 230, 220, 255))
    img.save(out / scene_map.MAP_PICTURE, optimize=True)

    # Who is where: a dot and the name a player reads over each of them; in a room, the names
    # under the room, one under another.
    places = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    d = ImageDraw.Draw(places)
    taken = []
    for name in PEOPLE:
        if name not in by_name:
            continue
        o, ((x, _, z), _) = by_name[name]
        p = screen(x, z)
        if p is None:
            continue
        label = component(o, "Renderer").get("label") or name
        d.ellipse([p[0] - 5, p[1] - 5, p[0] + 5, p[1] + 5], fill=(120, 220, 255, 255), outline=(10, 30, 40, 255))
        tw = d.textlength(label, font=small)
        room = room_of(objects, x, z) if z >= areas[1][1] else None
        if room:
            (rx, _, rz), _ = by_name[room][1]
            below = screen(rx, rz - scene_map.ROOM_SIZE / 2 + 0.01)
            tx, ty = below[0] - tw / 2, below[1] + 2
        else:
            # Right of the dot, or left of it at the streets' edge.
            tx = p[0] + 8 if p[0] + 8 + tw < areas[0][4] - left0 + areas[0][6] else p[0] - 8 - tw
            ty = p[1] - small.size / 2 - 1
        while any(tx < b[2] and b[0] < tx + tw and ty < b[3] and b[1] < ty + small.size + 2 for b in taken):
            ty += small.size + 2
        taken.append((tx, ty, tx + tw, ty + small.size + 2))
        d.text((tx, ty), label, font=small, fill=(200, 240, 255, 255), stroke_width=2, stroke_fill=(10, 20, 30, 255))
    places.save(out / scene_map.PLACES_PICTURE, optimize=True)

    # A found piece: a gold star; the character: a blue arrow ringed in white, one each way.
    star_picture(scene_map.MARK_SIZE).save(out / scene_map.PIECE_PICTURE, optimize=True)
    for i, heading in enumerate(scene_map.HEADINGS):
        pin_picture(i * 45, scene_map.PIN_SIZE).save(out / scene_map.pin_picture(heading), optimize=True)
    print(f"{out}: {scene_map.MAP_PICTURE}, {scene_map.PLACES_PICTURE}, {scene_map.PIECE_PICTURE}, "
          f"{len(scene_map.HEADINGS)} pins ({scale:.1f} pixels a unit on the streets)")


def star_picture(size):
    """A found piece's mark: a gold star, `size` pixels a side."""
    n = size * 2
    star = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(star)
    c, ro, ri = n / 2, n / 2 - 2, n / 5
    pts = [(c + (ro if i % 2 == 0 else ri) * math.sin(math.pi * i / 5), c - (ro if i % 2 == 0 else ri) * math.cos(math.pi * i / 5))
           for i in range(10)]
    d.polygon(pts, fill=(255, 205, 40, 255), outline=(90, 50, 0, 255))
    return star.resize((size, size), Image.LANCZOS)


def north_picture(size):
    """North on the key: an arrow pointing up the map with an N on it, `size` pixels a side."""
    n = size * 4
    mark = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(mark)
    d.polygon([(n / 2, 0), (n * 0.12, n), (n / 2, n * 0.78), (n * 0.88, n)], fill=(240, 240, 230, 255),
              outline=(20, 20, 20, 255))
    f = ImageFont.truetype(BOLD, int(n * 0.36))
    d.text((n / 2 - d.textlength("N", font=f) / 2, n * 0.38), "N", font=f, fill=(20, 20, 20, 255))
    return mark.resize((size, size), Image.LANCZOS)


def pin_picture(degrees, size):
    """Where the character stands: a blue disc ringed in white, and past the ring a yellow arrow
    head the way it faces, `degrees` clockwise from north (up); `size` pixels a side."""
    n = size * 4
    pin = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(pin)
    a = math.radians(degrees)

    def turned(px, py):  # a point given for facing north, turned to face `degrees`
        x, y = px - n / 2, py - n / 2
        return n / 2 + x * math.cos(a) - y * math.sin(a), n / 2 + x * math.sin(a) + y * math.cos(a)
    d.polygon([turned(n / 2, n * 0.0), turned(n * 0.24, n * 0.44), turned(n * 0.76, n * 0.44)],
              fill=(255, 210, 40, 255), outline=(20, 20, 20, 255), width=max(1, n // 40))
    d.ellipse([n * 0.26, n * 0.26, n * 0.74, n * 0.74], fill=(255, 255, 255, 255))
    d.ellipse([n * 0.32, n * 0.32, n * 0.68, n * 0.68], fill=(40, 110, 255, 255))
    return pin.resize((size, size), Image.LANCZOS)


def room_of(objects, x, z):
    """The room whose floor holds (x, z)."""
    for o, ((rx, _, rz), _) in objects:
        if re.fullmatch(r"room\d+", o["name"]) and abs(x - rx) <= 5 and abs(z - rz) <= 5:
            return o["name"]
    return None


if __name__ == "__main__":
    main()
