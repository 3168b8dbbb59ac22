"""Score board pieces: digits, the Score and High Score labels, stars, group numerals and the hyphen."""
import math

import cairo

from . import kit
from .kit import INK, P, ink, set_rgb, smooth, stroke

kit.require_font()


def gold_fill(y0, y1):
    return kit.vgrad(y0, y1, [(0, kit.rgb("fffbe0")), (0.45, kit.rgb("ffe45c")), (1, kit.rgb("ffb300"))])


# Numbers stand their digits one point less than a digit's width apart (16 for these 17-point
# pictures), so every digit fills its picture to the same ink width: a narrow 1 is drawn wider
# rather than left in the middle of its box, and "11" reads as eleven, not "1 1".
DIGIT_INK_W = 15.0   # outline included: 1 point between the outlines of neighbouring digits
DIGIT_LW = 3.0


def _digit(d):
    def draw(ctx, w, h):
        text = str(d)
        size = h * 1.02
        ctx.save()
        ctx.set_font_options(kit.font_options())
        ctx.select_font_face(kit.FONT_FACE, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(size)
        ext = ctx.text_extents(text)
        if ext.height + DIGIT_LW > h - 0.6:  # keep the tallest digits inside their picture
            size *= (h - 0.6 - DIGIT_LW) / ext.height
            ctx.set_font_size(size)
            ext = ctx.text_extents(text)
        stretch = (DIGIT_INK_W - DIGIT_LW) / ext.width
        cx, cy = w / 2, h / 2 + 0.3
        # the letter's path, widened about the picture's centre line; the outline is stroked
        # afterwards so its width stays the same
        ctx.translate(cx, 0)
        ctx.scale(stretch, 1)
        ctx.move_to(-ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing)
        ctx.text_path(text)
        ctx.restore()
        set_rgb(ctx, INK)
        ctx.set_line_width(DIGIT_LW)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
        top = cy - ext.height / 2
        ctx.set_source(gold_fill(top, top + ext.height))
        ctx.fill()
    return draw


def _label(text, lines=None):
    def draw(ctx, w, h):
        if lines is None:
            kit.outlined_text(ctx, text, w / 2, h / 2, h * 0.95, lw=3.0, shadow=False, max_w=w - 3, grad=white_fill)
        else:
            for k, line in enumerate(lines):
                kit.outlined_text(ctx, line, w / 2, h * (0.27 + 0.5 * k), h * 0.52, lw=2.6, shadow=False,
                                  max_w=w - 3, grad=white_fill)
    return draw


def white_fill(y0, y1):
    return kit.vgrad(y0, y1, [(0, kit.WHITE), (1, kit.rgb("d7ecff"))])


def star(ctx, w, h, bright):
    cx, cy = w / 2, h / 2 + 1.5
    fill = kit.vgrad(2, h, [(0, P["gold_hi"]), (0.5, P["gold"]), (1, P["gold_dark"])]) if bright else \
        kit.vgrad(2, h, [(0, P["dull_hi"]), (1, P["dull_dark"])])
    kit.star_path(ctx, cx, cy, 21, 10.5, round_r=0.18)
    ink(ctx, fill, 2.6)
    # inner bevel and a shine
    kit.star_path(ctx, cx, cy + 0.5, 13, 6.5, round_r=0.18)
    set_rgb(ctx, kit.WHITE, 0.35 if bright else 0.15)
    ctx.fill()
    kit.shine(ctx, cx - 6, cy - 7, 3.5, 1.8, -0.6, 0.85 if bright else 0.35)


def numeral(text):
    def draw(ctx, w, h):
        # Roman numerals as serifed bars, in the gold of the digits
        n = len(text)
        bw = 6.0
        gap = (w - n * bw) / (n + 1) if n > 1 else (w - bw) / 2
        for k in range(n):
            x = gap + k * (bw + gap) if n > 1 else gap
            kit.poly(ctx, [(x - 2.5, 1.5), (x + bw + 2.5, 1.5), (x + bw + 2.5, 5), (x + bw, 5), (x + bw, h - 5),
                           (x + bw + 2.5, h - 5), (x + bw + 2.5, h - 1.5), (x - 2.5, h - 1.5), (x - 2.5, h - 5),
                           (x, h - 5), (x, 5), (x - 2.5, 5)])
            ink(ctx, gold_fill(1.5, h - 1.5), 1.6)
    return draw


def draw_hyphen(ctx, w, h):
    kit.rounded_rect(ctx, 1.2, 1.2, w - 2.4, h - 2.4, 2.5)
    ink(ctx, gold_fill(1, h - 1), 1.6)


DRAW = {"level_numbers1/%d.png" % d: _digit(d) for d in range(10)}
DRAW.update({
    "text_score.png": _label("Score"),
    "text_high_score.png": _label(None, ["High", "Score"]),
    "star_bright_small3.png": lambda c, w, h: star(c, w, h, True),
    "star_dull_small5.png": lambda c, w, h: star(c, w, h, False),
    "group_num_i.png": numeral("I"),
    "group_num_ii.png": numeral("II"),
    "hyphen.png": draw_hyphen,
})
