"""CutieFish, the yellow fish the player protects.

The swimming sheet faces left (the game mirrors it); frames 1-2 smile, 3-4 look dull and
worried, each pair swishing the tail. The jump sheet faces right: over nine frames the fish
leaps out of the water at the right, somersaults for joy at the top and dives back in at the left.
"""
import math

from . import kit
from .kit import INK, P, circle, ellipse, ink, set_rgb, smooth, stroke


def fish_body(ctx, swish, face, lw=1.8):
    """A fish centred on (0, 0), about 52 x 34, facing left."""
    # tail
    ctx.save()
    ctx.translate(15, 0)
    ctx.rotate(math.radians(swish))
    smooth(ctx, [(0, -2), (11, -13), (15, -12), (11, 0), (15, 12), (11, 13), (0, 2)], tension=0.35)
    ink(ctx, P["fish_fin"], lw)
    ctx.move_to(4, -1)
    ctx.line_to(11, -7)
    ctx.move_to(4, 1)
    ctx.line_to(11, 7)
    stroke(ctx, kit.mix(P["fish_fin"], INK, 0.4), 1.0)
    ctx.restore()
    # top fin
    smooth(ctx, [(-8, -11), (-2, -19), (8, -17), (12, -9)], tension=0.4)
    ink(ctx, P["fish_fin"], lw)
    # body
    smooth(ctx, [(-24, 1), (-18, -11), (-4, -14), (12, -9), (18, 0), (12, 9), (-4, 13), (-18, 10)], tension=0.5)
    ink(ctx, kit.rgrad(-8, -6, 2, 26, [(0, P["fish_hi"]), (1, P["fish"])]), lw)
    # stripes
    for x in (2, 8):
        ctx.move_to(x, -10)
        ctx.curve_to(x + 3, -4, x + 3, 4, x, 10)
        stroke(ctx, P["fish_fin"], 2.2, alpha=0.8)
    # belly fin
    smooth(ctx, [(-6, 10), (-1, 17), (5, 15), (3, 9)], tension=0.4)
    ink(ctx, P["fish_fin"], 1.4)
    kit.shine(ctx, -12, -7, 6, 2.5, -0.3, 0.6)
    # face
    ex, ey = -13, -3
    if face == "smile":
        kit.eye(ctx, ex, ey, 5.2, look=(-0.4, -0.1), lw=1.2, pupil_scale=0.55)
        ctx.move_to(-21, 4)
        ctx.curve_to(-19, 9, -14, 9, -12, 5)
        stroke(ctx, INK, 1.6)
        circle(ctx, -10, 5, 2.6)
        ctx.set_source_rgba(1, 0.4, 0.4, 0.5)
        ctx.fill()
    else:
        kit.eye(ctx, ex, ey, 5.2, look=(0.4, 0.5), lw=1.2, pupil_scale=0.5)
        kit.lid(ctx, ex, ey, 5.2, 0.45, P["fish"], angle=math.radians(12), lw=1.2)
        ctx.move_to(-21, 6)
        ctx.curve_to(-19, 4, -16, 4, -13, 6)
        stroke(ctx, INK, 1.5)


def draw_fish(ctx, w, h, i):
    face = "smile" if i < 2 else "dull"
    swish = [-12, 12][i % 2]
    ctx.save()
    ctx.translate(w * 0.47, h * 0.52)
    ctx.scale(1.02, 1.02)
    fish_body(ctx, swish, face)
    ctx.restore()


def _droplets(ctx, x, y, spread, k):
    for d in range(5):
        a = math.radians(-150 + d * 30)
        r = spread * (0.6 + 0.15 * ((d * 7 + k) % 3))
        cx, cy = x + math.cos(a) * r, y + math.sin(a) * r * 0.9
        smooth(ctx, [(cx, cy - 3.2), (cx + 2.2, cy + 0.8), (cx, cy + 2.6), (cx - 2.2, cy + 0.8)], tension=0.5)
        ink(ctx, P["foam"], 1.0)


def draw_jump(ctx, w, h, i):
    # The water line of the play field crosses this frame at about y 74.
    t = i / 8.0
    x = 88 - 66 * t                          # leaves the water at the right, lands at the left
    y = 82 - 52 * math.sin(math.pi * t)     # up and back down
    spin = -80 - 200 * t                    # nose up, over on its back, nose down: a back flip
    if i in (0, 8):
        _droplets(ctx, x + (4 if i == 0 else -4), 80, 14, i)
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(spin))
    ctx.scale(-0.95, 0.95)   # this sheet faces right
    fish_body(ctx, [-14, 8, 14][i % 3], "smile")
    ctx.restore()
    if i in (1, 7):
        _droplets(ctx, 90 if i == 1 else 22, 82, 10, i)
    if 3 <= i <= 5:
        # little sparkles of joy around the top of the leap
        for k, (sx, sy) in enumerate([(x - 22, y - 12), (x + 22, y - 6), (x, y - 28)]):
            kit.star_path(ctx, sx, sy, 4.5, 1.8, points=4, rot_deg=-90 + 20 * i)
            ink(ctx, P["gold_hi"], 0.9)


DRAW = {"fish_yellow_sprite.png": draw_fish, "fish-jumping-cropped-sprite.png": draw_jump}
