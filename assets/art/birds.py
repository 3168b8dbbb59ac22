"""The other birds: yellow pregnant birds (and, drawn smaller by the game, their babies),
red bombers and olive military birds. All face left and flap over their whole sheet."""
import math

from . import kit
from .birdparts import FLAP4, FLAP6, beak, cheek, tail, wing
from .kit import INK, P, circle, ellipse, ink, set_rgb, smooth, stroke


def draw_pregnant(ctx, w, h, i):
    """64 x 39: a plump yellow bird with a round belly and a rosy cheek."""
    pose = FLAP6[i]
    ctx.save()
    ctx.translate(w * 0.5, h * 0.56)
    ctx.scale(0.92, 0.92)
    lw = 1.7
    wing(ctx, 2, -5, pose + 12, 15, 11, P["yellow_dark"], lw=lw, feathers=3)
    tail(ctx, 15, -2, 30, 14, 6, P["yellow_dark"], lw=lw, n=3, tilt_deg=-18)
    # round body with a big belly
    smooth(ctx, [(-15, -9), (0, -12), (14, -7), (18, 2), (10, 13), (-6, 15), (-17, 6)], tension=0.55)
    ink(ctx, kit.rgrad(-4, -4, 2, 22, [(0, P["yellow_hi"]), (1, P["yellow"])]), lw)
    ellipse(ctx, -3, 7, 10, 6.5)
    set_rgb(ctx, kit.CREAM, 0.9)
    ctx.fill()
    # head
    hx, hy = -17, -6
    circle(ctx, hx, hy, 8.5)
    ink(ctx, P["yellow"], lw)
    smooth(ctx, [(hx + 1, hy - 8), (hx + 2, hy - 13), (hx + 5, hy - 8)], tension=0.3)
    ink(ctx, P["yellow"], 1.2)
    circle(ctx, hx, hy, 8.4)
    set_rgb(ctx, P["yellow"])
    ctx.fill()
    kit.shine(ctx, hx + 2, hy - 4.5, 3.5, 1.6, -0.3, 0.6)
    beak(ctx, hx - 6.5, hy + 2, 7, 4, 8 if i % 3 == 0 else 0, P["beak"], P["beak_dark"], lw=1.2)
    kit.eye(ctx, hx - 2.5, hy - 1.5, 3.2, look=(-0.5, 0.1), lw=1.0, pupil_scale=0.58)
    cheek(ctx, hx + 1.5, hy + 3.5, 2.2, 0.55)
    wing(ctx, 3, -5, pose, 16, 11, P["yellow"], hi=P["yellow_hi"], lw=lw, feathers=3)
    ctx.restore()


def _bomber_body(ctx, pose, lw):
    wing(ctx, 1, -4, pose + 12, 15, 10, P["red_dark"], lw=lw, feathers=3)
    tail(ctx, 14, -1, 34, 13, 6, P["red_dark"], lw=lw, n=3, tilt_deg=-10)
    smooth(ctx, [(-15, -7), (0, -10), (14, -5), (17, 2), (8, 9), (-8, 9), (-16, 3)], tension=0.55)
    ink(ctx, kit.rgrad(-4, -5, 2, 20, [(0, P["red_hi"]), (1, P["red"])]), lw)
    # harness strap for the bomb
    ctx.move_to(-4, -9)
    ctx.curve_to(-6, -1, -6, 4, -3, 9)
    stroke(ctx, INK, 3.6)
    ctx.move_to(-4, -9)
    ctx.curve_to(-6, -1, -6, 4, -3, 9)
    stroke(ctx, P["wood_hi"], 1.8)
    hx, hy = -15, -5
    circle(ctx, hx, hy, 8)
    ink(ctx, P["red"], lw)
    beak(ctx, hx - 6, hy + 2.2, 8, 4, 0, P["beak"], P["beak_dark"], lw=1.2)
    # flying goggles
    ctx.move_to(hx + 7.5, hy - 3)
    ctx.line_to(hx - 1, hy - 3.5)
    stroke(ctx, INK, 2.4)
    circle(ctx, hx - 3, hy - 2.5, 3.6)
    ink(ctx, kit.rgb("bfe9ff"), 1.3)
    circle(ctx, hx - 3.6, hy - 2.4, 1.4)
    set_rgb(ctx, INK)
    ctx.fill()
    kit.shine(ctx, hx - 2.0, hy - 4.0, 1.2, 0.7, 0, 0.9)
    kit.brow(ctx, hx - 7, hy - 7.2, hx, hy - 6.2, 1.8)
    wing(ctx, 2, -4, pose, 16, 10, P["red"], hi=P["red_hi"], lw=lw, feathers=3)


def draw_bomber(ctx, w, h, i):
    """60 x 36: a red bird in flying goggles with a harness for its bomb."""
    ctx.save()
    ctx.translate(w * 0.5, h * 0.56)
    ctx.scale(0.95, 0.95)
    _bomber_body(ctx, FLAP4[i], 1.7)
    ctx.restore()


def draw_military(ctx, w, h, i):
    """63 x 26: a stocky olive bird in a big helmet, streaking along.

    It flies small and fast, so it fills its frame: a full-height camouflaged body with a
    heavy outline, a large head under a dark helmet with a bold gold star, a stern eye and
    a wing that swings through a wide stroke, all of which still read at play size against
    the sky and the hills."""
    pose = [-20, 10, 45, 80, 45, 10][i]
    ctx.save()
    ctx.translate(w * 0.5, h * 0.55)
    lw = 1.9
    # far wing, darker, behind everything
    ctx.save()
    ctx.scale(1.0, 0.6)
    wing(ctx, 4, -6, pose + 50, 17, 11, P["olive_dark"], lw=lw, feathers=3)
    ctx.restore()
    tail(ctx, 16, -0.5, 34, 13, 6, P["olive_dark"], lw=lw, n=3, tilt_deg=-6)
    body = [(-16, -7.5), (-4, -9), (10, -7.5), (19, -3), (19, 3), (8, 8), (-8, 8.5), (-16, 5)]
    smooth(ctx, body, tension=0.5)
    ink(ctx, kit.rgrad(-6, -5, 2, 24, [(0, P["olive_hi"]), (1, P["olive"])]), lw)
    # camouflage blotches, kept inside the body
    ctx.save()
    smooth(ctx, body, tension=0.5)
    ctx.clip()
    for cx, cy, rx, ry, a in ((-6, -5, 5, 2.6, 0.3), (6, -2, 4.5, 2.4, -0.4), (13, 3, 4, 2.2, 0.5),
                              (-2, 3.5, 3.5, 2.0, -0.2)):
        ellipse(ctx, cx, cy, rx, ry, a)
        set_rgb(ctx, P["olive_dark"], 0.75)
        ctx.fill()
    ctx.restore()
    # pale belly band so the body's lower edge stands out against the hills
    ctx.move_to(-12, 5.5)
    ctx.curve_to(-4, 8.5, 8, 8, 17, 3)
    stroke(ctx, P["khaki"], 2.6)
    hx, hy = -17.5, -2.5
    beak(ctx, hx - 6.5, hy + 2.5, 6.5, 4.2, 0, P["beak"], P["beak_dark"], lw=1.4)
    circle(ctx, hx, hy, 8)
    ink(ctx, P["olive"], lw)
    # the helmet: a dark dome over the head with a brim and a big star
    ctx.new_sub_path()
    ctx.arc(hx + 0.5, hy - 0.5, 9, math.radians(180), math.radians(360))
    ctx.close_path()
    ink(ctx, P["olive_dark"], 1.8)
    ctx.move_to(hx - 10, hy - 0.3)
    ctx.line_to(hx + 10.5, hy - 0.3)
    stroke(ctx, INK, 2.4)
    kit.star_path(ctx, hx + 0.5, hy - 5, 3.8, 1.6)
    ink(ctx, P["gold"], 0.9)
    kit.eye(ctx, hx - 3, hy + 2.5, 3.0, look=(-0.8, 0), lw=1.1, pupil_scale=0.62)
    kit.brow(ctx, hx - 6.5, hy + 0.2, hx + 0.5, hy + 1.0, 2.0)
    # near wing, bright, over the body
    ctx.save()
    ctx.scale(1.0, 0.6)
    wing(ctx, 5, -7, pose + 40, 18, 12, P["olive_hi"], hi=kit.rgb("c5e88a"), lw=lw, feathers=3)
    ctx.restore()
    # speed lines behind
    for k, y in enumerate((-6, 0, 6)):
        ctx.move_to(25 + k, y)
        ctx.line_to(29 + k + (i % 2) * 2, y)
        stroke(ctx, kit.WHITE, 1.4, alpha=0.85)
    ctx.restore()


DRAW = {"eggDropper_sprite.png": draw_pregnant, "sprite_bomber.png": draw_bomber,
        "militarybird_new_Sprite2.png": draw_military}
