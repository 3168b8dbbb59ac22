"""The bitmap font: one picture per character under MyFont/, lettered in Comic Neue Bold,
white with a thick ink outline so it reads over the sky, the pond and the dimmed overlays.

The text routine places glyph k+1 at (its own start) + width(k) - 2 + kerning, where the
kerning adds a fixed amount for the glyph itself and one for the glyph before it. Each
picture is therefore laid out so that, after that routine, letters stand evenly spaced on
one baseline: a glyph with a negative amount of its own gets as much room on its left,
a glyph that pulls its follower closer gets as much room on its right, and capitals, which
the routine lifts by 2 points, are drawn 2 points lower in their pictures.
"""
import cairo

from . import glyph_names, kit
from .kit import INK, set_rgb

kit.require_font()

SIZE = 30.0          # font size in points
HEIGHT = 38          # every glyph picture is this tall
BASELINE = 28.0      # baseline row of digits, small letters and signs
CAPS_DROP = 2.0      # the layout lifts capitals by this much
OUTLINE = 2.3        # ink drawn outside the letter shape
EDGE = 0.5           # clear room at the picture's left edge
GAP = 3.5            # space between the fills of two neighbours (their outlines just merge)

OWN = {"g": -7, "d": -2, "t": -2}
NEXT = {"T": -21, "F": -5, "W": -11, "Y": -3, "f": -7, "i": 2, "k": -2, "r": -2, "t": -3, "v": -4}



def characters():
    """(file, character drawn) for every glyph picture; '#' draws a question mark, err a box."""
    out = [(glyph_names.glyph_file(ch), ch) for ch in glyph_names.drawn()]
    out.append(("MyFont/err.png", None))
    return out


def _font(ctx):
    ctx.set_font_options(kit.font_options())
    ctx.select_font_face(kit.FONT_FACE, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(SIZE)


def layout(ch):
    """(picture width, origin x, baseline y) of a glyph.

    Spacing goes by the letter's fill: the routine puts the next glyph's start at
    start + width - 2 + NEXT[this] + OWN[next]. Starting each fill EDGE + OUTLINE - OWN[ch] into
    its picture and ending the picture GAP + 1.5 - NEXT[ch] after the fill leaves GAP between
    any two fills, whatever the kerning amounts, as long as the outline still fits."""
    if ch is None:
        return 20, 0.0, BASELINE
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, 4, 4)
    ctx = cairo.Context(s)
    _font(ctx)
    e = ctx.text_extents(ch)
    own, nxt = OWN.get(ch, 0), NEXT.get(ch, 0)
    left = EDGE - own
    origin = left + OUTLINE - e.x_bearing
    width = left + e.width + max(GAP + 1.5 - nxt, 2 * OUTLINE + EDGE)
    base = BASELINE + (CAPS_DROP if glyph_names.is_capital(ch) else 0.0)
    return int(round(width + 0.49)), origin, base


def _draw(ch):
    def draw(ctx, w, h):
        if ch is None:
            kit.rounded_rect(ctx, 3, 8, w - 6, BASELINE - 8, 2.5)
            ctx.move_to(7, 12)
            ctx.line_to(w - 7, BASELINE - 4)
            ctx.move_to(w - 7, 12)
            ctx.line_to(7, BASELINE - 4)
            set_rgb(ctx, INK)
            ctx.set_line_width(OUTLINE * 2 + 1.6)
            ctx.stroke_preserve()
            set_rgb(ctx, kit.WHITE)
            ctx.set_line_width(1.6)
            ctx.stroke()
            return
        _, origin, base = layout(ch)
        _font(ctx)
        ctx.move_to(origin, base)
        ctx.text_path(ch)
        set_rgb(ctx, INK)
        ctx.set_line_width(OUTLINE * 2)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
        ctx.set_source(kit.vgrad(base - 22, base + 4, [(0, kit.WHITE), (0.7, kit.WHITE), (1, kit.rgb("ffe9a8"))]))
        ctx.fill()
    return draw


DRAW = {path: _draw(ch) for path, ch in characters()}
