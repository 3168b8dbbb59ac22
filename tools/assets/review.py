#!/usr/bin/python3
"""Review pictures of the built artwork.

    review.py --res build/res --out build/review

contact_sheet.png  every sheet's frames in order, numbered and labelled with the sequences that
                   show them, then every plain picture at its size in points (twice enlarged)
mock_field.png     a play field composed at 960 x 640 the way the game places its pieces:
                   background, pond, ground, pole, bow, birds, fish, eggs, a bomb, score board,
                   stars, buttons and a line of bitmap text
"""
import argparse
import json
import math
import os
import sys

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import textlayout  # noqa: E402

LABEL_FONT = "DejaVu Sans"


class Res:
    def __init__(self, res, manifest):
        self.res = res
        self.entries = {e["path"]: e for e in manifest["files"]}
        self._cache = {}

    def surface(self, file):
        if file not in self._cache:
            path = os.path.join(self.res, file)
            if file.endswith(".jpg"):
                import subprocess
                import tempfile
                tmp = tempfile.mkdtemp()
                png = os.path.join(tmp, "x.png")
                subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", path, png], check=True)
                self._cache[file] = cairo.ImageSurface.create_from_png(png)
            else:
                self._cache[file] = cairo.ImageSurface.create_from_png(path)
        return self._cache[file]

    def best(self, path, want=2):
        """(surface, scale of that file, entry) for a name, preferring the '@want' file."""
        e = self.entries[path]
        vs = sorted(e["variants"], key=lambda v: (abs(v["scale"] - want), -v["scale"]))
        v = vs[0]
        return self.surface(v["file"]), v, e


def label(ctx, text, x, y, size=11, colour=(0.1, 0.1, 0.2), bold=False):
    ctx.select_font_face(LABEL_FONT, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ctx.set_source_rgb(*colour)
    ctx.move_to(x, y)
    ctx.show_text(text)


def checker(ctx, x, y, w, h):
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    ctx.set_source_rgb(0.62, 0.82, 0.95)
    ctx.paint()
    ctx.set_source_rgb(0.55, 0.76, 0.9)
    s = 8
    for i in range(int(w / s) + 1):
        for j in range(int(h / s) + 1):
            if (i + j) % 2:
                ctx.rectangle(x + i * s, y + j * s, s, s)
    ctx.fill()
    ctx.restore()


def frame_of(surface, v, e, k):
    fw, fh = v["frame"]
    cols = e["columns"]
    return (k % cols) * fw, (k // cols) * fh, fw, fh


def contact_sheet(r, out):
    sheets = [e for e in r.entries.values() if e["kind"] == "sheet"]
    pics = [e for e in r.entries.values() if e["kind"] == "image"]
    zoom = 2.0     # points shown as 2 pixels
    width = 1900
    # lay out first to know the height
    rows = []
    y = 40
    for e in sheets:
        s, v, _ = r.best(e["path"], 2)
        fw, fh = v["frame"]
        k = zoom / v["scale"]
        dw, dh = fw * k, fh * k
        if dh > 300:
            k *= 300 / dh
            dw, dh = fw * k, fh * k
        per_row = max(1, int((width - 40) // (dw + 10)))
        nrows = math.ceil(e["frames"] / per_row)
        rows.append((e, s, v, k, dw, dh, per_row, y))
        y += 30 + nrows * (dh + 52)
    pic_y = y + 20
    x, y2, line_h = 20, pic_y + 30, 0
    pic_pos = []
    for e in pics:
        s, v, _ = r.best(e["path"], 2)
        k = zoom / v["scale"]
        dw, dh = v["pixels"][0] * k, v["pixels"][1] * k
        if dw > 700:
            k *= 700 / dw
            dw, dh = dw * 700 / dw, dh * 700 / (v["pixels"][0] * zoom / v["scale"])
        if x + dw > width - 20:
            x, y2, line_h = 20, y2 + line_h + 30, 0
        pic_pos.append((e, s, v, k, x, y2, dw, dh))
        x += max(dw, 90) + 16
        line_h = max(line_h, dh)
    height = int(y2 + line_h + 40)
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, width, height)
    ctx = cairo.Context(surf)
    ctx.set_source_rgb(0.97, 0.97, 0.99)
    ctx.paint()
    label(ctx, "Vexwings sheets: frames in order, with the sequences that show them", 20, 26, 18, bold=True)
    for (e, s, v, k, dw, dh, per_row, y) in rows:
        v0 = e["variants"][0]
        label(ctx, "%s   (%d frames of %dx%d in %s; files: %s)" % (
            e["path"], e["frames"], v0["frame"][0], v0["frame"][1], v0["file"],
            ", ".join(x["file"] for x in e["variants"])), 20, y + 16, 13, bold=True)
        for i in range(e["frames"]):
            col, row = i % per_row, i // per_row
            fx, fy = 20 + col * (dw + 10), y + 24 + row * (dh + 52)
            checker(ctx, fx, fy, dw, dh)
            sx, sy, fw, fh = frame_of(s, v, e, i)
            ctx.save()
            ctx.rectangle(fx, fy, dw, dh)
            ctx.clip()
            ctx.translate(fx, fy)
            ctx.scale(k, k)
            ctx.set_source_surface(s, -sx, -sy)
            ctx.get_source().set_filter(cairo.FILTER_GOOD)
            ctx.paint()
            ctx.restore()
            ctx.rectangle(fx, fy, dw, dh)
            ctx.set_source_rgba(0, 0, 0, 0.25)
            ctx.set_line_width(1)
            ctx.stroke()
            seqs = [q["name"] for q in e["sequences"] if q["first"] <= i + 1 < q["first"] + q["count"]]
            label(ctx, "%d" % (i + 1), fx + 2, fy + dh + 13, 11, bold=True)
            for j, name in enumerate(seqs[:3]):
                label(ctx, name, fx + 2, fy + dh + 24 + 9 * j, 7.5, (0.3, 0.3, 0.5))
    label(ctx, "Pictures (twice their size in points)", 20, pic_y + 14, 18, bold=True)
    for (e, s, v, k, x, y, dw, dh) in pic_pos:
        checker(ctx, x, y, dw, dh)
        ctx.save()
        ctx.translate(x, y)
        ctx.scale(k, k)
        ctx.set_source_surface(s, 0, 0)
        ctx.paint()
        ctx.restore()
        label(ctx, e["path"], x, y + dh + 12, 9, (0.3, 0.3, 0.5))
    surf.write_to_png(out)


def put(ctx, r, path, x, y, sx=1.0, sy=1.0, rot=0.0, anchor=(0.5, 0.5), frame=None, alpha=1.0):
    """Draw a picture (or a sheet's frame) the way the scene graph would: anchor point at (x, y)."""
    s, v, e = r.best(path, 2)
    if e["kind"] == "sheet":
        fx, fy, fw, fh = frame_of(s, v, e, frame or 0)
    else:
        fx, fy, (fw, fh) = 0, 0, v["pixels"]
    k = 1.0 / v["scale"] if not (e["kind"] == "sheet" and e["path"] == "bomb-blast5.png") else 1.0
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(rot))
    ctx.scale(sx * k, sy * k)
    ctx.translate(-anchor[0] * fw, -anchor[1] * fh)
    ctx.rectangle(0, 0, fw, fh)
    ctx.clip()
    ctx.set_source_surface(s, -fx, -fy)
    ctx.get_source().set_filter(cairo.FILTER_GOOD)
    ctx.paint_with_alpha(alpha)
    ctx.restore()


def size_pts(r, path):
    e = r.entries.get(path)
    if not e:
        return None
    return e["size"] if e["kind"] == "image" else e["variants"][0]["frame"]


def text(ctx, r, txt, cx, cy, scale=0.6):
    placed = textlayout.place(txt, lambda f: size_pts(r, f))
    if not placed:
        return
    x0 = min(x for _, x, _ in placed)
    x1 = max(x + size_pts(r, f)[0] for f, x, _ in placed)
    y0 = min(y for _, _, y in placed)
    y1 = max(y + size_pts(r, f)[1] for f, _, y in placed)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(scale, scale)
    ctx.translate(-(x0 + x1) / 2, -(y0 + y1) / 2)
    for f, x, y in reversed(placed):    # each glyph lies beneath the ones before it
        put(ctx, r, f, x, y, anchor=(0, 0))
    ctx.restore()


def digits(ctx, r, n, x, y, scale):
    """The score's digit pictures, ones digit centred at x."""
    ds = str(n)
    for k, d in enumerate(reversed(ds)):
        put(ctx, r, "level_numbers1/%s.png" % d, x - k * 16 * scale, y, scale, scale)


def mock_field(r, out):
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, 960, 640)
    ctx = cairo.Context(surf)
    ctx.scale(2, 2)
    put(ctx, r, "bg_game_new.jpg", 240, 130, 1.04, 1.04)
    # birds high up
    put(ctx, r, "eggDropper_sprite.png", 120, 70, -1, 1, 0, frame=1)
    put(ctx, r, "militarybird_new_Sprite2.png", 390, 150, -1, -1, 180, frame=2)
    put(ctx, r, "sprite_bomber.png", 300, 60, -1, -1, 180, frame=0)
    put(ctx, r, "bombSpriteNew.png", 300, 98, frame=0)
    put(ctx, r, "egg_sprite3.png", 160, 170, 0.9, 0.8, frame=0)
    put(ctx, r, "eggDropper_sprite.png", 420, 238, 0.6, 0.8, 0, frame=3)     # a baby
    put(ctx, r, "grumpet_sprite2.png", 215, 150, -0.75, 0.75, 350, frame=1)  # diving right
    put(ctx, r, "grumpet_sprite2.png", 350, 200, 0.75, 0.75, 15, frame=6)    # beak open, diving left
    put(ctx, r, "grumpet_sprite2.png", 440, 80, 0.75, 0.75, 5, frame=10)     # angry
    put(ctx, r, "feathers_sprite_small4.png", 455, 95, anchor=(1, 1), frame=1, rot=-30)
    # the pond and what is in it
    put(ctx, r, "egg_sprite3.png", 330, 272, 0.9, 0.8, frame=5)
    put(ctx, r, "pond_sprite.png", 280, 269, anchor=(0.5, 0), frame=0, alpha=0.9)
    put(ctx, r, "splash_2.png", 380, 282, anchor=(0.5, 1), frame=1)
    put(ctx, r, "fish_yellow_sprite.png", 262, 295, -0.68, 0.6, frame=2)
    # ground, pole, spare arrows, bow
    put(ctx, r, "platform_small_even5.png", 61, 294)
    put(ctx, r, "bowBase.png", 120, 242, 1, 0.92)
    for i in range(1, 5):
        put(ctx, r, "arrow_half_1.png", 47 + 4 * i, 261, 1, 1, 45 + 14 * i, anchor=(1, 0.5))
    px, py, rot = 132, 236, -25
    ctx.save()
    ctx.translate(px, py)
    ctx.rotate(math.radians(rot))
    ctx.translate(-px, -py)
    put(ctx, r, "arrowAngle.png", px + 57, py, 0.5, 0.5)
    put(ctx, r, "crossbow-handle-sprite.png", px - 22, py, frame=0)
    put(ctx, r, "bow_sprite2small.png", px, py, anchor=(33 / 42, 0.5), frame=1)
    put(ctx, r, "arrow51.png", px + 0.2, py, 0.88, 0.82)
    ctx.restore()
    # an arrow in flight
    put(ctx, r, "arrow51.png", 250, 120, 0.88, 0.82, -35)
    # score board, high score and its stars, pause button, tips bulb
    ctx.save()
    ctx.translate(357, 10)
    ctx.scale(0.8, 0.8)
    put(ctx, r, "text_score.png", 33, 0)
    ctx.translate(33 + 37, 0)
    digits(ctx, r, 40000, 8.5 * 0.86 + 16 * 4 * 0.86, 0, 0.86)
    ctx.restore()
    put(ctx, r, "text_high_score.png", 380, 36, 0.6, 0.6)
    digits(ctx, r, 70000, 400 + 16 * 4 * 0.5, 36, 0.5)
    for k in range(3):
        put(ctx, r, "star_bright_small3.png" if k < 2 else "star_dull_small5.png", 395 + 19 * k, 52, 0.42, 0.42, -5)
    put(ctx, r, "button_pause2.png", 24.96 - 6, 24.96 - 6, 0.78, 0.78)
    put(ctx, r, "my_tips_bulb1.png", 20, 78, 0.7, 0.7)
    put(ctx, r, "more-games.png", 45 + 30 + 5, 30 + 20 + 10, 0.7, 0.7)
    # a floating score and a tip line in the bitmap font
    text(ctx, r, "10000", 350, 175, 0.5)
    text(ctx, r, "Shoot all 3 Vexwings\nto save the CutieFish!", 300, 300 - 40, 0.6)
    # the game-over stars as they land
    for k in range(3):
        put(ctx, r, "star_bright_small3.png" if k < 2 else "star_dull_small5.png", 200 + 46 * k, 30, 0.8, 0.8, -5)
    surf.write_to_png(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", default=os.path.join(ROOT, "build", "res"))
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "review"))
    ap.add_argument("--manifest", default=os.path.join(ROOT, "assets", "manifest.json"))
    args = ap.parse_args()
    with open(args.manifest) as f:
        manifest = json.load(f)
    os.makedirs(args.out, exist_ok=True)
    r = Res(args.res, manifest)
    contact_sheet(r, os.path.join(args.out, "contact_sheet.png"))
    mock_field(r, os.path.join(args.out, "mock_field.png"))
    print(os.path.join(args.out, "contact_sheet.png"))
    print(os.path.join(args.out, "mock_field.png"))


if __name__ == "__main__":
    main()
