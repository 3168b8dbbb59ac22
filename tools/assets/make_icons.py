#!/usr/bin/python3
"""Renders the application icon (assets/art/icon.py) into a hicolor icon tree.

    make_icons.py --out DIR [--stamp FILE] [SIZE ...]

writes DIR/NxN/apps/vexwings.png for every size (default 16 24 32 48 64 128 256 512).
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "assets"))

import cairo  # noqa: E402  (Debian's pycairo)

from art.icon import draw_icon  # noqa: E402

SIZES = [16, 24, 32, 48, 64, 128, 256, 512]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--stamp")
    ap.add_argument("sizes", nargs="*", type=int)
    args = ap.parse_args()
    for n in args.sizes or SIZES:
        surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, n, n)
        draw_icon(cairo.Context(surface), n, n)
        folder = os.path.join(args.out, "%dx%d" % (n, n), "apps")
        os.makedirs(folder, exist_ok=True)
        surface.write_to_png(os.path.join(folder, "vexwings.png"))
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("icons\n")


if __name__ == "__main__":
    main()
