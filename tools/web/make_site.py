#!/usr/bin/python3
"""Puts the browser build together as a static site.

    make_site.py --build BUILD_DIR --out SITE_DIR

BUILD_DIR holds the web build's vexwings.js and vexwings.wasm, and res-web/, the resources
the page loads. SITE_DIR gets the page, the program, the resources in packs (one common
pack and one per band of screen scales, tools/web/packs.py), a copy of server/
(the game's web server is the page's own site), the app manifest with its
icons, a service worker holding this build's files (and the packs the page
used) for offline play, and a gzipped twin of every file that compresses, for
hosts that serve them.
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

import packs

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
# Launcher icons at the sizes phones ask for: 180 (iOS home screen), 192 and 512 (Android).
ICON_SIZES = [180, 192, 512]
# What gains from gzip; pictures and Ogg are compressed already.
COMPRESSIBLE = (".html", ".js", ".wasm", ".pack", ".json", ".webmanifest", ".txt", ".css")
# The packs' folder: the service worker keeps only the ones a page used.
PACKS = "packs"


def manifest():
    return {
        "name": "Vexwings",
        "short_name": "Vexwings",
        "description": "Shoot the killer birds before they snatch the fish.",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "display_override": ["fullscreen", "standalone"],
        "orientation": "landscape",
        "background_color": "#000000",
        "theme_color": "#000000",
        "icons": [{"src": "icons/icon-%d.png" % n, "sizes": "%dx%d" % (n, n),
                   "type": "image/png", "purpose": "any"} for n in ICON_SIZES],
    }


def draw_icons(out_dir):
    tmp = os.path.join(out_dir, ".icons")
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "assets", "make_icons.py"),
                    "--out", tmp] + [str(n) for n in ICON_SIZES], check=True)
    os.makedirs(os.path.join(out_dir, "icons"), exist_ok=True)
    icons = [os.path.join(out_dir, "icons", "icon-%d.png" % n) for n in ICON_SIZES]
    for n, icon in zip(ICON_SIZES, icons):
        shutil.copyfile(os.path.join(tmp, "%dx%d" % (n, n), "apps", "vexwings.png"), icon)
    shutil.rmtree(tmp)
    # The browser fetches them with the page: recompressed losslessly, a fifth smaller.
    if shutil.which("optipng"):
        subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all"] + icons, check=True)


def site_files(out_dir):
    files = []
    for folder, _, names in os.walk(out_dir):
        for name in names:
            if name.endswith(".gz") or name == "sw.js":
                continue
            files.append(os.path.relpath(os.path.join(folder, name), out_dir))
    return sorted(files)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    out = args.out
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    table = packs.write_packs(os.path.join(args.build, "res-web"),
                              os.path.join(ROOT, "assets", "manifest.json"),
                              os.path.join(out, PACKS))
    shutil.copyfile(os.path.join(ROOT, "web", "index.html"), os.path.join(out, "index.html"))
    with open(os.path.join(ROOT, "web", "page.js")) as f:
        page = f.read()
    with open(os.path.join(out, "page.js"), "w") as f:
        f.write(page.replace("@PACKS@", json.dumps(table)))
    for name in ("vexwings.js", "vexwings.wasm"):
        shutil.copyfile(os.path.join(args.build, name), os.path.join(out, name))
    # The game's server files at the site's root, where the game asks for them.
    shutil.copytree(os.path.join(ROOT, "server"), out, dirs_exist_ok=True)
    draw_icons(out)
    with open(os.path.join(out, "manifest.webmanifest"), "w") as f:
        json.dump(manifest(), f, indent=2)
        f.write("\n")

    files = site_files(out)
    version = hashlib.sha256()
    for name in files:
        version.update(name.encode())
        with open(os.path.join(out, name), "rb") as f:
            version.update(f.read())
    with open(os.path.join(ROOT, "web", "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", version.hexdigest()[:16])
    # Every file but the packs, which are kept as the pages use them.
    kept = [name for name in files if not name.startswith(PACKS + "/")]
    worker = worker.replace("@FILES@", json.dumps(["./"] + kept))
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(worker)

    for name in files + ["sw.js"]:
        if not name.endswith(COMPRESSIBLE):
            continue
        path = os.path.join(out, name)
        with open(path, "rb") as f:
            raw = f.read()
        packed = gzip.compress(raw, 9, mtime=0)
        if len(packed) < len(raw):
            with open(path + ".gz", "wb") as f:
                f.write(packed)
    print("site in %s, version %s" % (out, version.hexdigest()[:16]))


if __name__ == "__main__":
    main()
