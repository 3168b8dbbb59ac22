"""Panels and headline lettering: the settings panel, the game-over panels and their titles,
the new-record badge and the title picture."""
import math

from . import kit
from .kit import INK, P, circle, ink, set_rgb, smooth, stroke

kit.require_font()


def panel(ctx, x, y, w, h, r=16, fill=None):
    kit.rounded_rect(ctx, x, y + 3, w, h, r)
    set_rgb(ctx, INK, 0.35)
    ctx.fill()
    kit.rounded_rect(ctx, x, y, w, h, r)
    ink(ctx, kit.vgrad(y, y + h, [(0, P["panel_edge"]), (1, P["panel_dark"])]), 3.0)
    kit.rounded_rect(ctx, x + 6, y + 6, w - 12, h - 12, r - 5)
    ink(ctx, fill or kit.vgrad(y, y + h, [(0, kit.rgb("fffaf0")), (1, P["panel"])]), 2.0)


def draw_settings(ctx, w, h):
    """256 x 128: two rows of buttons sit on it (small ones above, large ones below)."""
    panel(ctx, 2, 2, w - 4, h - 8, 18)
    ctx.move_to(22, 50)
    ctx.line_to(w - 22, 50)
    stroke(ctx, P["panel_edge"], 2.0, alpha=0.8)
    for x in (14, w - 14):
        for y in (14, h - 20):
            circle(ctx, x, y, 2.6)
            ink(ctx, P["metal"], 1.0)


def ribbon(ctx, cx, cy, w, h, colour):
    for sgn in (-1, 1):
        x = cx + sgn * w / 2
        kit.poly(ctx, [(x - sgn * 6, cy - h / 2 + 6), (x + sgn * 14, cy - h / 2 + 6), (x + sgn * 7, cy + 4),
                       (x + sgn * 14, cy + h / 2 + 6), (x - sgn * 6, cy + h / 2 + 6)])
        ink(ctx, P[colour + "_dark"], 2.2)
    kit.rounded_rect(ctx, cx - w / 2, cy - h / 2, w, h, 4)
    ink(ctx, kit.vgrad(cy - h / 2, cy + h / 2, [(0, P[colour + "_hi"]), (0.5, P[colour]), (1, P[colour + "_dark"])]), 2.4)


def draw_cleared(ctx, w, h, i):
    """256 x 210: the title sits on the ribbon (y 36), the score below it, then stars and buttons."""
    panel(ctx, 8, 22, w - 16, h - 28, 20)
    ribbon(ctx, w / 2, 36, 196, 34, "btn_green")
    for (x, y) in [(26, 60), (w - 26, 60), (30, h - 24), (w - 30, h - 24)]:
        kit.star_path(ctx, x, y, 6, 2.5)
        ink(ctx, P["gold"], 1.2)


def draw_try_again(ctx, w, h, i):
    """240 x 128: the title sits at y 34 on the red ribbon, the replay button below."""
    panel(ctx, 16, 14, w - 32, h - 20, 18)
    ribbon(ctx, w / 2, 34, 150, 30, "btn_red")
    ctx.save()
    ctx.translate(w - 52, 78)
    ctx.scale(0.55, 0.55)
    from .fish import fish_body
    ctx.restore()


def lettering(text, fill_top, fill_bottom, size_k=0.92, lw=None):
    def draw(ctx, w, h):
        kit.outlined_text(ctx, text, w / 2, h / 2, h * size_k, lw=lw or max(2.5, h * 0.14), max_w=w - 6,
                          grad=lambda a, b: kit.vgrad(a, b, [(0, fill_top), (1, fill_bottom)]))
    return draw


def draw_new_record(ctx, w, h):
    """59 x 32: a starburst badge."""
    cx, cy = w / 2, h / 2
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(1.0, 0.56)
    kit.star_path(ctx, 0, 0, 28, 23, points=16)
    ctx.restore()
    ink(ctx, kit.vgrad(1, h - 1, [(0, P["btn_red_hi"]), (1, P["btn_red"])]), 1.8)
    kit.outlined_text(ctx, "New", cx, cy - 6, 10.5, lw=2.2, shadow=False,
                      grad=lambda a, b: kit.vgrad(a, b, [(0, kit.WHITE), (1, kit.rgb("fff0a0"))]))
    kit.outlined_text(ctx, "Record!", cx, cy + 6, 10.5, lw=2.2, shadow=False, max_w=44,
                      grad=lambda a, b: kit.vgrad(a, b, [(0, kit.WHITE), (1, kit.rgb("fff0a0"))]))


def draw_title(ctx, w, h):
    """360 x 72: the game's name, with a wing on each side."""
    for sgn in (-1, 1):
        ctx.save()
        ctx.translate(w / 2 + sgn * 128, h / 2 + 2)
        ctx.scale(sgn, 1)
        smooth(ctx, [(0, -6), (18, -22), (38, -28), (30, -16), (42, -14), (30, -4), (38, 2), (14, 4)], tension=0.5)
        ink(ctx, kit.vgrad(-28, 6, [(0, kit.rgb("6b6680")), (1, P["killer"])]), 3.0)
        ctx.restore()
    kit.outlined_text(ctx, "Vexwings", w / 2, h / 2 + 1, 60, lw=7.0, max_w=250,
                      grad=lambda a, b: kit.vgrad(a, b, [(0, kit.rgb("fff8c0")), (0.5, kit.rgb("ffd23f")),
                                                         (1, kit.rgb("ff8c1a"))]))


DRAW = {
    "settings_screen_new.png": draw_settings, "levelCleared3.png": draw_cleared, "tryAgain2.png": draw_try_again,
    "text_level_cleared3.png": lettering("Level Cleared!", kit.WHITE, kit.rgb("c9f7a9"), 0.95, 3.6),
    "txt-try-again.png": lettering("Try Again", kit.WHITE, kit.rgb("ffd0d0"), 0.95, 3.6),
    "newRecord2.png": draw_new_record, "grumpettext2.png": draw_title,
}
