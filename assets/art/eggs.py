"""Eggs: the falling egg, its cracking and hatching, and the broken egg ("omlet")."""
import math
import random

from . import kit
from .kit import INK, P, circle, ellipse, ink, set_rgb, smooth, stroke

SHELL = kit.rgb("fdf8ec")
SPOT = kit.rgb("7cc6f2")


def _egg_outline(ctx, cx, cy, rx, ry):
    smooth(ctx, [(cx, cy - ry), (cx + rx * 0.8, cy - ry * 0.45), (cx + rx, cy + ry * 0.25),
                 (cx + rx * 0.6, cy + ry * 0.85), (cx, cy + ry), (cx - rx * 0.6, cy + ry * 0.85),
                 (cx - rx, cy + ry * 0.25), (cx - rx * 0.8, cy - ry * 0.45)], tension=0.6)


def _spots(ctx, cx, cy, rx, ry, seed=3):
    rnd = random.Random(seed)
    for _ in range(7):
        a = rnd.uniform(0, 2 * math.pi)
        r = rnd.uniform(0.1, 0.75)
        circle(ctx, cx + math.cos(a) * rx * r, cy + math.sin(a) * ry * r, rnd.uniform(1.0, 2.0))
        set_rgb(ctx, SPOT, 0.85)
        ctx.fill()


CRACK = [(-11, -1), (-7, -4), (-4, 1), (0, -4), (4, 1), (7, -3), (11, 0)]


def _baby_head(ctx, x, y, s, beak_open=False):
    circle(ctx, x, y, 6.5 * s)
    ink(ctx, P["yellow"], 1.4)
    kit.shine(ctx, x + 1.5 * s, y - 3 * s, 2.5 * s, 1.2 * s, -0.3, 0.6)
    kit.eye(ctx, x - 2 * s, y - 1 * s, 2.2 * s, look=(-0.4, 0), lw=0.8, pupil_scale=0.6)
    kit.eye(ctx, x + 2.4 * s, y - 1 * s, 2.0 * s, look=(-0.4, 0), lw=0.8, pupil_scale=0.6)
    ang = 25 if beak_open else 0
    from .birdparts import beak
    beak(ctx, x - 0.5 * s, y + 2.5 * s, 4 * s, 2.2 * s, ang, P["beak"], P["beak_dark"], lw=1.0)
    # a tuft on top
    smooth(ctx, [(x - 1, y - 6 * s), (x + 0.5, y - 10 * s), (x + 2, y - 6 * s)], tension=0.3)
    ink(ctx, P["yellow"], 1.0)


def draw_egg(ctx, w, h, i):
    cx, cy, rx, ry = w / 2, h / 2 + 4.5, 11, 14
    lw = 1.8
    wob = [0, 0, -8, 6, -4, 0, 0, 0, 0][i]
    ctx.save()
    ctx.translate(cx, cy + ry)
    ctx.rotate(math.radians(wob))
    ctx.translate(-cx, -cy - ry)
    if i <= 4:
        _egg_outline(ctx, cx, cy, rx, ry)
        ink(ctx, kit.rgrad(cx - 4, cy - 6, 1, 20, [(0, kit.WHITE), (1, SHELL)]), lw)
        _spots(ctx, cx, cy, rx, ry)
        kit.shine(ctx, cx - 5, cy - 8, 3, 5, 0.3, 0.7)
        if i >= 1:
            n = [0, 3, 5, 7, 7][i]
            pts = [(cx + x * 0.95, cy - 2 + y) for x, y in CRACK[:n]]
            if i == 1:
                pts = [(cx - 2 + x * 0.4, cy - 6 + y * 0.7) for x, y in CRACK[2:5]]
            kit.poly(ctx, pts, close=False)
            stroke(ctx, INK, 1.5 if i < 3 else 1.9)
        if i == 4:
            # the beak pokes through
            from .birdparts import beak
            beak(ctx, cx + 1, cy - 3, 5, 2.4, 0, P["beak"], P["beak_dark"], lw=1.0)
    else:
        # bottom half of the shell with a zigzag rim
        def bottom():
            ctx.move_to(cx - rx * 0.98, cy - 2)
            for x, y in CRACK:
                ctx.line_to(cx + x * 1.12, cy - 2 + y)
            ctx.line_to(cx + rx * 0.98, cy - 2)
            ctx.curve_to(cx + rx * 1.05, cy + ry * 0.6, cx + rx * 0.5, cy + ry, cx, cy + ry)
            ctx.curve_to(cx - rx * 0.5, cy + ry, cx - rx * 1.05, cy + ry * 0.6, cx - rx * 0.98, cy - 2)
            ctx.close_path()
        lift = {5: 3, 6: 8, 7: 10, 8: 0}[i]
        if i in (5, 6, 7, 8):
            by = {5: -1, 6: -6, 7: -8, 8: -4}[i]
            if i != 8:
                _baby_head(ctx, cx, cy + by, 0.9, beak_open=(i == 7))
            if i == 7:
                # tiny wings flapping out of the shell
                for sgn in (-1, 1):
                    smooth(ctx, [(cx + sgn * 6, cy - 4), (cx + sgn * 13, cy - 10), (cx + sgn * 11, cy - 2)], tension=0.4)
                    ink(ctx, P["yellow"], 1.2)
        bottom()
        ink(ctx, SHELL, lw)
        ctx.save()
        bottom()
        ctx.clip()
        _spots(ctx, cx, cy, rx, ry)
        ctx.restore()
        if i in (5, 6, 7):
            # the top of the shell, lifted and tipped
            ctx.save()
            ctx.translate(cx + lift * 0.4, cy - 6 - lift)
            ctx.rotate(math.radians(-10 - lift * 1.5))
            ctx.move_to(-rx * 0.95, 2)
            for x, y in CRACK:
                ctx.line_to(x * 1.05, 2 + y)
            ctx.line_to(rx * 0.95, 2)
            ctx.curve_to(rx * 0.9, -8, rx * 0.4, -12, 0, -12)
            ctx.curve_to(-rx * 0.4, -12, -rx * 0.9, -8, -rx * 0.95, 2)
            ctx.close_path()
            ink(ctx, SHELL, lw)
            ctx.restore()
        if i == 8:
            # the empty shell: two halves lying open
            ctx.save()
            ctx.translate(cx + 10, cy + 6)
            ctx.rotate(math.radians(60))
            ellipse(ctx, 0, 0, 7, 4)
            ink(ctx, SHELL, 1.5)
            ctx.restore()
    ctx.restore()


def draw_omlet(ctx, w, h):
    """78 x 56: a smashed egg: a splat of white, a runny yolk and shell shards."""
    cx, cy = w / 2, h / 2 + 2
    rnd = random.Random(11)
    pts = []
    n = 14
    for k in range(n):
        a = 2 * math.pi * k / n
        r = (1.0 if k % 2 == 0 else 0.7) * rnd.uniform(0.85, 1.05)
        pts.append((cx + math.cos(a) * 33 * r, cy + math.sin(a) * 22 * r))
    smooth(ctx, pts, tension=0.6)
    ink(ctx, kit.WHITE, 2.2)
    circle(ctx, cx + 2, cy, 11)
    ink(ctx, kit.rgrad(cx - 1, cy - 4, 1, 12, [(0, kit.rgb("ffe066")), (1, kit.rgb("ffa600"))]), 2.0)
    kit.shine(ctx, cx - 2, cy - 4, 4, 2, -0.4, 0.8)
    for (x, y, a) in [(-26, -14, 20), (24, -16, -30), (28, 12, 40), (-22, 15, -20)]:
        ctx.save()
        ctx.translate(cx + x, cy + y)
        ctx.rotate(math.radians(a))
        kit.poly(ctx, [(-6, 3), (-3, -3), (0, 1), (3, -4), (6, 3)])
        ink(ctx, SHELL, 1.5)
        ctx.restore()


DRAW = {"egg_sprite3.png": draw_egg, "omlet.png": draw_omlet}
