"""The bomb the red bombers carry, and its blast."""
import math
import random

from . import kit
from .kit import INK, P, circle, ellipse, ink, set_rgb, smooth, stroke


def draw_bomb(ctx, w, h, i):
    """42 x 52: a round black bomb, fuse lit; the spark flickers between the two frames."""
    cx, cy, r = w / 2, h - 21, 17
    circle(ctx, cx, cy, r)
    ink(ctx, kit.rgrad(cx - 5, cy - 6, 1, r + 3, [(0, kit.rgb("5a5870")), (1, kit.rgb("1d1b2a"))]), 2.0)
    kit.shine(ctx, cx - 7, cy - 7, 5, 3, -0.7, 0.55)
    # a red band so it reads as danger
    ctx.save()
    circle(ctx, cx, cy, r - 1)
    ctx.clip()
    ctx.rectangle(cx - r, cy + 2, 2 * r, 5)
    set_rgb(ctx, P["btn_red"])
    ctx.fill()
    ctx.restore()
    # metal cap
    kit.rounded_rect(ctx, cx - 6, cy - r - 5, 12, 7, 2)
    ink(ctx, P["metal"], 1.6)
    # curly fuse
    ctx.move_to(cx, cy - r - 5)
    ctx.curve_to(cx + 1, cy - r - 10, cx + 8, cy - r - 8, cx + 8, cy - r - 13)
    stroke(ctx, INK, 3.2)
    ctx.move_to(cx, cy - r - 5)
    ctx.curve_to(cx + 1, cy - r - 10, cx + 8, cy - r - 8, cx + 8, cy - r - 13)
    stroke(ctx, P["wood_hi"], 1.5)
    sx, sy = cx + 8, cy - r - 14
    big = 7.5 if i == 0 else 5.5
    kit.star_path(ctx, sx, sy, big, big * 0.45, points=8 if i == 0 else 6, rot_deg=-90 + 20 * i)
    ink(ctx, P["gold"], 1.0)
    kit.star_path(ctx, sx, sy, big * 0.5, big * 0.2, points=6, rot_deg=-60 + 30 * i)
    set_rgb(ctx, kit.WHITE)
    ctx.fill()


def _puff(ctx, cx, cy, r, colour, lw, seed, n=9, alpha=1.0):
    rnd = random.Random(seed)
    pts = []
    for k in range(n * 2):
        a = math.pi * k / n
        rr = r * (1.0 if k % 2 == 0 else 0.78) * rnd.uniform(0.9, 1.1)
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    smooth(ctx, pts, tension=0.7)
    if alpha < 1:
        set_rgb(ctx, colour, alpha)
        ctx.fill_preserve()
        set_rgb(ctx, INK, alpha)
        ctx.set_line_width(lw)
        ctx.stroke()
    else:
        ink(ctx, colour, lw)


def draw_blast(ctx, w, h, i):
    """A 128-point frame: spark, fireball, full blast, smoke."""
    cx, cy = w / 2, h / 2
    if i == 0:
        kit.star_path(ctx, cx, cy, 22, 9, points=8)
        ink(ctx, P["gold"], 2.5)
        circle(ctx, cx, cy, 7)
        set_rgb(ctx, kit.WHITE)
        ctx.fill()
        return
    if i == 1:
        kit.star_path(ctx, cx, cy, 56, 30, points=12, rot_deg=-80)
        ink(ctx, kit.rgb("ff5a1f"), 3.0)
        _puff(ctx, cx, cy, 36, P["gold"], 2.5, 1)
        _puff(ctx, cx, cy, 20, kit.rgb("fff7c2"), 0, 2)
        return
    if i == 2:
        for k in range(8):
            a = 2 * math.pi * k / 8 + 0.3
            _puff(ctx, cx + math.cos(a) * 40, cy + math.sin(a) * 40, 16, kit.rgb("8a8496"), 2.5, 10 + k)
        kit.star_path(ctx, cx, cy, 60, 38, points=14, rot_deg=-70)
        ink(ctx, kit.rgb("ff3d1f"), 3.0)
        _puff(ctx, cx, cy, 42, kit.rgb("ff9a1f"), 2.5, 3)
        _puff(ctx, cx, cy, 26, P["gold"], 0, 4)
        # flying debris
        for k in range(6):
            a = 2 * math.pi * k / 6
            ctx.save()
            ctx.translate(cx + math.cos(a) * 58, cy + math.sin(a) * 58)
            ctx.rotate(a)
            kit.poly(ctx, [(-4, -2), (4, -3), (3, 3), (-3, 2)])
            ink(ctx, INK_DEBRIS, 1.2)
            ctx.restore()
        return
    for k in range(9):
        a = 2 * math.pi * k / 9
        _puff(ctx, cx + math.cos(a) * 42, cy + math.sin(a) * 42, 18, kit.rgb("b3adbf"), 2.0, 20 + k, alpha=0.8)
    _puff(ctx, cx, cy, 34, kit.rgb("d6d1de"), 2.0, 30, alpha=0.8)
    _puff(ctx, cx, cy, 16, kit.rgb("ffb347"), 0, 31, alpha=0.9)


INK_DEBRIS = kit.rgb("4a4455")

DRAW = {"bombSpriteNew.png": draw_bomb, "bomb-blast5.png": draw_blast}
