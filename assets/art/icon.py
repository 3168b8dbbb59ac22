"""The application icon: the fish in its pond with a killer bird diving at it, on a rounded
tile of sky. Drawn on a 64-point canvas; tools/assets/make_icons.py renders it at each size
the desktop asks for (it is not one of the files the game loads)."""
from . import kit
from .fish import fish_body
from .killer import draw_killer
from .kit import INK, P, set_rgb

SIZE = 64


def draw_icon(ctx, w, h):
    s = w / SIZE
    ctx.scale(s, s)
    # the tile: sky above, water below, one ink outline
    kit.rounded_rect(ctx, 2, 2, 60, 60, 12)
    ctx.save()
    ctx.clip_preserve()
    ctx.set_source(kit.vgrad(2, 62, [(0, P["sky_top"]), (0.55, P["sky_low"]), (0.56, P["water"]),
                                     (1, P["water_dark"])]))
    ctx.fill()
    ctx.restore()
    kit.rounded_rect(ctx, 2, 2, 60, 60, 12)
    set_rgb(ctx, INK)
    ctx.set_line_width(2.5)
    ctx.stroke()
    # the fish, leaping out of the water
    ctx.save()
    ctx.translate(24, 43)
    ctx.rotate(-0.35)
    ctx.scale(0.62, 0.62)
    fish_body(ctx, 8, "smile", lw=2.6)
    ctx.restore()
    # the killer, diving from the top right
    ctx.save()
    ctx.translate(30, -2)
    ctx.scale(0.5, 0.5)
    draw_killer(ctx, 64, 80, 6)
    ctx.restore()
