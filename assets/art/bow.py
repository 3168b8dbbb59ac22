"""The crossbow: its bow (begin, pull, launch, broken), its handle, the arrow, the aiming line."""
import math

from . import kit
from .kit import INK, P, circle, ink, set_rgb, smooth, stroke

PIVOT = (33.0, 35.0)   # the bow turns about this point, 9 inside its right edge


def _limb(ctx, tip_top, belly, tip_bottom, lw_wood=5.5):
    ctx.move_to(*tip_top)
    ctx.curve_to(belly[0] - 2, tip_top[1] + 8, belly[0], belly[1] - 16, belly[0], belly[1])
    ctx.curve_to(belly[0], belly[1] + 16, belly[0] - 2, tip_bottom[1] - 8, *tip_bottom)
    stroke(ctx, INK, lw_wood + 3.2)
    ctx.move_to(*tip_top)
    ctx.curve_to(belly[0] - 2, tip_top[1] + 8, belly[0], belly[1] - 16, belly[0], belly[1])
    ctx.curve_to(belly[0], belly[1] + 16, belly[0] - 2, tip_bottom[1] - 8, *tip_bottom)
    stroke(ctx, P["wood"], lw_wood)
    ctx.move_to(tip_top[0] + 1, tip_top[1] + 3)
    ctx.curve_to(belly[0] - 3, tip_top[1] + 10, belly[0] - 1.5, belly[1] - 14, belly[0] - 1.5, belly[1] - 4)
    stroke(ctx, P["wood_hi"], 1.6)


def _tips(ctx, pts):
    for (x, y) in pts:
        circle(ctx, x, y, 2.6)
        ink(ctx, P["metal"], 1.2)


def _riser(ctx):
    kit.rounded_rect(ctx, 27, 27, 12, 16, 3)
    ink(ctx, P["metal"], 1.6)
    ctx.move_to(29, 31)
    ctx.line_to(37, 31)
    stroke(ctx, P["metal_hi"], 1.2)


def draw_bow(ctx, w, h, i):
    """42 x 70, shooting to the right."""
    cy = PIVOT[1]
    if i == 0:      # begin: string at rest
        top, bot, belly = (14, 5), (14, 65), (35, cy)
        _limb(ctx, top, belly, bot)
        ctx.move_to(*top)
        ctx.line_to(*bot)
        stroke(ctx, kit.CREAM, 1.6)
        _tips(ctx, [top, bot])
    elif i == 1:    # pull: limbs bent hard, string drawn back
        top, bot, belly = (20, 6), (20, 64), (36, cy)
        _limb(ctx, top, belly, bot)
        ctx.move_to(*top)
        ctx.line_to(3, cy)
        ctx.line_to(*bot)
        stroke(ctx, kit.CREAM, 1.8)
        circle(ctx, 3.5, cy, 2)
        ink(ctx, P["metal_dark"], 0.8)
        _tips(ctx, [top, bot])
    elif i == 2:    # launch: the string snaps forward and hums
        top, bot, belly = (11, 4), (11, 66), (34, cy)
        _limb(ctx, top, belly, bot)
        ctx.move_to(*top)
        ctx.curve_to(16, 20, 16, 50, bot[0], bot[1])
        stroke(ctx, kit.CREAM, 1.6)
        for k, dx in enumerate((-4, -8)):
            ctx.move_to(top[0] + dx + 2, 14)
            ctx.curve_to(14 + dx, 26, 14 + dx, 44, top[0] + dx + 2, 56)
            stroke(ctx, kit.WHITE, 1.0, alpha=0.7 - 0.25 * k)
        _tips(ctx, [top, bot])
    else:           # broken: the upper limb snapped, string hanging loose
        top_break, bot, belly = (28, 16), (14, 65), (35, cy)
        ctx.move_to(35, cy)
        ctx.curve_to(35, cy + 16, 33, bot[1] - 8, *bot)
        stroke(ctx, INK, 8.7)
        ctx.move_to(35, cy)
        ctx.curve_to(35, cy + 16, 33, bot[1] - 8, *bot)
        stroke(ctx, P["wood"], 5.5)
        ctx.move_to(35, cy)
        ctx.curve_to(35.5, cy - 8, 33, 22, *top_break)
        stroke(ctx, INK, 8.7)
        ctx.move_to(35, cy)
        ctx.curve_to(35.5, cy - 8, 33, 22, *top_break)
        stroke(ctx, P["wood"], 5.5)
        kit.poly(ctx, [(24, 13), (27, 17), (25, 18), (30, 20), (31, 15)])
        ink(ctx, P["wood_hi"], 1.2)
        ctx.move_to(*bot)
        ctx.curve_to(8, 50, 12, 40, 6, 30)
        stroke(ctx, kit.CREAM, 1.5)
        _tips(ctx, [bot])
        for (x, y) in [(20, 10), (16, 20), (24, 6)]:
            kit.star_path(ctx, x, y, 3, 1.2, points=4)
            set_rgb(ctx, P["gold"])
            ctx.fill()
    _riser(ctx)


def draw_handle(ctx, w, h, i):
    """64 x 10: the wooden stock; the second frame is snapped in two."""
    def stock(x0, x1, cut_left=False, cut_right=False):
        pts = [(x0, 2.5), (x1, 3.2), (x1, 6.8), (x0, 7.5)]
        if x0 < 4:
            pts = [(1.5, 1.5), (10, 2.5), (x1, 3.2), (x1, 6.8), (10, 7.5), (1.5, 8.5)]
        kit.poly(ctx, pts)
        ink(ctx, kit.lgrad(0, 2, 0, 8, [(0, P["wood_hi"]), (1, P["wood"])]), 1.5)
    if i == 0:
        stock(1.5, 62.5)
        ctx.move_to(6, 4.2)
        ctx.line_to(58, 4.2)
        stroke(ctx, P["wood_hi"], 0.9)
        kit.rounded_rect(ctx, 50, 2.2, 12, 5.6, 1.5)
        ink(ctx, P["metal"], 1.2)
    else:
        ctx.save()
        ctx.translate(0, 0.8)
        ctx.rotate(math.radians(3))
        kit.poly(ctx, [(1.5, 1.5), (10, 2.5), (28, 3.2), (31, 4.5), (27, 5.5), (30, 6.8), (10, 7.5), (1.5, 8.5)])
        ink(ctx, P["wood"], 1.5)
        ctx.restore()
        ctx.save()
        ctx.translate(0, 0.4)
        ctx.rotate(math.radians(-1.5))
        kit.poly(ctx, [(36, 3.2), (62.5, 3.6), (62.5, 7.2), (35, 6.8), (38, 5.4), (34, 4.5)])
        ink(ctx, P["wood"], 1.5)
        kit.rounded_rect(ctx, 50, 2.6, 12, 5.2, 1.5)
        ink(ctx, P["metal"], 1.2)
        ctx.restore()


def arrow(ctx, x0, x1, cy, shaft=2.2, head=True, fletch=True, lw=1.3):
    """An arrow from x0 (feathers) to x1 (point) along y = cy."""
    if fletch:
        for sgn in (-1, 1):
            kit.poly(ctx, [(x0, cy + sgn * 1), (x0 + 4, cy + sgn * 6.5), (x0 + 15, cy + sgn * 6.5), (x0 + 12, cy + sgn * 1)])
            ink(ctx, P["btn_red"] if sgn < 0 else P["gold"], lw)
    end = x1 - 12 if head else x1
    kit.rounded_rect(ctx, x0 + 1, cy - shaft / 2, end - x0, shaft, shaft / 2)
    ink(ctx, P["wood_hi"], lw)
    if head:
        kit.poly(ctx, [(x1 - 14, cy - 5), (x1, cy), (x1 - 14, cy + 5), (x1 - 11, cy)])
        ink(ctx, kit.lgrad(0, cy - 5, 0, cy + 5, [(0, P["metal_hi"]), (1, P["metal"])]), lw)


def draw_arrow(ctx, w, h):
    arrow(ctx, 2, 78.5, h / 2, shaft=3.0, lw=1.4)


def draw_aim(ctx, w, h):
    """64 x 8: a dotted guide line that fades out, with a chevron at its end."""
    for k in range(6):
        x = 3 + k * 9.5
        kit.rounded_rect(ctx, x, 2.5, 5.5, 3, 1.5)
        set_rgb(ctx, INK, 0.55)
        ctx.fill_preserve()
        set_rgb(ctx, kit.WHITE, 1.0 - k * 0.1)
        ctx.set_line_width(0)
        ctx.fill()
    ctx.move_to(57, 1)
    ctx.line_to(62.5, 4)
    ctx.line_to(57, 7)
    stroke(ctx, INK, 3.0)
    ctx.move_to(57, 1)
    ctx.line_to(62.5, 4)
    ctx.line_to(57, 7)
    stroke(ctx, kit.WHITE, 1.4)


def draw_touch_pad(ctx, w, h):
    ctx.rectangle(0, 0, w, h)
    set_rgb(ctx, kit.WHITE)
    ctx.fill()


def draw_broken_piece(ctx, w, h):
    """16 x 32: the snapped-off tip of the bow."""
    ctx.move_to(11, 30)
    ctx.curve_to(12, 20, 9, 10, 4, 3)
    stroke(ctx, INK, 8)
    ctx.move_to(11, 30)
    ctx.curve_to(12, 20, 9, 10, 4, 3)
    stroke(ctx, P["wood"], 5)
    kit.poly(ctx, [(8, 28), (10, 31), (12, 28.5), (14, 31), (14, 27)])
    ink(ctx, P["wood_hi"], 1.0)
    circle(ctx, 4, 3.5, 2.4)
    ink(ctx, P["metal"], 1.0)


DRAW = {"bow_sprite2small.png": draw_bow, "crossbow-handle-sprite.png": draw_handle,
        "arrow51.png": draw_arrow, "arrowAngle.png": draw_aim, "bowTouchBg2.png": draw_touch_pad,
        "bow_broken_small.png": draw_broken_piece}
