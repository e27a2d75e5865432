#!/usr/bin/env python3
"""Cuts a picture out of a screenshot of the game's window: the middle of it, of the shape of
WIDTHxHEIGHT, scaled to that size and kept to a palette of 128 colours (the town is drawn in
flat colours: the file stays a few tens of KB).
  frame.py SHOT.png WIDTHxHEIGHT OUT.png"""
import sys

from PIL import Image

shot, size, out = sys.argv[1], sys.argv[2], sys.argv[3]
w, h = (int(v) for v in size.split("x"))
img = Image.open(shot).convert("RGB")
sw, sh = img.size
if sw / sh > w / h:  # wider than the picture: the sides go
    cw, ch = round(sh * w / h), sh
else:
    cw, ch = sw, round(sw * h / w)
left, top = (sw - cw) // 2, (sh - ch) // 2
img = img.crop((left, top, left + cw, top + ch)).resize((w, h), Image.LANCZOS)
img.quantize(colors=128, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(out, optimize=True)
