"""The black killer birds (Vexwings).

The sheet's picture dives steeply down to the left: with no rotation it points along a
heading of 120 degrees, head at the bottom left, tail at the top right, which is where the
bird's body and tail hit areas lie. Frames, two to a sequence after the first four:
  1-4   wing beats, beak shut, scowling
  5-6   beak half open
  7-8   beak wide open (6-7 together make the teasing snap)
  9-10  the fish held in the beak
  11-12 angry face: squeezed eyes, shouting beak, steam
"""
import math

from . import kit
from .birdparts import FLAP2, FLAP4, beak, tail, wing
from .fish import fish_body
from .kit import INK, P, circle, ellipse, ink, set_rgb, smooth, stroke

BODY, BODY_HI, BELLY = P["killer"], P["killer_hi"], P["killer_belly"]


# The swimming fish is drawn at 1.02 in its own sheet and shown at 0.68 x 0.6; a killer is shown
# at 0.75. The fish in the beak is drawn so that it comes out the same size in points.
FISH_IN_BEAK_SCALE = (1.02 * 0.68 / 0.75, 1.02 * 0.6 / 0.75)
BIRD_TURN, BIRD_SCALE = -60, 0.8


def _fish_in_beak(ctx, x, y, k):
    """The pond's fish, full size, facing away and hanging level under the bird, the beak closed
    over its back before the tail; k (0 or 1) swishes the tail. (x, y) is the beak's grip in the
    bird's own turned and scaled drawing; the fish fills the bottom of the frame."""
    ctx.save()
    ctx.translate(x, y)
    # back to the frame's own axes and pixels, so the fish hangs level whatever the bird's pose
    ctx.scale(1 / BIRD_SCALE, 1 / BIRD_SCALE)
    ctx.rotate(math.radians(-BIRD_TURN))
    ctx.translate(14, 1 - k)
    ctx.scale(-FISH_IN_BEAK_SCALE[0], FISH_IN_BEAK_SCALE[1])
    fish_body(ctx, 10 if k else -10, "dull")
    ctx.restore()


def draw_killer(ctx, w, h, i):
    group = i // 2 if i >= 4 else None
    if i < 4:
        pose, beak_open, mood = FLAP4[i], 0.0, "scowl"
    else:
        pose = FLAP2[i % 2]
        beak_open, mood = {2: (24.0, "scowl"), 3: (55.0, "hungry"), 4: (16.0, "fish"),
                           5: (55.0, "angry")}[group]
    ctx.save()
    ctx.translate(w * 0.5, h * 0.52)
    ctx.rotate(math.radians(BIRD_TURN))
    ctx.scale(BIRD_SCALE, BIRD_SCALE)
    ctx.translate(3, 3)
    lw = 1.9

    far = kit.mix(BODY, kit.INK, 0.35)
    # far wing, behind the body, a little behind the near wing's stroke
    wing(ctx, 2, -3, pose + 14, 29, 15, far, lw=lw)
    # tail feathers fan out behind (+x), slightly raised
    tail(ctx, 16, -1, 38, 24, 8, BODY, lw=lw, n=3, tilt_deg=-8)
    # body
    smooth(ctx, [(-14, -11), (4, -13), (19, -6), (21, 4), (6, 12), (-12, 11), (-20, 2)], tension=0.55)
    ink(ctx, BODY, lw)
    smooth(ctx, [(-10, 4), (4, 6), (14, 3), (6, 10), (-8, 9)], tension=0.5)
    set_rgb(ctx, BELLY, 0.9)
    ctx.fill()
    # head
    hx, hy = -17, -4
    circle(ctx, hx, hy, 12.5)
    ink(ctx, BODY, lw)
    # crest of three spiky feathers on the crown
    for k, (dx, dy, a) in enumerate([(-2, -11, -30), (3, -11, 0), (7, -9, 30)]):
        ctx.save()
        ctx.translate(hx + dx, hy + dy)
        ctx.rotate(math.radians(a - 20))
        smooth(ctx, [(-2.2, 1), (0, -8 + k), (2.2, 1)], tension=0.3)
        ink(ctx, BODY, 1.4)
        ctx.restore()
    circle(ctx, hx, hy, 12.5)
    set_rgb(ctx, BODY)
    ctx.fill()
    kit.shine(ctx, hx + 2, hy - 7, 5, 2.2, -0.3, 0.25)
    kit.shine(ctx, 2, -9, 8, 2.5, -0.1, 0.18)

    # beak
    bx, by = hx - 8.5, hy + 2.5
    if mood == "fish":
        # the fish first, so the beak closes over its back
        _fish_in_beak(ctx, bx - 8, by + 1, i % 2)
        beak(ctx, bx, by, 15, 6.5, beak_open, P["beak"], P["beak_dark"], lw=1.5)
    else:
        beak(ctx, bx, by, 15 if beak_open < 30 else 16, 6.5, beak_open, P["beak"], P["beak_dark"], lw=1.5,
             tongue=kit.rgb("e8505b") if beak_open > 10 else None)

    # eye on a lighter patch, with a heavy scowling brow
    ex, ey = hx - 3, hy - 3.5
    ellipse(ctx, ex, ey, 7.2, 6.8)
    set_rgb(ctx, BODY_HI)
    ctx.fill()
    if mood == "angry":
        # squeezed, furious eye: a white slit with a red pupil
        smooth(ctx, [(ex - 4.5, ey - 0.5), (ex, ey - 2.2), (ex + 4.5, ey - 1.5), (ex + 1, ey + 2.4),
                     (ex - 3.5, ey + 1.5)], tension=0.45)
        ink(ctx, kit.WHITE, 1.1)
        circle(ctx, ex - 0.8, ey + 0.2, 1.7)
        set_rgb(ctx, kit.rgb("e01e37"))
        ctx.fill()
        kit.brow(ctx, ex - 6, ey - 7.5, ex + 5, ey - 3.0, 2.6)
        # steam puffs off the back of the head
        for k, (sx, sy, r) in enumerate([(hx + 9, hy - 13, 2.6), (hx + 13, hy - 17, 2.0), (hx + 16, hy - 20, 1.5)]):
            circle(ctx, sx + (i % 2) * 1.5, sy - (i % 2) * 1.5, r)
            ink(ctx, kit.rgb("f2f2f2"), 0.9)
        # a red flush in the cheek
        circle(ctx, hx - 1, hy + 4.5, 3.4)
        ctx.set_source_rgba(0.95, 0.2, 0.25, 0.55)
        ctx.fill()
    else:
        look = (-0.55, 0.35) if mood != "fish" else (-0.2, 0.5)
        kit.eye(ctx, ex, ey, 5.2, look=look, lw=1.2, pupil_scale=0.5)
        kit.lid(ctx, ex, ey, 5.2, 0.38 if mood == "scowl" else 0.25, BODY, angle=math.radians(-22), lw=1.2)
        kit.brow(ctx, ex - 6.5, ey - 7.6, ex + 5.0, ey - 3.6, 2.8)

    # near wing over the body
    wing(ctx, 3, -4, pose, 31, 16, BODY, hi=BODY_HI, lw=lw)
    ctx.restore()


DRAW = {"grumpet_sprite2.png": draw_killer}
