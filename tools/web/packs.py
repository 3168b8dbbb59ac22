"""The browser build's resource packs: one common pack, and one pack per band of screen
scales holding the sharper pictures a screen in that band takes, so that a page fetches only
the art its canvas shows.

A screen's scale is its pixels per point (the smaller of width / 480 and height / 320).
The engine takes a picture's "@4" file at 4 or more pixels per point and its "@2" file at 1.5
or more; a sheet's "@4" above 1/0.3 and its "@2" above 1 (engine/display/variants.cpp; a
file that is not there falls back to the next one down). So the bands below are where those
choices stay the same. Whether a file is a picture or a sheet comes from
assets/manifest.json.

The common pack holds every file that is not a sharper twin: the plain pictures (the engine
reads a picture's size from its plain file), sounds, level data and pages.

A pack file is a little-endian 32-bit length, that many bytes of JSON index
([[path, offset, size], ...], offsets counted from the end of the index), then the files.
"""
import json
import os
import re

# Bands of pixels per point, with the factor of the file a picture and a sheet take there.
# Each band runs from its low bound (exclusive) up to the next band's.
BANDS = [
    {"name": "x1", "above": 0, "picture": 1, "sheet": 1},
    {"name": "x1s2", "above": 1, "picture": 1, "sheet": 2},
    {"name": "x2", "above": 1.5, "picture": 2, "sheet": 2, "inclusive": True},
    {"name": "x2s4", "above": 1 / 0.3, "picture": 2, "sheet": 4},
    {"name": "x4", "above": 4, "picture": 4, "sheet": 4, "inclusive": True},
]
SHARPER = re.compile(r"^(?P<stem>.*)@(?P<factor>[24])(?P<ext>\.[^./]+)$")


def plan(res_dir, manifest_path):
    """{"common": [paths], band name: [paths]} for the files under res_dir."""
    with open(manifest_path) as f:
        sheets = {e["path"] for e in json.load(f)["files"] if e["kind"] == "sheet"}
    files = []
    for folder, _, names in os.walk(res_dir):
        files += [os.path.relpath(os.path.join(folder, n), res_dir) for n in names]
    packs = {"common": sorted(f for f in files if not SHARPER.match(f))}
    # Each picture's sharper files by factor, under its plain file's name (which need not exist:
    # a sheet may have only an "@2" file, and then takes it at every scale).
    twins = {}
    for path in files:
        m = SHARPER.match(path)
        if m:
            twins.setdefault(m["stem"] + m["ext"], {})[int(m["factor"])] = path
    for band in BANDS:
        chosen = []
        for plain, by_factor in twins.items():
            want = band["sheet"] if plain in sheets else band["picture"]
            fitting = [f for f in by_factor if f <= want]
            if fitting:
                chosen.append(by_factor[max(fitting)])
            elif not os.path.exists(os.path.join(res_dir, plain)):
                chosen.append(by_factor[min(by_factor)])
        packs[band["name"]] = sorted(chosen)
    return packs


def write_pack(res_dir, paths, out_path):
    index, offset = [], 0
    for path in paths:
        size = os.path.getsize(os.path.join(res_dir, path))
        index.append([path.replace(os.sep, "/"), offset, size])
        offset += size
    head = json.dumps(index, separators=(",", ":")).encode()
    with open(out_path, "wb") as out:
        out.write(len(head).to_bytes(4, "little"))
        out.write(head)
        for path in paths:
            with open(os.path.join(res_dir, path), "rb") as f:
                out.write(f.read())


def write_packs(res_dir, manifest_path, out_dir):
    """Writes every pack into out_dir; returns the table the page chooses from:
    {"common": file, "bands": [{"file", "above", "inclusive"}, ...]} (files relative to
    out_dir's parent)."""
    os.makedirs(out_dir, exist_ok=True)
    packs = plan(res_dir, manifest_path)
    folder = os.path.basename(out_dir)
    for name, paths in packs.items():
        write_pack(res_dir, paths, os.path.join(out_dir, name + ".pack"))
    return {"common": folder + "/common.pack",
            "bands": [{"file": "%s/%s.pack" % (folder, b["name"]), "above": b["above"],
                       "inclusive": b.get("inclusive", False)} for b in BANDS]}
