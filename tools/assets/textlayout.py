"""The game's bitmap-text layout, reproduced for the review pictures and the glyph checks.

place(text, size_of) returns, for each glyph drawn, (glyph file, x, y) of its top-left corner in
points before the text block's own scale, following the game's rules: a space advances 16, a
glyph advances its width - 2, kerning adds the glyph's own amount and the previous glyph's amount,
capitals sit 2 higher, and a line break goes down by the last glyph's height - 4.
"""
OWN = {"g": -7, "d": -2, "t": -2}
NEXT = {"T": -21, "F": -5, "W": -11, "Y": -3, "f": -7, "i": 2, "k": -2, "r": -2, "t": -3, "v": -4}
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))
from art.glyph_names import glyph_file, is_capital  # noqa: E402,F401

OWN = {"g": -7, "d": -2, "t": -2}
NEXT = {"T": -21, "F": -5, "W": -11, "Y": -3, "f": -7, "i": 2, "k": -2, "r": -2, "t": -3, "v": -4}


def place(text, size_of):
    out = []
    pen, line_y, last_h, prev = 0, 30, 0, None
    for ch in text + "\n":
        if ch == "\n":
            pen = 0
            line_y += last_h - 4
            continue
        if ch == " ":
            pen += 16
            continue
        f = glyph_file(ch)
        size = size_of(f) or size_of("MyFont/err.png")
        if size is None:
            pen += 30
            continue
        pen += OWN.get(ch, 0) + (NEXT.get(prev, 0) if prev else 0)
        y = line_y - 2 if is_capital(ch) else line_y
        out.append((f, 100 + pen, y))
        pen += size[0] - 2
        last_h = size[1]
        prev = ch
    return out
