"""Shared drawing kit for Vexwings' artwork.

Everything is drawn with pycairo in points: a draw function gets a context whose
unit is one point of the 480 x 320 play field, so the same code renders the
plain file and the sharper "@2" and "@4" files. The house style: flat, bright
fills, a soft highlight, and a thick dark ink line around every shape so that a
creature reads at a glance even when it is only 40 points tall.
"""
import math
import os

import cairo

# Ink and palette. Colours are (r, g, b) in 0..1.
def rgb(hexstr):
    hexstr = hexstr.lstrip("#")
    return tuple(int(hexstr[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


INK = rgb("1b1530")          # outline of everything
INK_SOFT = rgb("3a2f5c")
WHITE = rgb("ffffff")
CREAM = rgb("fff6dc")

P = {
    # killer (black) birds
    "killer": rgb("2b2836"), "killer_hi": rgb("4a4660"), "killer_belly": rgb("5b5670"),
    # pregnant (yellow) birds
    "yellow": rgb("ffd23f"), "yellow_hi": rgb("fff08a"), "yellow_dark": rgb("f0a519"),
    # bombers
    "red": rgb("e63946"), "red_hi": rgb("ff7b7b"), "red_dark": rgb("a4161a"),
    # military birds
    "olive": rgb("6b8e23"), "olive_hi": rgb("9cc24a"), "olive_dark": rgb("45601a"), "khaki": rgb("c8b575"),
    # fish
    "fish": rgb("ffc928"), "fish_hi": rgb("fff27a"), "fish_fin": rgb("ff8c1a"),
    "beak": rgb("ff9f1c"), "beak_dark": rgb("d96c06"),
    "eye_white": rgb("ffffff"), "pupil": rgb("111111"),
    "sky_top": rgb("48b5f0"), "sky_mid": rgb("8fd8ff"), "sky_low": rgb("d9f4ff"),
    "water": rgb("1e90d6"), "water_hi": rgb("6fd0ff"), "water_dark": rgb("0f5f9e"), "foam": rgb("e8fbff"),
    "grass": rgb("5cc93a"), "grass_hi": rgb("9be564"), "grass_dark": rgb("2f8a1f"),
    "earth": rgb("a0662f"), "earth_hi": rgb("c98a4b"), "earth_dark": rgb("6d4220"),
    "wood": rgb("b8763a"), "wood_hi": rgb("e0a35f"), "wood_dark": rgb("7a4a1e"),
    "metal": rgb("9aa5b4"), "metal_hi": rgb("dfe7f0"), "metal_dark": rgb("5c6675"),
    "gold": rgb("ffcc00"), "gold_hi": rgb("fff3a0"), "gold_dark": rgb("e08e00"),
    "dull": rgb("8d8aa3"), "dull_hi": rgb("b9b6cc"), "dull_dark": rgb("5e5b73"),
    "btn_blue": rgb("2f9bff"), "btn_blue_hi": rgb("8fd0ff"), "btn_blue_dark": rgb("1565c0"),
    "btn_green": rgb("3cc74a"), "btn_green_hi": rgb("a4f08c"), "btn_green_dark": rgb("1e8a2c"),
    "btn_orange": rgb("ff9a1f"), "btn_orange_hi": rgb("ffd27a"), "btn_orange_dark": rgb("c9620a"),
    "btn_purple": rgb("9b5de5"), "btn_purple_hi": rgb("d2b3ff"), "btn_purple_dark": rgb("5f2ea8"),
    "btn_red": rgb("ef3e4a"), "btn_red_hi": rgb("ff9aa0"), "btn_red_dark": rgb("a31621"),
    "panel": rgb("fff3d6"), "panel_edge": rgb("e9b872"), "panel_dark": rgb("b9793a"),
}

FONT_FILE = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"
FONT_FACE = "Comic Neue"


def require_font():
    """The lettering uses Comic Neue Bold; refuse to fall back silently."""
    if not os.path.exists(FONT_FILE):
        raise SystemExit("font %s is missing: install the Debian package fonts-comic-neue" % FONT_FILE)


def set_rgb(ctx, c, a=1.0):
    ctx.set_source_rgba(c[0], c[1], c[2], a)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def ink(ctx, fill, lw=2.0, outline=INK, alpha=1.0):
    """Fill the current path with `fill` (a colour or a pattern), then outline it."""
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    elif fill is not None:
        set_rgb(ctx, fill, alpha)
    if fill is not None:
        ctx.fill_preserve()
    if lw > 0:
        set_rgb(ctx, outline)
        ctx.set_line_width(lw)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()
    else:
        ctx.new_path()


def stroke(ctx, colour, lw, cap=cairo.LINE_CAP_ROUND, alpha=1.0):
    set_rgb(ctx, colour, alpha)
    ctx.set_line_width(lw)
    ctx.set_line_cap(cap)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def ellipse(ctx, cx, cy, rx, ry, angle=0.0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(max(rx, 1e-6), max(ry, 1e-6))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def smooth(ctx, pts, close=True, tension=0.5):
    """A closed (or open) Catmull-Rom curve through the points."""
    n = len(pts)
    if n < 3:
        poly(ctx, pts, close)
        return
    ctx.move_to(*pts[0])
    rng = range(n) if close else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if (close or i > 0) else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (close or i + 2 < n) else pts[(i + 1) % n]
        t = tension / 3.0 * 2
        c1 = (p1[0] + (p2[0] - p0[0]) * t / 2, p1[1] + (p2[1] - p0[1]) * t / 2)
        c2 = (p2[0] - (p3[0] - p1[0]) * t / 2, p2[1] - (p3[1] - p1[1]) * t / 2)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if close:
        ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, points=5, rot_deg=-90.0, round_r=0.0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot_deg) + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    if round_r <= 0:
        poly(ctx, pts)
    else:
        smooth(ctx, pts, tension=round_r)


def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for off, c in stops:
        if len(c) == 4:
            g.add_color_stop_rgba(off, *c)
        else:
            g.add_color_stop_rgb(off, *c)
    return g


def lgrad(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, c in stops:
        if len(c) == 4:
            g.add_color_stop_rgba(off, *c)
        else:
            g.add_color_stop_rgb(off, *c)
    return g


def rgrad(cx, cy, r0, r1, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    for off, c in stops:
        if len(c) == 4:
            g.add_color_stop_rgba(off, *c)
        else:
            g.add_color_stop_rgb(off, *c)
    return g


def shine(ctx, cx, cy, rx, ry, angle=-0.5, alpha=0.55):
    """A soft white highlight blob."""
    ellipse(ctx, cx, cy, rx, ry, angle)
    set_rgb(ctx, WHITE, alpha)
    ctx.fill()


def eye(ctx, cx, cy, r, look=(0.3, 0.0), lw=1.2, pupil_scale=0.5):
    """A round cartoon eye looking towards `look` (-1..1 on each axis)."""
    circle(ctx, cx, cy, r)
    ink(ctx, WHITE, lw)
    pr = r * pupil_scale
    px, py = cx + look[0] * (r - pr) * 0.9, cy + look[1] * (r - pr) * 0.9
    circle(ctx, px, py, pr)
    set_rgb(ctx, P["pupil"])
    ctx.fill()
    circle(ctx, px - pr * 0.35, py - pr * 0.38, pr * 0.34)
    set_rgb(ctx, WHITE)
    ctx.fill()


def lid(ctx, cx, cy, r, amount, colour, angle=0.0, lw=1.2):
    """Close the top `amount` (0..1) of an eye with a lid of `colour`, its edge tilted by `angle`."""
    ctx.save()
    circle(ctx, cx, cy, r)
    ctx.clip()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    edge = -r + 2 * r * amount
    ctx.rectangle(-2 * r, -2 * r, 4 * r, 2 * r + edge)
    set_rgb(ctx, colour)
    ctx.fill()
    ctx.move_to(-2 * r, edge)
    ctx.line_to(2 * r, edge)
    stroke(ctx, INK, lw)
    ctx.restore()
    circle(ctx, cx, cy, r)
    stroke(ctx, INK, lw)


def brow(ctx, x0, y0, x1, y1, lw):
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    stroke(ctx, INK, lw)


def font_options():
    """Unhinted outlines and metrics, so the plain, "@2" and "@4" files letter alike."""
    o = cairo.FontOptions()
    o.set_hint_metrics(cairo.HINT_METRICS_OFF)
    o.set_hint_style(cairo.HINT_STYLE_NONE)
    o.set_antialias(cairo.ANTIALIAS_GRAY)
    return o


def text_extents(ctx, text, size, face=FONT_FACE, bold=True):
    ctx.set_font_options(font_options())
    ctx.select_font_face(face, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    return ctx.text_extents(text)


def outlined_text(ctx, text, cx, cy, size, fill=WHITE, outline=INK, lw=None, face=FONT_FACE,
                  max_w=None, shadow=True, grad=None):
    """Centred lettering with a thick ink outline (and a soft drop shadow)."""
    ctx.save()
    ctx.set_font_options(font_options())
    ctx.select_font_face(face, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    ext = ctx.text_extents(text)
    if max_w and ext.width > max_w:
        size = size * max_w / ext.width
        ctx.set_font_size(size)
        ext = ctx.text_extents(text)
    if lw is None:
        lw = max(1.5, size * 0.16)
    x = cx - ext.width / 2 - ext.x_bearing
    y = cy - ext.height / 2 - ext.y_bearing
    if shadow:
        ctx.move_to(x + size * 0.04, y + size * 0.07)
        ctx.text_path(text)
        set_rgb(ctx, INK, 0.45)
        ctx.set_line_width(lw)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
        ctx.fill()
    ctx.move_to(x, y)
    ctx.text_path(text)
    set_rgb(ctx, outline)
    ctx.set_line_width(lw)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke_preserve()
    if grad is not None:
        ctx.set_source(grad(y + ext.y_bearing, y + ext.y_bearing + ext.height))
    else:
        set_rgb(ctx, fill)
    ctx.fill()
    ctx.restore()
    return ext


def drop_shadow(ctx, path_fn, dx=0.0, dy=2.0, alpha=0.3):
    ctx.save()
    ctx.translate(dx, dy)
    path_fn()
    set_rgb(ctx, INK, alpha)
    ctx.fill()
    ctx.restore()
