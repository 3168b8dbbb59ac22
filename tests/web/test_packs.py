"""The browser build's resource packs (tools/web/packs.py): which band of screen scales gets
which sharper files, and a pack read back as the page reads it."""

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
    "sfx/shot.ogg": b"ogg", "levels/levels.json": b"{}",
}
SHEETS = ["bird.png", "egg.png", "blast.png"]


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
                       [{"path": "bg.jpg", "kind": "image"}]}, f)

    def tearDown(self):
        self.tmp.cleanup()

    def test_each_band_gets_the_files_the_engines_rules_take_there(self):
        plan = packs.plan(self.res, self.manifest)
        self.assertEqual(plan["common"], sorted(p for p in FILES if "@" not in p))
        # (pixels per point, band, its sharper files): a picture takes "@2" from 1.5 and "@4"
        # from 4 pixels per point; a sheet "@2" above 1 and "@4" above 1 / 0.3.
        cases = [
            (1, "x1", ["blast@2.png"]),
            (1.2, "x1s2", ["bird@2.png", "blast@2.png", "egg@2.png"]),
            (1.5, "x2", ["bg@2.jpg", "bird@2.png", "blast@2.png", "egg@2.png"]),
            (3.33, "x2", ["bg@2.jpg", "bird@2.png", "blast@2.png", "egg@2.png"]),
            (3.66, "x2s4", ["bg@2.jpg", "bird@4.png", "blast@2.png", "egg@2.png"]),  # a phone
            (4, "x4", ["bg@4.jpg", "bird@4.png", "blast@2.png", "egg@2.png", "font/a@4.png"]),
        ]
        for ppp, band, files in cases:
            with self.subTest(ppp=ppp):
                self.assertEqual(band_of(ppp), band)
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
        self.assertEqual({path: body[offset:offset + size] for path, offset, size in index},
                         {p: d for p, d in FILES.items() if "@" not in p})


if __name__ == "__main__":
    unittest.main()
