#!/usr/bin/env python3
"""Draws the game's icon as SVG: seven pieces round a small house at dusk, the seventh lifted
out as if just found. The build turns it into the 64, 128 and 256 px pictures of the desktop's
icon theme (packaging/CMakeLists.txt) and the web app's icons (tools/make_web_app.py).

With --maskable the dusk fills the whole square and the drawing shrinks into its middle, for the
phones that cut a web app's icon to a circle or a rounded square of their own: all that matters
lies inside the circle of 80 % of the width that they all keep.

Usage: make_icon.py [--maskable] OUT.svg
"""
import math
import sys

SIZE = 256  # the drawing's own units; the pictures are scaled from it
CENTRE = SIZE / 2
# The seven pieces, one colour each, going round from the top.
PIECE_COLOURS = ["#f2b134", "#e8743b", "#d64550", "#a34a8c", "#4a7fc1", "#3fa39b", "#8cbf4a"]
OUTER, INNER = 104, 46  # radii of the ring the pieces make
GAP_DEGREES = 4  # the space between two pieces
LIFTED = 6  # the piece drawn out of the ring
LIFT = 12  # how far it is lifted, outwards


def point(radius, degrees, shift=(0.0, 0.0)):
    a = math.radians(degrees - 90)
    return CENTRE + shift[0] + radius * math.cos(a), CENTRE + shift[1] + radius * math.sin(a)


def piece(index):
    """One ring piece: an outline of straight steps along its two arcs."""
    span = 360 / len(PIECE_COLOURS)
    start = index * span + GAP_DEGREES / 2
    end = (index + 1) * span - GAP_DEGREES / 2
    middle = math.radians((start + end) / 2 - 90)
    shift = (LIFT * math.cos(middle), LIFT * math.sin(middle)) if index == LIFTED else (0.0, 0.0)
    steps = 12
    outer = [point(OUTER, start + (end - start) * i / steps, shift) for i in range(steps + 1)]
    inner = [point(INNER, end - (end - start) * i / steps, shift) for i in range(steps + 1)]
    path = " ".join(f"{x:.2f},{y:.2f}" for x, y in outer + inner)
    return f'  <polygon points="{path}" fill="{PIECE_COLOURS[index]}" stroke="#1b2440" stroke-width="3"/>'


def house():
    """A small house in the ring's middle: walls, roof and a lit door."""
    c = CENTRE
    return "\n".join([
        f'  <circle cx="{c}" cy="{c}" r="{INNER - 8}" fill="#1b2440"/>',
        f'  <rect x="{c - 18}" y="{c - 4}" width="36" height="26" fill="#e9e4d4"/>',
        f'  <polygon points="{c - 25},{c - 2} {c},{c - 26} {c + 25},{c - 2}" fill="#d64550"/>',
        f'  <rect x="{c - 6}" y="{c + 6}" width="12" height="16" fill="#f2b134"/>',
    ])


# The maskable icon's drawing is scaled into the safe circle: the pieces' ring (radius OUTER,
# LIFT more for the lifted one) within 40 % of the width.
MASKABLE_SCALE = 0.4 * SIZE / (OUTER + LIFT + 4)


def icon(maskable=False):
    if maskable:
        back = f'  <rect x="0" y="0" width="{SIZE}" height="{SIZE}" fill="url(#dusk)"/>'
        s = MASKABLE_SCALE
        open_group = f'  <g transform="translate({CENTRE * (1 - s):.2f} {CENTRE * (1 - s):.2f}) scale({s:.4f})">'
        close_group = "  </g>"
    else:
        back = f'  <rect x="4" y="4" width="{SIZE - 8}" height="{SIZE - 8}" rx="44" fill="url(#dusk)"/>'
        open_group = close_group = None
    return "\n".join(line for line in [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">',
        "  <defs>",
        '    <linearGradient id="dusk" x1="0" y1="0" x2="0" y2="1">',
        '      <stop offset="0" stop-color="#2b3a6b"/>',
        '      <stop offset="1" stop-color="#16203d"/>',
        "    </linearGradient>",
        "  </defs>",
        back,
        open_group,
        *[piece(i) for i in range(len(PIECE_COLOURS))],
        house(),
        close_group,
        "</svg>",
        "",
    ] if line is not None)


def main():
    args = sys.argv[1:]
    maskable = args[:1] == ["--maskable"]
    if maskable:
        args = args[1:]
    if len(args) != 1:
        sys.exit(__doc__)
    with open(args[0], "w", encoding="utf-8") as f:
        f.write(icon(maskable))


if __name__ == "__main__":
    main()
