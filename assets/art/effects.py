"""Short effects: black feathers knocked off a killer's tail, and the water splash."""
import math

from . import kit
from .kit import INK, P, ink, smooth, stroke


def feather(ctx, x, y, angle_deg, length, colour, lw=1.3):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(angle_deg))
    smooth(ctx, [(0, -length / 2), (length * 0.22, -length * 0.15), (length * 0.12, length * 0.35),
                 (0, length / 2), (-length * 0.12, length * 0.3), (-length * 0.2, -length * 0.15)], tension=0.55)
    ink(ctx, colour, lw)
    ctx.move_to(0, -length / 2 + 1)
    ctx.line_to(0, length / 2 + 3)
    stroke(ctx, kit.rgb("8e8aa3"), 1.0)
    ctx.restore()


def draw_feathers(ctx, w, h, i):
    """30 x 60, anchored by the game at its bottom right: feathers tumbling down."""
    t = i / 3.0
    ys = [10 + 40 * t, 16 + 36 * t]
    feather(ctx, 12 + 6 * math.sin(t * 3), ys[0], -30 + 70 * t, 15, P["killer"])
    feather(ctx, 21 - 5 * math.sin(t * 3), ys[1] - 4, 40 - 80 * t, 11, P["killer_hi"])


def draw_splash(ctx, w, h, i):
    """64 x 36, anchored at its bottom centre on the water: a crown of water, then droplets."""
    cx, base = w / 2, h - 3
    water, hi = P["water_hi"], P["foam"]
    if i == 0:
        smooth(ctx, [(cx - 20, base), (cx - 14, base - 10), (cx - 8, base - 4), (cx - 3, base - 16),
                     (cx + 3, base - 5), (cx + 9, base - 13), (cx + 14, base - 4), (cx + 20, base)], tension=0.5)
        ink(ctx, water, 1.6)
    else:
        smooth(ctx, [(cx - 27, base), (cx - 19, base - 17), (cx - 11, base - 6), (cx - 4, base - 26),
                     (cx + 4, base - 8), (cx + 12, base - 22), (cx + 19, base - 6), (cx + 27, base)], tension=0.5)
        ink(ctx, water, 1.6)
        for (x, y, r) in [(-22, -25, 2.6), (-8, -31, 2.2), (9, -30, 2.5), (23, -23, 2.0), (0, -33, 1.6)]:
            kit.circle(ctx, cx + x, base + y, r)
            ink(ctx, hi, 1.0)
    smooth(ctx, [(cx - 10, base - 2), (cx - 5, base - 6), (cx + 5, base - 6), (cx + 10, base - 2)], close=False)
    stroke(ctx, hi, 1.4)
    _ = INK


DRAW = {"feathers_sprite_small4.png": draw_feathers, "splash_2.png": draw_splash}
