"""Body parts shared by the birds: wings, tails, beaks.

Every bird is drawn facing left (towards -x) and upright; sheets that need another pose
rotate the whole context first.
"""
import math

from .kit import INK, ink, set_rgb, smooth, stroke, WHITE

# Wing poses over a flap: the angle (degrees) of the wing's long axis from straight up,
# positive swinging it backwards/down over the body.
FLAP4 = [-18.0, 40.0, 105.0, 40.0]   # up, level, down, level
FLAP2 = [-10.0, 100.0]               # up, down
FLAP6 = [-20.0, 15.0, 60.0, 105.0, 60.0, 15.0]


def wing(ctx, sx, sy, pose_deg, length, width, fill, hi=None, lw=1.6, feathers=4, fold=1.0):
    """A feathered wing hinged at (sx, sy). pose 0 points straight up, 90 straight back (+x)."""
    ctx.save()
    ctx.translate(sx, sy)
    ctx.rotate(math.radians(pose_deg))
    # Seen from the side the far end shortens as the wing passes edge-on (level pose).
    L = length * fold
    pts = [(-width * 0.35, 0.0), (-width * 0.55, -L * 0.45), (-width * 0.25, -L * 0.92), (0.0, -L)]
    # scalloped trailing edge, feather tips pointing back (+x)
    for k in range(feathers):
        t = 1.0 - (k + 0.5) / feathers
        pts.append((width * (0.25 + 0.45 * math.sin(t * math.pi * 0.9 + 0.2)), -L * t * 0.95))
        pts.append((width * (0.05 + 0.3 * math.sin(t * math.pi * 0.9 + 0.2)), -L * (t - 0.5 / feathers) * 0.95))
    pts.append((width * 0.45, 0.0))
    smooth(ctx, pts, tension=0.55)
    ink(ctx, fill, lw)
    if hi is not None:
        smooth(ctx, [(-width * 0.25, -L * 0.1), (-width * 0.42, -L * 0.45), (-width * 0.18, -L * 0.8),
                     (width * 0.02, -L * 0.5), (0.0, -L * 0.12)], tension=0.5)
        set_rgb(ctx, hi, 0.8)
        ctx.fill()
    ctx.restore()


def tail(ctx, x, y, spread_deg, length, width, fill, lw=1.6, n=3, tilt_deg=0.0):
    """A fan of tail feathers growing backwards (+x) from (x, y)."""
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(tilt_deg))
    for k in range(n):
        a = math.radians(-spread_deg / 2 + spread_deg * (k / max(1, n - 1)))
        ctx.save()
        ctx.rotate(a)
        smooth(ctx, [(0, -width * 0.3), (length * 0.55, -width * 0.55), (length, -width * 0.2),
                     (length * 1.02, width * 0.15), (length * 0.6, width * 0.5), (0, width * 0.3)], tension=0.5)
        ink(ctx, fill, lw)
        ctx.restore()
    ctx.restore()


def beak(ctx, x, y, length, height, open_deg, upper, lower, lw=1.5, tongue=None, teeth=False):
    """A beak at the face's front (x, y), pointing left; open_deg parts the jaws."""
    a = math.radians(open_deg / 2)
    # lower jaw
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(-a)
    smooth(ctx, [(2, 0), (-length * 0.5, height * 0.1), (-length * 0.9, height * 0.05),
                 (-length * 0.55, height * 0.55), (2, height * 0.6)], tension=0.4)
    ink(ctx, lower, lw)
    ctx.restore()
    if open_deg > 4 and tongue is not None:
        ctx.save()
        ctx.translate(x, y)
        smooth(ctx, [(0, -1), (-length * 0.55 * math.cos(a), length * 0.2 * math.sin(a) * 0.0),
                     (-length * 0.3, height * 0.3)], tension=0.4)
        set_rgb(ctx, tongue)
        ctx.fill()
        ctx.restore()
    # upper jaw with a hooked tip
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(a)
    smooth(ctx, [(2, -height * 0.9), (-length * 0.55, -height * 0.55), (-length * 1.05, 0.2),
                 (-length * 0.8, height * 0.15), (-length * 0.3, height * 0.05), (2, height * 0.1)], tension=0.4)
    ink(ctx, upper, lw)
    ctx.move_to(-length * 0.15, -height * 0.55)
    ctx.line_to(-length * 0.05, -height * 0.45)
    ctx.restore()
    ctx.new_path()


def feet(ctx, x, y, colour, lw=1.2, n=2, spread=3.0, length=5.0, angle_deg=30.0):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(angle_deg))
    for k in range(n):
        ctx.move_to(k * spread, 0)
        ctx.line_to(k * spread + length * 0.3, length)
        ctx.line_to(k * spread - length * 0.2, length * 1.2)
        ctx.move_to(k * spread + length * 0.3, length)
        ctx.line_to(k * spread + length * 0.7, length * 1.15)
    stroke(ctx, INK, lw + 1.2)
    ctx.move_to(0, 0)
    ctx.restore()
    ctx.new_path()


def cheek(ctx, x, y, r, alpha=0.35):
    ctx.new_sub_path()
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source_rgba(1, 0.35, 0.45, alpha)
    ctx.fill()


def sweat(ctx, x, y, s):
    smooth(ctx, [(x, y - s), (x + s * 0.6, y + s * 0.3), (x, y + s * 0.7), (x - s * 0.6, y + s * 0.3)], tension=0.5)
    ink(ctx, (0.7, 0.9, 1.0), 0.8)
    ctx.new_path()
    _ = WHITE
