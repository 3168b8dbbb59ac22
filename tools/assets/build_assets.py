#!/usr/bin/python3
"""Builds one group of Vexwings' pictures or sounds into the resource folder.

    build_assets.py GROUP --res DIR [--stamp FILE] [--manifest FILE]

GROUP names a module of assets/art or assets/sound (killer, scenery, sfx_water, music, ...).
The module says how each file of its group is made:

  * DRAW  = {path: fn}  pictures: fn(ctx, w, h) for an image, fn(ctx, w, h, frame) for a sheet
                         (frame counts from 0); the context's unit is one point of the plain file.
  * SOUNDS = {path: fn} sounds: fn() returns mono samples (floats in -1..1) at 22050 Hz.
  * build(res, entries) anything else (the music, which is encoded by outside tools).

Sizes, frame grids and variants come from assets/manifest.json; every file of the group in the
manifest must be made, and nothing else.
"""
import argparse
import importlib
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "assets"))

import cairo  # noqa: E402  (Debian's pycairo)


def load_manifest(path):
    with open(path) as f:
        return json.load(f)


def _surface(pw, ph):
    return cairo.ImageSurface(cairo.FORMAT_ARGB32, pw, ph)


def _save(surface, out_path, fmt):
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    if fmt == "png":
        surface.write_to_png(out_path)
        return
    # JPEG: cairo writes PNG only, so ffmpeg turns the opaque PNG into a high-quality JPEG.
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "frame.png")
        surface.write_to_png(png)
        subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", png,
                        "-pix_fmt", "yuvj444p", "-q:v", "2", out_path], check=True)


def render_image(entry, fn, res):
    w, h = entry["size"]
    for v in entry["variants"]:
        pw, ph = v["pixels"]
        s = _surface(pw, ph)
        ctx = cairo.Context(s)
        if entry["format"] == "jpeg":
            ctx.set_source_rgb(1, 1, 1)
            ctx.paint()
        ctx.scale(pw / w, ph / h)
        fn(ctx, w, h)
        s.flush()
        _save(s, os.path.join(res, v["file"]), entry["format"])


def render_sheet(entry, fn, res):
    first = entry["variants"][0]
    # The logical frame: the plain file's frame, or for a sheet without a plain file the frame of
    # its first file divided by that file's scale.
    fw = first["frame"][0] / first["scale"]
    fh = first["frame"][1] / first["scale"]
    if "frame_points" in entry:
        fw, fh = entry["frame_points"]
    cols = entry["columns"]
    for v in entry["variants"]:
        vw, vh = v["frame"]
        s = _surface(*v["pixels"])
        ctx = cairo.Context(s)
        k = min(vw / fw, vh / fh)  # uniform scale; "@2" frames that are not exactly twice are centred
        for i in range(entry["frames"]):
            cx, cy = (i % cols) * vw, (i // cols) * vh
            ctx.save()
            ctx.rectangle(cx, cy, vw, vh)
            ctx.clip()
            ctx.translate(cx + (vw - fw * k) / 2, cy + (vh - fh * k) / 2)
            ctx.scale(k, k)
            fn(ctx, fw, fh, i)
            ctx.restore()
        s.flush()
        _save(s, os.path.join(res, v["file"]), "png")


def write_wav(path, samples, rate):
    import wave
    import numpy as np
    a = np.asarray(samples, dtype=np.float64)
    peak = float(np.max(np.abs(a))) if a.size else 0.0
    if peak > 0.98:
        a = a * (0.98 / peak)
    pcm = (np.clip(a, -1, 1) * 32767).astype("<i2")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def find_module(group):
    for pkg in ("art", "sound"):
        if os.path.exists(os.path.join(ROOT, "assets", pkg, group + ".py")):
            return importlib.import_module(pkg + "." + group)
    raise SystemExit("no module for asset group %r" % group)


def build_group(group, res, manifest):
    entries = [e for e in manifest["files"] if e.get("group") == group]
    if not entries:
        raise SystemExit("the manifest has no files in group %r" % group)
    mod = find_module(group)
    if hasattr(mod, "build"):
        mod.build(res, entries)
        return len(entries)
    table = getattr(mod, "DRAW", None) or getattr(mod, "SOUNDS", None) or {}
    by_path = {e["path"]: e for e in entries}
    missing = sorted(set(by_path) - set(table))
    extra = sorted(set(table) - set(by_path))
    if missing or extra:
        raise SystemExit("group %s: not drawn %s; not in the manifest %s" % (group, missing, extra))
    for path, fn in table.items():
        e = by_path[path]
        if e["kind"] == "image":
            render_image(e, fn, res)
        elif e["kind"] == "sheet":
            render_sheet(e, fn, res)
        elif e["kind"] == "sound":
            write_wav(os.path.join(res, e["path"]), fn(), e["rate"])
        else:
            raise SystemExit("%s: cannot build kind %s" % (path, e["kind"]))
    return len(entries)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("group")
    ap.add_argument("--res", required=True)
    ap.add_argument("--stamp")
    ap.add_argument("--manifest", default=os.path.join(ROOT, "assets", "manifest.json"))
    args = ap.parse_args(argv)
    n = build_group(args.group, args.res, load_manifest(args.manifest))
    if args.stamp:
        os.makedirs(os.path.dirname(args.stamp), exist_ok=True)
        with open(args.stamp, "w") as f:
            f.write("%s: %d files\n" % (args.group, n))


if __name__ == "__main__":
    main()
