"""Scenery: the three backgrounds, the animated pond, the ground, the pole, the spare arrow
and the (nearly invisible) border line."""
import math
import random

from . import kit
from .bow import arrow
from .kit import INK, P, circle, ellipse, ink, set_rgb, smooth, stroke


def cloud(ctx, x, y, s, alpha=1.0):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(s, s)
    bumps = [(-22, 2, 12), (-8, -8, 16), (10, -6, 14), (24, 3, 11), (0, 6, 14)]
    for bx, by, r in bumps:
        circle(ctx, bx, by + 2.5, r)
    set_rgb(ctx, kit.rgb("9fcbe8"), 0.6 * alpha)
    ctx.fill()
    for bx, by, r in bumps:
        circle(ctx, bx, by, r)
    set_rgb(ctx, kit.WHITE, alpha)
    ctx.fill()
    ctx.restore()


def sky(ctx, w, y0, y1):
    ctx.rectangle(0, y0, w, y1 - y0)
    ctx.set_source(kit.vgrad(y0, y1, [(0, P["sky_top"]), (0.6, P["sky_mid"]), (1, P["sky_low"])]))
    ctx.fill()


def sun(ctx, x, y, r):
    ctx.save()
    ctx.translate(x, y)
    for k in range(12):
        ctx.rotate(math.pi / 6)
        kit.poly(ctx, [(r * 1.15, -r * 0.12), (r * 1.6, 0), (r * 1.15, r * 0.12)])
        set_rgb(ctx, kit.rgb("fff3a6"), 0.9)
        ctx.fill()
    circle(ctx, 0, 0, r * 1.25)
    ctx.set_source(kit.rgrad(0, 0, r * 0.8, r * 1.3, [(0, (1, 0.95, 0.6, 0.6)), (1, (1, 0.95, 0.6, 0.0))]))
    ctx.fill()
    circle(ctx, 0, 0, r)
    ink(ctx, kit.rgrad(-r * 0.3, -r * 0.3, 1, r, [(0, kit.rgb("fff7b0")), (1, kit.rgb("ffd23f"))]), 0)
    ctx.restore()


def hills(ctx, w, base, heights, colour, seed, dark=None, bumps=5):
    rnd = random.Random(seed)
    pts = [(-20, base + 60)]
    n = bumps * 2
    for k in range(n + 1):
        x = -20 + (w + 40) * k / n
        hgt = heights[k % len(heights)] * rnd.uniform(0.8, 1.1)
        pts.append((x, base - hgt))
    pts.append((w + 20, base + 60))
    smooth(ctx, pts, tension=0.55)
    ink(ctx, colour, 0)
    if dark:
        smooth(ctx, pts, tension=0.55)
        ctx.set_source(kit.vgrad(base - max(heights), base + 40, [(0, (0, 0, 0, 0)), (1, dark + (0.35,))]))
        ctx.fill()


def trees(ctx, w, base, seed, colour, count=14, size=10):
    rnd = random.Random(seed)
    for k in range(count):
        x = rnd.uniform(0, w)
        s = size * rnd.uniform(0.7, 1.2)
        circle(ctx, x, base - s, s)
        circle(ctx, x + s * 0.7, base - s * 0.6, s * 0.8)
        set_rgb(ctx, colour)
        ctx.fill()


def draw_game_bg(ctx, w, h):
    """512 x 453. The play field shows rows 101 to 404; the water line falls at row 358."""
    sky(ctx, w, 0, 380)
    sun(ctx, 150, 150, 26)   # clear of the score board at the top right
    for (x, y, s) in [(60, 205, 1.0), (250, 115, 0.8), (360, 200, 0.7), (470, 150, 0.9), (170, 215, 0.6), (30, 60, 0.9),
                      (300, 40, 1.0)]:
        cloud(ctx, x, y, s)
    hills(ctx, w, 330, [55, 35, 62, 28], kit.rgb("9ad3c3"), 1, bumps=4)
    hills(ctx, w, 348, [30, 18, 36, 22], kit.rgb("6cc18a"), 2, dark=kit.rgb("2f7a4f"), bumps=6)
    trees(ctx, w, 352, 5, kit.rgb("3f9f5a"), count=22, size=8)
    ctx.rectangle(0, 352, w, 8)
    set_rgb(ctx, kit.rgb("4fb36a"))
    ctx.fill()
    ctx.rectangle(0, 358, w, h - 358)
    ctx.set_source(kit.vgrad(358, h, [(0, P["water"]), (1, P["water_dark"])]))
    ctx.fill()


def draw_levels_bg(ctx, w, h):
    """512 x 344: a calmer sky for the selection screens, with a soft vignette behind the grid.
    Centred at y 140 and stretched 1.048 down, 344 rows reach from above the top bleed to y 320
    (342 would stop 0.8 points short and leave a black line at the bottom)."""
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(kit.vgrad(0, h, [(0, kit.rgb("3da5e8")), (0.7, kit.rgb("9fdcff")), (1, kit.rgb("c8f0ff"))]))
    ctx.fill()
    for (x, y, s) in [(60, 50, 0.9), (200, 30, 0.7), (330, 70, 0.8), (460, 40, 1.0), (120, 150, 0.6), (420, 160, 0.6)]:
        cloud(ctx, x, y, s, 0.85)
    hills(ctx, w, 300, [40, 25, 50, 20], kit.rgb("8fd0b5"), 7, bumps=4)
    hills(ctx, w, 322, [26, 16, 30, 18], kit.rgb("5cc93a"), 8, dark=kit.rgb("2f8a1f"), bumps=6)
    ctx.rectangle(0, 318, w, h - 318)
    set_rgb(ctx, kit.rgb("4cb02f"))
    ctx.fill()
    # rays of light from the top centre
    ctx.save()
    ctx.translate(w / 2, -40)
    for k in range(9):
        ctx.rotate(math.radians(20))
        kit.poly(ctx, [(0, 0), (420, -40), (420, 40)])
        set_rgb(ctx, kit.WHITE, 0.06)
        ctx.fill()
    ctx.restore()


def draw_splash_bg(ctx, w, h):
    """512 x 344: the title backdrop (the game shows it mirrored). Centred at y 180 and
    stretched 1.048, 344 rows reach the top of the screen (342 fall 0.8 points short)."""
    sky(ctx, w, 0, h)
    ctx.save()
    ctx.translate(120, 90)
    for k in range(12):
        ctx.rotate(math.radians(30))
        kit.poly(ctx, [(0, 0), (500, -60), (500, 60)])
        set_rgb(ctx, kit.WHITE, 0.09)
        ctx.fill()
    ctx.restore()
    sun(ctx, 120, 90, 30)
    for (x, y, s) in [(300, 60, 1.1), (450, 120, 0.8), (40, 190, 0.7), (230, 170, 0.6), (480, 30, 0.7)]:
        cloud(ctx, x, y, s)
    hills(ctx, w, 270, [50, 34, 58, 30], kit.rgb("9ad3c3"), 3, bumps=4)
    hills(ctx, w, 288, [28, 18, 34, 20], kit.rgb("6cc18a"), 4, dark=kit.rgb("2f7a4f"), bumps=6)
    trees(ctx, w, 292, 9, kit.rgb("3f9f5a"), count=20, size=8)
    ctx.rectangle(0, 290, w, h - 290)
    ctx.set_source(kit.vgrad(290, h, [(0, P["water"]), (1, P["water_dark"])]))
    ctx.fill()
    for k in range(7):
        x = 30 + k * 72
        ctx.move_to(x, 305 + (k % 2) * 14)
        ctx.line_to(x + 26, 305 + (k % 2) * 14)
        stroke(ctx, P["water_hi"], 2.0, alpha=0.8)


def draw_pond(ctx, w, h, i):
    """502 x 64, four frames that loop: the waves travel a quarter wavelength per frame."""
    wl = 36.0
    phase = i * wl / 4.0

    def surface(amp, off, y0):
        ctx.move_to(-2, h + 2)
        x = -2.0
        ctx.line_to(x, y0)
        while x <= w + 2:
            y = y0 + amp * math.sin(2 * math.pi * (x + phase + off) / wl)
            ctx.line_to(x, y)
            x += 2
        ctx.line_to(w + 2, h + 2)
        ctx.close_path()

    surface(2.2, 0, 6)
    ctx.set_source(kit.vgrad(2, h, [(0, P["water_hi"]), (0.25, P["water"]), (1, P["water_dark"])]))
    ctx.fill_preserve()
    set_rgb(ctx, INK)
    ctx.set_line_width(1.8)
    ctx.stroke()
    # a lighter band under the surface and wave crests of foam
    surface(2.2, 0, 9)
    set_rgb(ctx, P["water_hi"], 0.35)
    ctx.fill()
    for k in range(int(w / wl) + 2):
        x = k * wl - phase + wl * 0.15
        ctx.move_to(x, 5)
        ctx.curve_to(x + 4, 3, x + 8, 3, x + 12, 5)
        stroke(ctx, P["foam"], 1.6)
    rnd = random.Random(4)
    for k in range(26):
        x = rnd.uniform(0, w)
        y = rnd.uniform(18, h - 6)
        x = (x - phase * (0.5 + (k % 3) * 0.25)) % w
        ln = rnd.uniform(6, 16)
        ctx.move_to(x, y)
        ctx.line_to(x + ln, y)
        stroke(ctx, P["water_hi"], 1.4, alpha=0.6)
    for k in range(5):
        x = (k * 101 + i * 23) % w
        kit.star_path(ctx, x, 14 + (k * 7) % 20, 2.4, 0.8, points=4)
        set_rgb(ctx, kit.WHITE, 0.9 if (i + k) % 2 == 0 else 0.4)
        ctx.fill()


def draw_ground(ctx, w, h):
    """180 x 104: a grassy bank; its right end dips into the pond."""
    top = 16
    pts = [(0, top + 2), (40, top - 2), (100, top), (140, top + 4), (165, top + 18), (176, top + 44), (180, h), (0, h)]
    smooth(ctx, pts[:6] + [(178, h + 10), (-2, h + 10)], tension=0.45)
    ink(ctx, kit.vgrad(top, h, [(0, P["earth_hi"]), (1, P["earth_dark"])]), 2.2)
    rnd = random.Random(8)
    for k in range(9):
        x, y = rnd.uniform(12, 150), rnd.uniform(top + 26, h - 10)
        ellipse(ctx, x, y, rnd.uniform(4, 8), rnd.uniform(3, 5), rnd.uniform(-0.4, 0.4))
        ink(ctx, kit.mix(P["earth"], kit.rgb("b0a090"), 0.5), 1.3)
    # grass cap with tufts
    gpts = [(-2, top + 14), (-2, top), (40, top - 5), (100, top - 3), (140, top + 1), (160, top + 12), (170, top + 22),
            (150, top + 20), (120, top + 14), (60, top + 16)]
    smooth(ctx, gpts, tension=0.5)
    ink(ctx, kit.vgrad(top - 6, top + 20, [(0, P["grass_hi"]), (1, P["grass"])]), 2.0)
    for k in range(16):
        x = 4 + k * 10
        y = top - 3 + (2 if k > 12 else 0) + (k - 12) * 2.5 * (k > 12)
        kit.poly(ctx, [(x - 3, y + 3), (x, y - 5 - (k % 3) * 2), (x + 3, y + 3)])
        ink(ctx, P["grass"], 1.2)
    for k, x in enumerate((30, 90, 128)):
        for d in range(5):
            a = math.radians(-90 + (d - 2) * 30)
            circle(ctx, x + math.cos(a) * 3.2, top + 4 + math.sin(a) * 3.2, 2.2)
            ink(ctx, kit.WHITE if k != 1 else kit.rgb("ffb3c6"), 0.8)
        circle(ctx, x, top + 4, 1.6)
        set_rgb(ctx, P["gold"])
        ctx.fill()


def draw_pole(ctx, w, h):
    """46 x 54: the post the crossbow stands on."""
    cx = w / 2 + 6
    kit.rounded_rect(ctx, cx - 6, 8, 12, h - 8, 3)
    ink(ctx, kit.lgrad(cx - 6, 0, cx + 6, 0, [(0, P["wood_hi"]), (1, P["wood_dark"])]), 2.0)
    for y in (20, 34, 46):
        ctx.move_to(cx - 4, y)
        ctx.line_to(cx + 4, y + 2)
        stroke(ctx, P["wood_dark"], 1.0)
    # bracket and its braces
    kit.rounded_rect(ctx, cx - 14, 3, 28, 9, 3)
    ink(ctx, P["metal"], 2.0)
    ctx.move_to(cx - 10, 8)
    ctx.line_to(cx + 10, 8)
    stroke(ctx, P["metal_hi"], 1.2)
    circle(ctx, cx, 7.5, 3)
    ink(ctx, P["metal_dark"], 1.2)
    for sgn in (-1, 1):
        ctx.move_to(cx + sgn * 5, 22)
        ctx.line_to(cx + sgn * 12, 12)
        stroke(ctx, INK, 4.4)
        ctx.move_to(cx + sgn * 5, 22)
        ctx.line_to(cx + sgn * 12, 12)
        stroke(ctx, P["metal"], 2.0)


def draw_spare_arrow(ctx, w, h):
    """26 x 8: an arrow's feathered half; its right end is stuck in the ground."""
    arrow(ctx, 0.5, w - 0.3, h / 2, shaft=2.0, head=False, lw=1.0)


def draw_line(ctx, w, h):
    ctx.rectangle(0, 0, w, h)
    set_rgb(ctx, kit.WHITE)
    ctx.fill()


DRAW = {"bg_game_new.jpg": draw_game_bg, "bg_lvls.jpg": draw_levels_bg, "bg_splash.png": draw_splash_bg,
        "pond_sprite.png": draw_pond, "platform_small_even5.png": draw_ground, "bowBase.png": draw_pole,
        "arrow_half_1.png": draw_spare_arrow, "line2.png": draw_line}
