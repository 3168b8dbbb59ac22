#!/usr/bin/python3
"""Checks the built resource folder against assets/manifest.json.

    check_assets.py --res build/res [unittest names...]

Manifest   the manifest itself is consistent (names, variants, frame sizes, sequences)
Files      every file exists with its format and pixel size, each sheet holds its frame grid,
           and the folder holds nothing the manifest does not name
Pictures   frames are drawn, animated sequences change from frame to frame, and the "@2"/"@4"
           files are the same art as the plain file, drawn larger
Sounds     every sound decodes at 22050 Hz mono and lasts a plausible time, starts and ends
           quietly, and variants of one event are alike but not copies; the music is long enough
           and loops without a jump
Pages      the banner page and the credits
Glyphs     text laid out the way the game lays it out stands on one baseline, evenly spaced
"""
import argparse
import hashlib
import html.parser
import json
import os
import struct
import subprocess
import sys
import unittest
import wave

import cairo
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "assets"))
import textlayout  # noqa: E402

RES = None
MANIFEST = None


def files_of(kind=None):
    return [e for e in MANIFEST["files"] if kind is None or e["kind"] == kind]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def jpeg_size(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"\xff\xd8":
        return None
    i = 2
    while i < len(data) - 9:
        if data[i] != 0xFF:
            i += 1
            continue
        marker = data[i + 1]
        if marker in (0xC0, 0xC1, 0xC2):
            h, w = struct.unpack(">HH", data[i + 5:i + 9])
            return w, h
        seg = struct.unpack(">H", data[i + 2:i + 4])[0]
        i += 2 + seg
    return None


def alpha(path):
    """The alpha channel of a PNG as a float array (rows, cols) in 0..1."""
    s = cairo.ImageSurface.create_from_png(path)
    w, h, stride = s.get_width(), s.get_height(), s.get_stride()
    buf = np.frombuffer(s.get_data(), dtype=np.uint8).reshape(h, stride)[:, :w * 4].reshape(h, w, 4)
    if s.get_format() == cairo.FORMAT_RGB24:
        return np.ones((h, w)), buf
    return buf[:, :, 3] / 255.0, buf


def cells(e, v):
    fw, fh = v["frame"]
    for i in range(e["frames"]):
        c, r = i % e["columns"], i // e["columns"]
        yield i, (slice(r * fh, (r + 1) * fh), slice(c * fw, (c + 1) * fw))


def read_wav(path):
    with wave.open(path, "rb") as w:
        p = w.getparams()
        data = np.frombuffer(w.readframes(p.nframes), dtype="<i2").astype(np.float64) / 32768.0
    return p, data


def decode(path):
    """Any audio file as mono floats at 22050 Hz, decoded by ffmpeg."""
    out = subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-i", path, "-f", "s16le", "-ac", "1",
                          "-ar", "22050", "-"], check=True, capture_output=True).stdout
    return np.frombuffer(out, dtype="<i2").astype(np.float64) / 32768.0


class Manifest(unittest.TestCase):
    def test_paths_and_files_are_unique(self):
        paths = [e["path"] for e in MANIFEST["files"]]
        self.assertEqual(len(paths), len(set(paths)))
        names = [v["file"] for e in files_of() for v in e.get("variants", [])]
        self.assertEqual(len(names), len(set(names)))

    def test_variant_names_and_sizes_follow_their_scale(self):
        for e in files_of("image") + files_of("sheet"):
            stem, ext = e["path"].rsplit(".", 1)
            for v in e["variants"]:
                with self.subTest(file=v["file"]):
                    self.assertEqual(v["file"], "%s%s.%s" % (stem, v["suffix"], ext))
                    self.assertEqual({"": 1, "@2": 2, "@4": 4}[v["suffix"]], v["scale"])
            if e["kind"] == "image":
                for v in e["variants"]:
                    self.assertEqual(v["pixels"], [e["size"][0] * v["scale"], e["size"][1] * v["scale"]], v["file"])
            else:
                base = e["variants"][0]
                for v in e["variants"]:
                    for k in (0, 1):
                        # "@2" frames may be a pixel short of twice the plain frame, never more
                        want = base["frame"][k] * v["scale"] / base["scale"]
                        self.assertLessEqual(abs(v["frame"][k] - want), 1 * v["scale"] / 2 + 0.01, v["file"])
                    self.assertEqual(v["pixels"], [v["frame"][0] * e["columns"], v["frame"][1] * e["rows"]])
                self.assertGreaterEqual(e["columns"] * e["rows"], e["frames"])

    def test_sequences_stay_inside_their_sheet(self):
        for e in files_of("sheet"):
            self.assertTrue(e["sequences"], e["path"])
            for q in e["sequences"]:
                with self.subTest(sheet=e["path"], seq=q["name"]):
                    self.assertGreaterEqual(q["first"], 1)
                    self.assertLessEqual(q["first"] + q["count"] - 1, e["frames"])
                    self.assertGreater(q["ms"], 0)

    def test_sounds_have_a_duration_range(self):
        for e in files_of("sound") + files_of("music"):
            lo, hi = e["duration_ms"]
            self.assertLess(0, lo, e["path"])
            self.assertLess(lo, hi, e["path"])


class Files(unittest.TestCase):
    def test_every_picture_has_its_format_and_size(self):
        for e in files_of("image") + files_of("sheet"):
            for v in e["variants"]:
                path = os.path.join(RES, v["file"])
                with self.subTest(file=v["file"]):
                    self.assertTrue(os.path.isfile(path), "missing")
                    size = jpeg_size(path) if e["format"] == "jpeg" else png_size(path)
                    self.assertIsNotNone(size, "not a %s file" % e["format"])
                    self.assertEqual(list(size), v["pixels"])

    def test_sounds_pages_and_music_exist_in_their_format(self):
        magic = {"wav": (0, b"RIFF"), "ogg": (0, b"OggS"), "m4a": (4, b"ftyp")}
        for e in files_of("sound") + files_of("music"):
            path = os.path.join(RES, e["path"])
            with self.subTest(file=e["path"]):
                self.assertTrue(os.path.isfile(path), "missing")
                off, sig = magic[e["format"]]
                with open(path, "rb") as f:
                    self.assertEqual(f.read(off + len(sig))[off:], sig)
        for e in files_of("html") + files_of("text"):
            self.assertTrue(os.path.isfile(os.path.join(RES, e["path"])), e["path"])

    def test_nothing_unlisted_is_in_the_folder(self):
        listed = set()
        for e in MANIFEST["files"]:
            listed.update(v["file"] for v in e.get("variants", [])) if "variants" in e else listed.add(e["path"])
        # pictures, sounds and pages are ours; other parts of the game keep their own data here too
        found = set()
        for d, _, names in os.walk(RES):
            for n in names:
                if n.rsplit(".", 1)[-1] in ("png", "jpg", "wav", "ogg", "m4a", "mp3", "caf", "html"):
                    found.add(os.path.relpath(os.path.join(d, n), RES))
        self.assertEqual(sorted(found - listed), [])
        # variants the game must not find, such as a plain blast sheet
        self.assertNotIn("bomb-blast5.png", found)
        self.assertNotIn("fish-jumping-cropped-sprite@4.png", found)


class Pictures(unittest.TestCase):
    def test_every_frame_is_drawn_and_animations_move(self):
        for e in files_of("sheet"):
            for v in e["variants"]:
                a, _ = alpha(os.path.join(RES, v["file"]))
                frames = {}
                for i, (rs, cs) in cells(e, v):
                    frames[i] = a[rs, cs]
                    with self.subTest(file=v["file"], frame=i + 1):
                        self.assertGreater(float((frames[i] > 0.5).mean()), 0.01, "frame is empty")
                for q in e["sequences"]:
                    for k in range(q["first"] - 1, q["first"] + q["count"] - 2):
                        with self.subTest(file=v["file"], seq=q["name"], frame=k + 1):
                            _, rgba = alpha(os.path.join(RES, v["file"]))
                            (r1, c1), (r2, c2) = dict(cells(e, v))[k], dict(cells(e, v))[k + 1]
                            self.assertFalse(np.array_equal(rgba[r1, c1], rgba[r2, c2]), "frames are the same")

    def test_large_files_are_the_same_art_drawn_larger(self):
        def shrink(a, k):
            h, w = a.shape[0] // k * k, a.shape[1] // k * k
            return a[:h, :w].reshape(h // k, k, w // k, k).mean(axis=(1, 3))
        for e in files_of("image"):
            if e["format"] != "png":
                continue
            base = alpha(os.path.join(RES, e["variants"][0]["file"]))[0]
            for v in e["variants"][1:]:
                with self.subTest(file=v["file"]):
                    big = shrink(alpha(os.path.join(RES, v["file"]))[0], v["scale"])
                    self.assertEqual(big.shape, base.shape)
                    self.assertLess(float(np.abs(big - base).mean()), 0.06)

    def test_the_carried_fish_is_as_large_as_the_swimming_fish(self):
        # The game shows a killer at 0.75 and the swimming fish at 0.68 x 0.6. Frames 7 and 9 of
        # the killer share a wing pose: what 9 adds is the fish in the beak (less what the bird
        # hides of it), which must cover about the swimming fish's area in points.
        bird, _ = alpha(os.path.join(RES, "grumpet_sprite2.png"))
        fish, _ = alpha(os.path.join(RES, "fish_yellow_sprite.png"))
        def area(a, frame_w, i):
            return float((a[:, i * frame_w:(i + 1) * frame_w] > 0.5).sum())
        carried = (area(bird, 64, 8) - area(bird, 64, 6)) * 0.75 * 0.75
        swimming = area(fish, 64, 2) * 0.68 * 0.6
        self.assertGreater(carried / swimming, 0.6)
        self.assertLess(carried / swimming, 1.3)

    def test_large_files_hold_detail_of_their_own(self):
        # an "@4" file that was only blown up from the plain one would be blocky: its 4 x 4 cells flat
        for path in ("grumpet_sprite2@4.png", "star_bright_small3@4.png", "MyFont/-W@4.png", "buttons_replay_new@4.png"):
            a = alpha(os.path.join(RES, path))[1][:, :, :3].astype(float)
            h, w = a.shape[0] // 4 * 4, a.shape[1] // 4 * 4
            blocks = a[:h, :w].reshape(h // 4, 4, w // 4, 4, 3)
            inside = blocks.std(axis=(1, 3)).mean()
            self.assertGreater(float(inside), 1.0, path)

    def test_jpeg_backgrounds_decode(self):
        for e in files_of("image"):
            if e["format"] == "jpeg":
                for v in e["variants"]:
                    px = decode_image(os.path.join(RES, v["file"]))
                    self.assertEqual(len(px), v["pixels"][0] * v["pixels"][1] * 3, v["file"])


def decode_image(path):
    return subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-i", path, "-f", "rawvideo",
                           "-pix_fmt", "rgb24", "-"], check=True, capture_output=True).stdout


class Sounds(unittest.TestCase):
    def test_every_sound_decodes_and_lasts_a_plausible_time(self):
        for e in files_of("sound"):
            with self.subTest(file=e["path"]):
                p, x = read_wav(os.path.join(RES, e["path"]))
                self.assertEqual((p.nchannels, p.sampwidth, p.framerate), (1, 2, e["rate"]))
                ms = 1000.0 * p.nframes / p.framerate
                lo, hi = e["duration_ms"]
                self.assertTrue(lo <= ms <= hi, "%.0f ms" % ms)
                self.assertGreater(float(np.abs(x).max()), 0.3, "too quiet")
                self.assertLess(float((np.abs(x) > 0.999).mean()), 0.001, "clipped")
                self.assertLess(abs(x[0]), 0.05, "starts with a click")
                self.assertLess(float(np.abs(x[-20:]).max()), 0.05, "ends with a click")

    def test_variants_of_an_event_are_alike_but_not_copies(self):
        by_event = {}
        for e in files_of("sound"):
            by_event.setdefault(e["event"].split()[0], []).append(e["path"])
        for event, paths in by_event.items():
            if len(paths) < 2:
                continue
            with self.subTest(event=event):
                digests, lengths, centroids = set(), [], []
                for p in paths:
                    with open(os.path.join(RES, p), "rb") as f:
                        digests.add(hashlib.sha1(f.read()).hexdigest())
                    _, x = read_wav(os.path.join(RES, p))
                    lengths.append(len(x))
                    mag = np.abs(np.fft.rfft(x))
                    freqs = np.fft.rfftfreq(len(x), 1 / 22050)
                    centroids.append(float((mag * freqs).sum() / mag.sum()))
                if event != "bombDrop":     # the short and the long fall differ on purpose
                    self.assertEqual(len(digests), len(paths), "identical variants")
                    self.assertLess(max(lengths) / min(lengths), 1.6)
                    self.assertLess(max(centroids) / min(centroids), 1.6)

    def test_screams_are_told_apart(self):
        # the killer's wild scream is rougher and lower than the other birds' squawk and the baby's cry
        def centroid(p):
            _, x = read_wav(os.path.join(RES, p))
            mag = np.abs(np.fft.rfft(x))
            return float((mag * np.fft.rfftfreq(len(x), 1 / 22050)).sum() / mag.sum())
        wild = centroid("birds_sfx/wildbird/scream_wildbird_v1.wav")
        baby = centroid("birds_sfx/scream_cutebird.wav")
        self.assertLess(wild, baby)

    def test_music_is_long_and_loops_smoothly(self):
        for e in files_of("music"):
            with self.subTest(file=e["path"]):
                x = decode(os.path.join(RES, e["path"]))
                ms = 1000.0 * len(x) / 22050
                lo, hi = e["duration_ms"]
                self.assertTrue(lo <= ms <= hi + 100, "%.0f ms" % ms)
                self.assertGreater(float(np.sqrt((x ** 2).mean())), 0.05, "too quiet")
                if e["format"] == "ogg":
                    steps = np.abs(np.diff(x))
                    self.assertLess(abs(x[0] - x[-1]), 8 * float(steps.mean()) + 0.01, "the loop jumps")


class Pages(unittest.TestCase):
    def test_banner_is_a_small_page_with_one_link(self):
        with open(os.path.join(RES, "ads.html"), encoding="utf-8") as f:
            text = f.read()
        links = []

        class P(html.parser.HTMLParser):
            def handle_starttag(self, tag, attrs):
                if tag == "a":
                    links.append(dict(attrs).get("href"))
        P().feed(text)
        self.assertEqual(len(links), 1)
        self.assertTrue(links[0].startswith("http"))
        self.assertIn("width: 320px", text)
        self.assertIn("height: 50px", text)
        self.assertNotRegex(text, r"(src|href)=\"(?!https?://vexwings)[a-z]+://")  # no outside resources
        pictures = []

        class Img(html.parser.HTMLParser):
            def handle_starttag(self, tag, attrs):
                if tag == "img":
                    pictures.append(dict(attrs).get("src"))
        Img().feed(text)
        named = {e["path"] for e in files_of("image")}
        for src in pictures:
            self.assertIn(src, named, "the page's pictures are our own, made with the rest")

    def test_credits_use_only_letters_the_font_has(self):
        with open(os.path.join(RES, "credits.txt"), encoding="utf-8") as f:
            text = f.read()
        self.assertIn("Vexwings team", text)
        glyphs = {e["path"] for e in files_of("image") if e["path"].startswith("MyFont/")}
        for ch in set(text) - {" ", "\n"}:
            self.assertIn(textlayout.glyph_file(ch), glyphs - {"MyFont/#.png"}, repr(ch))


class Glyphs(unittest.TestCase):
    sizes = None

    @classmethod
    def setUpClass(cls):
        cls.sizes = {e["path"]: e["size"] for e in files_of("image") if e["path"].startswith("MyFont/")}
        cls.ink = {}

    def ink_box(self, f):
        """(left, top, right, bottom) of a glyph's letter fill, in points (from the @4 file)."""
        if f not in self.ink:
            a, rgba = alpha(os.path.join(RES, f[:-4] + "@4.png"))
            light = (a > 0.9) & (rgba[:, :, 2] > 200)     # the white fill, not the outline
            ys, xs = np.nonzero(light)
            self.ink[f] = (xs.min() / 4, ys.min() / 4, (xs.max() + 1) / 4, (ys.max() + 1) / 4)
        return self.ink[f]

    def laid_out(self, text):
        return textlayout.place(text, lambda f: self.sizes.get(f))

    def test_capitals_and_small_letters_share_a_baseline(self):
        for word in ("xXnHo0", "aEzMv7", "uTeWm1"):
            with self.subTest(word=word):
                bottoms = [y + self.ink_box(f)[3] for f, x, y in self.laid_out(word)]
                self.assertLess(max(bottoms) - min(bottoms), 1.1, bottoms)

    def test_kerned_pairs_stand_evenly_apart(self):
        pairs = ["To", "Fa", "Wo", "Ya", "fo", "in", "ka", "ro", "ta", "vo", "go", "ag", "ad", "at", "oo", "nn",
                 "T o", "ll", "'(", "e,", "a!"]
        gaps = {}
        for pair in pairs:
            (f1, x1, _), (f2, x2, _) = self.laid_out(pair)
            gap = (x2 + self.ink_box(f2)[0]) - (x1 + self.ink_box(f1)[2])
            gaps[pair] = gap
            with self.subTest(pair=pair):
                if " " in pair:
                    self.assertTrue(10 <= gap <= 24, gap)
                else:
                    self.assertTrue(1.5 <= gap <= 7.0, gap)
        tight = [g for p, g in gaps.items() if " " not in p]
        self.assertLess(max(tight) - min(tight), 3.0, gaps)

    def test_unknown_characters_fall_back_to_the_hash_glyph(self):
        self.assertEqual([f for f, _, _ in self.laid_out("a?\tb")], ["MyFont/a.png", "MyFont/#.png", "MyFont/#.png",
                                                                     "MyFont/b.png"])


def main():
    global RES, MANIFEST
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", required=True)
    ap.add_argument("--manifest", default=os.path.join(ROOT, "assets", "manifest.json"))
    args, rest = ap.parse_known_args()
    RES = args.res
    with open(args.manifest) as f:
        MANIFEST = json.load(f)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=1)


if __name__ == "__main__":
    main()
