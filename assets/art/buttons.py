"""Buttons: round 64-point buttons whose white icons say what they do, the play button,
level tiles, page arrows, group tiles, the tips bulb, the pointer, more-games and rate-us,
and the banner page's fish."""
import math

from . import kit
from .kit import INK, P, circle, ellipse, ink, set_rgb, smooth, stroke

kit.require_font()


def round_button(ctx, w, h, colour, r=None):
    cx, cy = w / 2, h / 2
    r = r or min(w, h) / 2 - 2.5
    circle(ctx, cx, cy + 2, r)
    set_rgb(ctx, INK, 0.35)
    ctx.fill()
    circle(ctx, cx, cy, r)
    ink(ctx, kit.vgrad(cy - r, cy + r, [(0, P[colour + "_hi"]), (0.55, P[colour]), (1, P[colour + "_dark"])]), 3.0)
    circle(ctx, cx, cy, r - 4.5)
    set_rgb(ctx, kit.WHITE, 0.18)
    ctx.set_line_width(1.6)
    ctx.stroke()
    ellipse(ctx, cx - r * 0.25, cy - r * 0.55, r * 0.45, r * 0.2, -0.35)
    set_rgb(ctx, kit.WHITE, 0.45)
    ctx.fill()


def icon(ctx, path_fn, lw=3.2):
    """White icon shape with an ink outline; path_fn builds the path."""
    path_fn()
    set_rgb(ctx, INK)
    ctx.set_line_width(lw)
    ctx.set_line_join(1)
    ctx.stroke_preserve()
    set_rgb(ctx, kit.WHITE)
    ctx.fill()


def icon_stroke(ctx, path_fn, width, lw=3.0):
    path_fn()
    stroke(ctx, INK, width + lw)
    path_fn()
    stroke(ctx, kit.WHITE, width)


def draw_replay(ctx, w, h):
    round_button(ctx, w, h, "btn_green")
    cx, cy = w / 2, h / 2 + 1
    icon_stroke(ctx, lambda: ctx.arc(cx, cy, 13, math.radians(-60), math.radians(220)), 5.0)
    a = math.radians(-60)
    tx, ty = cx + 13 * math.cos(a), cy + 13 * math.sin(a)
    icon(ctx, lambda: kit.poly(ctx, [(tx - 7, ty - 5), (tx + 6, ty - 7), (tx + 2, ty + 6)]))


def draw_levels(ctx, w, h):
    round_button(ctx, w, h, "btn_blue")
    cx, cy = w / 2, h / 2
    for r in range(3):
        for c in range(3):
            x, y = cx - 14 + c * 10, cy - 14 + r * 10
            icon(ctx, lambda: kit.rounded_rect(ctx, x, y, 8, 8, 2), lw=2.2)


def draw_next(ctx, w, h):
    round_button(ctx, w, h, "btn_orange")
    cx, cy = w / 2, h / 2
    icon(ctx, lambda: kit.poly(ctx, [(cx - 13, cy - 13), (cx + 5, cy), (cx - 13, cy + 13)]))
    icon(ctx, lambda: kit.rounded_rect(ctx, cx + 7, cy - 13, 6, 26, 2))


def draw_help(ctx, w, h):
    round_button(ctx, w, h, "btn_purple")
    kit.outlined_text(ctx, "?", w / 2, h / 2, 44, lw=4.0, shadow=False)


def draw_credits(ctx, w, h):
    round_button(ctx, w, h, "btn_blue")
    cx, cy = w / 2, h / 2 + 2
    # the team: three heads and shoulders
    for (dx, s) in [(-10, 0.8), (10, 0.8), (0, 1.0)]:
        x = cx + dx
        icon(ctx, lambda: (circle(ctx, x, cy - 8 * s, 5.5 * s)), lw=2.4)
        icon(ctx, lambda: (ctx.new_sub_path(), ctx.arc(x, cy + 9 * s, 9 * s, math.pi, 2 * math.pi), ctx.close_path()),
             lw=2.4)


def _speaker(ctx, cx, cy):
    icon(ctx, lambda: kit.poly(ctx, [(cx - 14, cy - 6), (cx - 7, cy - 6), (cx + 2, cy - 14), (cx + 2, cy + 14),
                                     (cx - 7, cy + 6), (cx - 14, cy + 6)]))


def draw_speaker(ctx, w, h):
    round_button(ctx, w, h, "btn_green")
    cx, cy = w / 2 - 3, h / 2
    _speaker(ctx, cx, cy)
    for r in (8, 14):
        icon_stroke(ctx, lambda: ctx.arc(cx + 4, cy, r, math.radians(-45), math.radians(45)), 3.0)


def draw_speaker_off(ctx, w, h):
    round_button(ctx, w, h, "btn_red")
    cx, cy = w / 2 - 4, h / 2
    _speaker(ctx, cx, cy)
    x0 = cx + 8
    icon_stroke(ctx, lambda: (ctx.move_to(x0, cy - 7), ctx.line_to(x0 + 13, cy + 7),
                              ctx.move_to(x0 + 13, cy - 7), ctx.line_to(x0, cy + 7)), 3.6)


# The game pins the pause button 6 points (at its 0.78 scale) past the visible
# corner, so the picture keeps a clear border of 8 all round and the button itself
# is a 48-point disc in the middle of the 64-point canvas.
PAUSE_BORDER = 8


def draw_pause(ctx, w, h):
    r = min(w, h) / 2 - PAUSE_BORDER - 1.5  # the ink line's outer half stays inside too
    round_button(ctx, w, h, "btn_orange", r=r)
    cx, cy = w / 2, h / 2
    icon(ctx, lambda: kit.rounded_rect(ctx, cx - 8.5, cy - 10, 6, 20, 2), lw=2.8)
    icon(ctx, lambda: kit.rounded_rect(ctx, cx + 2.5, cy - 10, 6, 20, 2), lw=2.8)


def draw_play(ctx, w, h):
    """140 x 140: the big play button on the title screen."""
    round_button(ctx, w, h, "btn_green", r=64)
    cx, cy = w / 2, h / 2
    icon(ctx, lambda: smooth(ctx, [(cx - 18, cy - 34), (cx + 30, cy - 6), (cx - 18, cy + 22)], tension=0.12), lw=4.5)
    kit.outlined_text(ctx, "Save the Fish!", cx, cy + 40, 17, lw=3.4, max_w=104)
    # a little fish peeking in the triangle
    ctx.save()
    ctx.translate(cx - 2, cy - 6)
    ctx.scale(-0.42, 0.42)
    from .fish import fish_body
    fish_body(ctx, 10, "smile", lw=3.0)
    ctx.restore()


def tile(ctx, x, y, w, h, colour, r=9):
    kit.rounded_rect(ctx, x, y + 2.5, w, h, r)
    set_rgb(ctx, INK, 0.35)
    ctx.fill()
    kit.rounded_rect(ctx, x, y, w, h, r)
    ink(ctx, kit.vgrad(y, y + h, [(0, P[colour + "_hi"]), (0.5, P[colour]), (1, P[colour + "_dark"])]), 3.0)
    kit.rounded_rect(ctx, x + 4, y + 4, w - 8, h * 0.38, r * 0.6)
    set_rgb(ctx, kit.WHITE, 0.22)
    ctx.fill()


def draw_level_tile(ctx, w, h):
    tile(ctx, 3, 2, w - 6, h - 7, "btn_blue", 10)


def draw_next_screen(ctx, w, h):
    cx, cy = w / 2, h / 2
    round_button(ctx, w, h, "btn_orange", r=26)
    icon(ctx, lambda: kit.poly(ctx, [(cx - 11, cy - 7), (cx + 1, cy - 7), (cx + 1, cy - 15), (cx + 15, cy),
                                     (cx + 1, cy + 15), (cx + 1, cy + 7), (cx - 11, cy + 7)]))


def group_tile(numeral, colour):
    def draw(ctx, w, h):
        tile(ctx, 4, 3, w - 8, h - 9, colour, 16)
        # a little scene: sky window with a killer bird over the water
        kit.rounded_rect(ctx, 16, 14, w - 32, 62, 10)
        ink(ctx, kit.vgrad(14, 76, [(0, P["sky_top"]), (1, P["sky_low"])]), 2.4)
        ctx.save()
        kit.rounded_rect(ctx, 16, 14, w - 32, 62, 10)
        ctx.clip()
        ctx.rectangle(16, 60, w - 32, 20)
        set_rgb(ctx, P["water"])
        ctx.fill()
        ctx.save()
        ctx.translate(w / 2 + 16, 34)
        ctx.scale(0.42, 0.42)
        from .killer import draw_killer
        ctx.translate(-32, -40)
        draw_killer(ctx, 64, 80, 0)
        ctx.restore()
        ctx.save()
        ctx.translate(w / 2 - 24, 62)
        ctx.scale(0.5, 0.5)
        from .fish import fish_body
        fish_body(ctx, 8, "dull", lw=3.0)
        ctx.restore()
        ctx.restore()
        kit.rounded_rect(ctx, 16, 14, w - 32, 62, 10)
        stroke(ctx, INK, 2.4)
        kit.outlined_text(ctx, numeral, w / 2, 100, 30, lw=4.0, grad=lambda a, b: kit.vgrad(a, b, [(0, kit.rgb("fffbe0")), (1, kit.rgb("ffc400"))]))
    return draw


def draw_bulb(ctx, w, h):
    cx, cy = w / 2, h / 2 - 4
    circle(ctx, cx, cy, 27)
    ctx.set_source(kit.rgrad(cx, cy, 8, 28, [(0, (1, 0.95, 0.5, 0.75)), (1, (1, 0.95, 0.5, 0.0))]))
    ctx.fill()
    for k in range(8):
        a = math.radians(-90 + (k - 3.5) * 26)
        ctx.move_to(cx + math.cos(a) * 19, cy + math.sin(a) * 19)
        ctx.line_to(cx + math.cos(a) * 27, cy + math.sin(a) * 27)
        stroke(ctx, INK, 4.5)
        ctx.move_to(cx + math.cos(a) * 19, cy + math.sin(a) * 19)
        ctx.line_to(cx + math.cos(a) * 27, cy + math.sin(a) * 27)
        stroke(ctx, P["gold"], 2.2)
    smooth(ctx, [(cx, cy - 15), (cx + 13, cy - 3), (cx + 7, cy + 11), (cx + 6, cy + 16), (cx - 6, cy + 16),
                 (cx - 7, cy + 11), (cx - 13, cy - 3)], tension=0.5)
    ink(ctx, kit.rgrad(cx - 3, cy - 5, 2, 18, [(0, kit.rgb("fffde0")), (1, kit.rgb("ffd23f"))]), 2.8)
    ctx.move_to(cx - 4, cy + 12)
    ctx.line_to(cx - 2, cy + 2)
    ctx.line_to(cx + 2, cy + 6)
    ctx.line_to(cx + 4, cy + 12)
    stroke(ctx, P["gold_dark"], 1.5)
    for k in range(3):
        kit.rounded_rect(ctx, cx - 7 + k * 0.5, cy + 16 + k * 4, 14 - k, 4.5, 2)
        ink(ctx, P["metal"], 1.8)
    kit.shine(ctx, cx - 5, cy - 6, 3, 5, 0.5, 0.8)


def draw_pointer(ctx, w, h):
    """80 x 32: a chunky arrow; its tip is the picture's right end."""
    cy = h / 2
    kit.poly(ctx, [(3, cy - 6), (52, cy - 6), (50, cy - 14), (77, cy), (50, cy + 14), (52, cy + 6), (3, cy + 6)])
    ink(ctx, kit.vgrad(2, h - 2, [(0, kit.rgb("fff2a0")), (1, kit.rgb("ffb300"))]), 3.0)
    kit.poly(ctx, [(6, cy - 3.5), (50, cy - 3.5), (50, cy - 1), (6, cy - 1)])
    set_rgb(ctx, kit.WHITE, 0.6)
    ctx.fill()


def wide_button(label, colour, glyph):
    def draw(ctx, w, h):
        tile(ctx, 3, 3, w - 6, h - 9, colour, 14)
        glyph(ctx, w / 2, 21)
        kit.outlined_text(ctx, label, w / 2, 41, 14, lw=3.0, max_w=w - 14, shadow=False)
    return draw


def _gamepad(ctx, cx, cy):
    icon(ctx, lambda: kit.rounded_rect(ctx, cx - 15, cy - 8, 30, 16, 8), lw=2.6)
    for (x, y) in [(cx - 8, cy)]:
        kit.rounded_rect(ctx, x - 4.5, y - 1.3, 9, 2.6, 1)
        set_rgb(ctx, INK)
        ctx.fill()
        kit.rounded_rect(ctx, x - 1.3, y - 4.5, 2.6, 9, 1)
        ctx.fill()
    for (x, y, c) in [(cx + 7, cy - 2.5, "btn_red"), (cx + 10.5, cy + 2.5, "btn_green")]:
        circle(ctx, x, y, 2.3)
        set_rgb(ctx, P[c])
        ctx.fill()


def _stars3(ctx, cx, cy):
    for k, dx in enumerate((-15, 0, 15)):
        kit.star_path(ctx, cx + dx, cy - (3 if k == 1 else 0), 7.5 if k == 1 else 6, 3.2 if k == 1 else 2.6, round_r=0.15)
        ink(ctx, kit.vgrad(cy - 8, cy + 8, [(0, P["gold_hi"]), (1, P["gold"])]), 2.0)


def draw_ad_fish(ctx, w, h):
    """The banner page's picture: the pond's fish, smiling, at 40 x 32."""
    from .fish import draw_fish
    ctx.save()
    ctx.scale(w / 64.0, h / 50.0)
    draw_fish(ctx, 64, 50, 0)
    ctx.restore()


DRAW = {
    "buttons_replay_new.png": draw_replay, "buttons_levels_new.png": draw_levels,
    "buttons_nextlevel_new.png": draw_next, "buttons_help_new.png": draw_help,
    "button_credits.png": draw_credits, "button_speaker.png": draw_speaker,
    "button_speaker_off2.png": draw_speaker_off, "button_pause2.png": draw_pause,
    "saveTheFish2.png": draw_play, "buttons_square3.png": draw_level_tile,
    "button_next_screen.png": draw_next_screen,
    "buttons_level_section_1.png": group_tile("I", "btn_green"),
    "buttons_level_section_2.png": group_tile("II", "btn_purple"),
    "my_tips_bulb1.png": draw_bulb, "pointer.png": draw_pointer,
    "more-games.png": wide_button("More Games", "btn_purple", _gamepad),
    "rate-us.png": wide_button("Rate Us", "btn_orange", _stars3),
    "ad_fish.png": draw_ad_fish,
}
