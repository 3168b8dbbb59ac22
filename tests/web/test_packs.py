"""The browser build's resource packs (tools/web/packs.py): which band of screen scales gets
which files, the size table standing in for the plain pictures left out, and a pack read back
as the page reads it."""

import json
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools", "web"))

import packs  # noqa: E402

FILES = {
    "bg.jpg": b"b1", "bg@2.jpg": b"b2", "bg@4.jpg": b"b4",          # a picture, three files
    "bird.png": b"s1", "bird@2.png": b"s2", "bird@4.png": b"s4",    # a sheet, three files
    "egg.png": b"e1", "egg@2.png": b"e2",                           # a sheet, no "@4"
    "blast@2.png": b"x2",                                           # a sheet with only "@2"
    "font/a.png": b"a1", "font/a@4.png": b"a4",                     # a picture, no "@2"
    "odd.png": b"o1", "odd@2.png": b"o2",                           # a picture of no known size
    "sfx/shot.ogg": b"ogg", "levels/levels.json": b"{}",
}
SHEETS = ["bird.png", "egg.png", "blast.png"]
SIZES = {"bg.jpg": [512, 453], "font/a.png": [9, 38]}


def band_of(pixels_per_point):
    """The band the page picks (page.js) for a screen's pixels per point."""
    chosen = None
    for b in packs.BANDS:
        if pixels_per_point > b["above"] or (b.get("inclusive") and pixels_per_point >= b["above"]):
            chosen = b["name"]
    return chosen


class PacksTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.res = os.path.join(self.tmp.name, "res")
        for path, data in FILES.items():
            os.makedirs(os.path.dirname(os.path.join(self.res, path)), exist_ok=True)
            with open(os.path.join(self.res, path), "wb") as f:
                f.write(data)
        self.manifest = os.path.join(self.tmp.name, "manifest.json")
        with open(self.manifest, "w") as f:
            json.dump({"files": [{"path": p, "kind": "sheet"} for p in SHEETS] +
                       [{"path": p, "kind": "image", "size": wh} for p, wh in SIZES.items()]}, f)

    def tearDown(self):
        self.tmp.cleanup()

    def test_each_band_gets_the_files_the_engines_rules_take_there(self):
        plan, sizes = packs.plan(self.res, self.manifest)
        # What is drawn alike at every scale, and a plain picture nothing can size without it.
        self.assertEqual(plan["common"], ["levels/levels.json", "odd.png", "sfx/shot.ogg"])
        self.assertEqual(sizes, {p: tuple(wh) for p, wh in SIZES.items()})
        # (pixels per point, band, its files): a picture takes "@2" from 1.5 and "@4" from 4
        # pixels per point; a sheet "@2" above 1 and "@4" above 1 / 0.3; a plain file goes
        # only where it is drawn.
        cases = [
            (1, "x1", ["bg.jpg", "bird.png", "blast@2.png", "egg.png", "font/a.png"]),
            (1.2, "x1s2", ["bg.jpg", "bird@2.png", "blast@2.png", "egg@2.png", "font/a.png"]),
            (1.5, "x2", ["bg@2.jpg", "bird@2.png", "blast@2.png", "egg@2.png", "font/a.png",
                         "odd@2.png"]),
            (3.33, "x2", None),
            (3.66, "x2s4", ["bg@2.jpg", "bird@4.png", "blast@2.png", "egg@2.png", "font/a.png",
                            "odd@2.png"]),  # a phone
            (4, "x4", ["bg@4.jpg", "bird@4.png", "blast@2.png", "egg@2.png", "font/a@4.png",
                       "odd@2.png"]),  # a tablet
        ]
        for ppp, band, files in cases:
            with self.subTest(ppp=ppp):
                self.assertEqual(band_of(ppp), band)
                if files:
                    self.assertEqual(plan[band], files)

    def test_a_pack_reads_back_file_by_file(self):
        out = os.path.join(self.tmp.name, "site", "packs")
        table = packs.write_packs(self.res, self.manifest, out)
        self.assertEqual(table["common"], "packs/common.pack")
        self.assertEqual([b["file"] for b in table["bands"]],
                         ["packs/%s.pack" % b["name"] for b in packs.BANDS])
        with open(os.path.join(out, "common.pack"), "rb") as f:
            data = f.read()
        length = int.from_bytes(data[:4], "little")
        index = json.loads(data[4:4 + length])
        body = data[4 + length:]
        expected = {p: FILES[p] for p in ("levels/levels.json", "odd.png", "sfx/shot.ogg")}
        # The size table as the engine reads it: "width height file" a line.
        expected["picture_sizes.txt"] = b"512 453 bg.jpg\n9 38 font/a.png\n"
        self.assertEqual({path: body[offset:offset + size] for path, offset, size in index},
                         expected)


if __name__ == "__main__":
    unittest.main()
