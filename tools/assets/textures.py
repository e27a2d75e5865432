"""The assets' pictures, drawn by code: each maker takes a size and returns rows of (r, g, b) bytes
in sRGB. Soft, low-contrast patterns, so that a flat-shaded low-poly piece reads as plaster,
brick, wood or stone without looking busy. The noise is a fixed hash, so the same call draws the
same picture on every machine."""
import struct
import zlib


def png_bytes(size, rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    if len(rows) != size or any(len(r) != size for r in rows):
        raise ValueError("a texture must be size x size")
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data
                                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def _hash(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def _noise(x, y, cell, seed, size):
    """Value noise that tiles over `size`."""
    n = max(1, size // cell)
    gx, gy = x / cell, y / cell
    x0, y0 = int(gx), int(gy)
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    v = lambda i, j: _hash(i % n, j % n, seed)
    top = v(x0, y0) * (1 - fx) + v(x0 + 1, y0) * fx
    bot = v(x0, y0 + 1) * (1 - fx) + v(x0 + 1, y0 + 1) * fx
    return top * (1 - fy) + bot * fy


def _shade(color, k):
    return tuple(max(0, min(255, int(round(c * 255 * k)))) for c in color)


def _mix(a, b, t):
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(3))


def plaster(color, seed=1, strength=0.08):
    def draw(size):
        return [[_shade(color, 1 - strength + strength * 2 * (0.6 * _noise(x, y, 8, seed, size)
                                                            + 0.4 * _noise(x, y, 2, seed + 1, size)))
                 for x in range(size)] for y in range(size)]
    return draw


def brick(color, mortar=(0.85, 0.82, 0.76), rows=8, seed=2):
    """`rows` courses a repeat, each of two bricks, every other course shifted by half a brick."""
    def draw(size):
        h = size // rows
        out = []
        for y in range(size):
            course, yy = divmod(y, h)
            row = []
            for x in range(size):
                xs = (x + (size // 4 if course % 2 else 0)) % size
                brick_i, xx = divmod(xs, size // 2)
                if yy < 1 or xx < 1:
                    row.append(_shade(mortar, 0.95 + 0.05 * _hash(x, y, seed)))
                else:
                    k = 0.85 + 0.22 * _hash(brick_i, course, seed) + 0.06 * _noise(x, y, 2, seed, size)
                    row.append(_shade(color, k))
            out.append(row)
        return out
    return draw


def planks(color, count=4, seed=3, vertical=False):
    """Boards with grain along them: floors, doors, benches."""
    def draw(size):
        w = size // count
        out = []
        for y in range(size):
            row = []
            for x in range(size):
                a, b = (x, y) if vertical else (y, x)
                board, inner = divmod(a, w)
                grain = _noise(a * 4, b // 2, 4, seed + board, size * 4)
                k = 0.82 + 0.16 * _hash(board, 0, seed) + 0.12 * grain
                if inner == 0:
                    k *= 0.6
                row.append(_shade(color, k))
            out.append(row)
        return out
    return draw


def roof_tiles(color, rows=8, seed=4):
    """Overlapping rounded tiles: each row darker at its lower edge, where the next row overlaps."""
    def draw(size):
        h = size // rows
        wdt = size // 8
        out = []
        for y in range(size):
            r, yy = divmod(y, h)
            row = []
            for x in range(size):
                xs = (x + (wdt // 2 if r % 2 else 0)) % size
                t, xx = divmod(xs, wdt)
                d = abs(xx - wdt / 2) / (wdt / 2)
                edge = yy / h
                k = 0.78 + 0.3 * (1 - edge) - 0.18 * d * d + 0.08 * _hash(t, r, seed)
                row.append(_shade(color, k))
            out.append(row)
        return out
    return draw


def slabs(color, count=4, seed=5, joint=0.7):
    """Square paving slabs or floor tiles with darker joints."""
    def draw(size):
        w = size // count
        return [[_shade(color, (joint if (x % w == 0 or y % w == 0) else
                                0.9 + 0.12 * _hash(x // w, y // w, seed) + 0.05 * _noise(x, y, 4, seed, size)))
                 for x in range(size)] for y in range(size)]
    return draw


def checker(a, b, count=4):
    def draw(size):
        w = size // count
        return [[_shade(a if (x // w + y // w) % 2 else b, 0.97 + 0.03 * _hash(x, y, 9)) for x in range(size)]
                for y in range(size)]
    return draw


def cobbles(color, seed=6):
    """Rounded stones of the street, lit a little from above."""
    def draw(size):
        cell = size // 8
        out = []
        for y in range(size):
            row = []
            for x in range(size):
                cx, cy = x // cell, y // cell
                fx, fy = (x % cell) / cell - 0.5, (y % cell) / cell - 0.5
                d = (fx * fx + fy * fy) ** 0.5
                if d > 0.46:
                    row.append(_shade(color, 0.55))
                else:
                    k = 0.85 + 0.2 * _hash(cx, cy, seed) - 0.35 * fy * (d > 0.3) - 0.25 * d
                    row.append(_shade(color, k))
            out.append(row)
        return out
    return draw


def foliage(color, seed=7, cell=6):
    """Leaves and grass: blotches of light and dark."""
    def draw(size):
        return [[_shade(color, 0.7 + 0.45 * _noise(x, y, cell, seed, size) + 0.15 * _hash(x, y, seed))
                 for x in range(size)] for y in range(size)]
    return draw


def weave(color, seed=8):
    """Cloth: a fine cross weave."""
    def draw(size):
        return [[_shade(color, 0.88 + 0.08 * ((x + y) % 2) + 0.08 * _noise(x, y, 8, seed, size))
                 for x in range(size)] for y in range(size)]
    return draw


def stripes(a, b, count=8):
    def draw(size):
        w = max(1, size // count)
        return [[_shade(a if (x // w) % 2 else b, 1.0) for x in range(size)] for y in range(size)]
    return draw


def face(skin, eyes=(0.12, 0.1, 0.1), mouth=(0.55, 0.25, 0.22)):
    """The face shown until the game puts its own frame on the face material: two eyes and a
    smile on the skin colour, the picture's top the top of the head."""
    def draw(size):
        out = []
        for y in range(size):
            v = y / size  # 0 at the top of the picture
            row = []
            for x in range(size):
                u = x / size
                c = _shade(skin, 1.0)
                for ex in (0.32, 0.68):
                    if (u - ex) ** 2 + ((v - 0.42) * 0.8) ** 2 < 0.006:
                        c = _shade(eyes, 1.0)
                mu, mv = u - 0.5, v - 0.6
                r = (mu * mu + mv * mv) ** 0.5
                if 0.15 < r < 0.19 and mv > 0.07:
                    c = _shade(mouth, 1.0)
                for cx in (0.26, 0.74):
                    if (u - cx) ** 2 + (v - 0.62) ** 2 < 0.004:
                        c = tuple(int(a * 0.85 + b * 0.15) for a, b in zip(c, (230, 120, 120)))
                row.append(c)
            out.append(row)
        return out
    return draw


def panel(color, lights, seed=10):
    """A control face: the colour with rows of little lit squares (`lights`: list of colours)."""
    def draw(size):
        out = []
        cell = size // 8
        for y in range(size):
            row = []
            for x in range(size):
                cx, cy = x // cell, y // cell
                fx, fy = x % cell, y % cell
                if 2 <= fx < cell - 2 and 2 <= fy < cell - 2 and cy % 2 == 1:
                    c = lights[int(_hash(cx, cy, seed) * len(lights)) % len(lights)]
                    row.append(_shade(c, 1.0))
                else:
                    row.append(_shade(color, 0.95 + 0.05 * _hash(x, y, seed)))
            out.append(row)
        return out
    return draw


def notice(paper, ink, seed=50):
    """A notice seen from a few metres: a heading bar, then lines of writing too small to read
    (strokes of varying length), on paper."""
    def draw(size):
        out = []
        for y in range(size):
            row = []
            for x in range(size):
                c = _shade(paper, 0.97 + 0.03 * _hash(x, y, seed))
                line, yy = divmod(y, 6)
                margin = 6 <= x < size - 6
                if line == 1 and 2 <= yy < 5 and 10 <= x < size - 10:
                    c = _shade(ink, 1.0)
                elif line >= 3 and yy in (2, 3) and margin:
                    end = size - 6 - int(_hash(line, 0, seed) * size * 0.4)
                    word = (x + int(_hash(line, 1, seed) * 7)) % 9 < 7
                    if x < end and word:
                        c = _shade(ink, 1.25)
                row.append(c)
            out.append(row)
        return out
    return draw
