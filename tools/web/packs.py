"""The browser build's resource packs: one common pack, and one pack per band of screen
scales holding the sharper pictures a screen in that band takes, so that a page fetches only
the art its canvas shows.

A screen's scale is its pixels per point (the smaller of width / 480 and height / 320).
The engine takes a picture's "@4" file at 4 or more pixels per point and its "@2" file at 1.5
or more; a sheet's "@4" above 1/0.3 and its "@2" above 1 (engine/display/variants.cpp; a
sharper file that is not there falls back to the next one down, and a sharper file stands in
for a plain one that is not there, so a page offline with another band's pack still draws
everything). So the bands below are where those choices stay the same. Whether a file is a
picture or a sheet comes from assets/manifest.json.

The common pack holds every file that has no sharper twin (sounds, level data, pages, the
pictures drawn the same at every scale) and a size table (picture_sizes.txt, the engine's
kPictureSizesFile: "width height file" a line) of the plain pictures that have twins: the
engine sizes a picture in points by its plain file, and reads that size from the table, so a
plain file goes only into the bands that draw it. A picture with twins that the manifest gives
no size for keeps its plain file in the common pack.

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


SIZES_FILE = "picture_sizes.txt"


def read_manifest(manifest_path):
    """The sheets' paths, and the plain pixel size of each picture, from assets/manifest.json."""
    with open(manifest_path) as f:
        files = json.load(f)["files"]
    sheets = {e["path"] for e in files if e["kind"] == "sheet"}
    sizes = {e["path"]: tuple(e["size"]) for e in files if e["kind"] == "image" and "size" in e}
    return sheets, sizes


def plan(res_dir, manifest_path):
    """{"common": [paths], band name: [paths]} for the files under res_dir, and the size table
    ({plain picture: (width, height)}) the common pack carries."""
    sheets, known_sizes = read_manifest(manifest_path)
    files = []
    for folder, _, names in os.walk(res_dir):
        files += [os.path.relpath(os.path.join(folder, n), res_dir) for n in names]
    # Each picture's files by factor, under its plain file's name (which need not exist: a
    # sheet may have only an "@2" file, and then takes it at every scale).
    by_plain = {}
    for path in files:
        m = SHARPER.match(path)
        plain, factor = (m["stem"] + m["ext"], int(m["factor"])) if m else (path, 1)
        by_plain.setdefault(plain, {})[factor] = path
    packs = {"common": [], **{band["name"]: [] for band in BANDS}}
    sizes = {}
    for plain, by_factor in by_plain.items():
        picture_size = known_sizes.get(plain) if plain not in sheets else None
        # The plain file goes into the common pack where it has no twins, and where it is a
        # picture the size table cannot stand in for.
        in_common = 1 in by_factor and (len(by_factor) == 1 or
                                        (plain not in sheets and not picture_size))
        if in_common:
            packs["common"].append(by_factor[1])
        elif 1 in by_factor and picture_size:
            sizes[plain] = picture_size
        for band in BANDS:
            want = band["sheet"] if plain in sheets else band["picture"]
            fitting = [f for f in by_factor if f <= want]
            factor = max(fitting) if fitting else min(by_factor)
            if not (factor == 1 and in_common):
                packs[band["name"]].append(by_factor[factor])
    packs = {name: sorted(paths) for name, paths in packs.items()}
    return packs, sizes


def size_table(sizes):
    return "".join("%d %d %s\n" % (w, h, plain.replace(os.sep, "/"))
                   for plain, (w, h) in sorted(sizes.items())).encode()


def write_pack(res_dir, paths, out_path, extra=None):
    """The files of `paths` under res_dir, and those of `extra` ({path: bytes}), in one pack."""
    contents = [(path.replace(os.sep, "/"), None) for path in paths]
    contents += sorted((extra or {}).items())
    index, offset = [], 0
    for path, data in contents:
        size = len(data) if data is not None else os.path.getsize(os.path.join(res_dir, path))
        index.append([path, offset, size])
        offset += size
    head = json.dumps(index, separators=(",", ":")).encode()
    with open(out_path, "wb") as out:
        out.write(len(head).to_bytes(4, "little"))
        out.write(head)
        for path, data in contents:
            if data is None:
                with open(os.path.join(res_dir, path), "rb") as f:
                    data = f.read()
            out.write(data)


def write_packs(res_dir, manifest_path, out_dir):
    """Writes every pack into out_dir; returns the table the page chooses from:
    {"common": file, "bands": [{"file", "above", "inclusive"}, ...]} (files relative to
    out_dir's parent)."""
    os.makedirs(out_dir, exist_ok=True)
    packs, sizes = plan(res_dir, manifest_path)
    folder = os.path.basename(out_dir)
    for name, paths in packs.items():
        extra = {SIZES_FILE: size_table(sizes)} if name == "common" else None
        write_pack(res_dir, paths, os.path.join(out_dir, name + ".pack"), extra)
    return {"common": folder + "/common.pack",
            "bands": [{"file": "%s/%s.pack" % (folder, b["name"]), "above": b["above"],
                       "inclusive": b.get("inclusive", False)} for b in BANDS]}
