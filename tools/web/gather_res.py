#!/usr/bin/python3
"""Gathers the resources the browser build packs beside its program.

    gather_res.py RES_DIR OUT_DIR [--stamp FILE]

copies RES_DIR to OUT_DIR without what the page never shows (the AAC twin of the music: the
browser plays the Ogg one) and recompresses every PNG losslessly with optipng, which packs
cairo's pictures into about a fifth fewer bytes; the pixels stay as they are. Without optipng
the pictures are copied as they are.
"""
import argparse
import os
import shutil
import subprocess

LEFT_OUT = {os.path.join("birds_sfx", "bg_music.m4a")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("res")
    ap.add_argument("out")
    ap.add_argument("--stamp")
    args = ap.parse_args()
    shutil.rmtree(args.out, ignore_errors=True)
    pictures = []
    for folder, _, names in os.walk(args.res):
        for name in names:
            rel = os.path.relpath(os.path.join(folder, name), args.res)
            if rel in LEFT_OUT:
                continue
            target = os.path.join(args.out, rel)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(os.path.join(folder, name), target)
            if name.endswith(".png"):
                pictures.append(target)
    optipng = shutil.which("optipng")
    if optipng and pictures:
        jobs = max(1, int(os.environ.get("VEX_JOBS", os.cpu_count() or 1)))
        chunks = [pictures[i::jobs] for i in range(jobs)]
        running = [subprocess.Popen([optipng, "-quiet", "-o2", "-strip", "all"] + chunk)
                   for chunk in chunks if chunk]
        for p in running:
            if p.wait() != 0:
                raise SystemExit("optipng failed")
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("resources\n")


if __name__ == "__main__":
    main()
