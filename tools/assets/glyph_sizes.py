#!/usr/bin/python3
"""Writes the size of every glyph picture (worked out from the font by assets/art/glyphs.py)
into assets/manifest.json. Run it after changing the glyph layout or the font."""
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "assets"))

from art import glyphs  # noqa: E402


def main():
    path = os.path.join(ROOT, "assets", "manifest.json")
    with open(path) as f:
        doc = json.load(f)
    files = [e for e in doc["files"] if e.get("group") != "glyphs"]
    for name, ch in glyphs.characters():
        w = glyphs.layout(ch)[0]
        h = glyphs.HEIGHT
        stem = name[:-4]
        files.append({"path": name, "kind": "image", "format": "png", "group": "glyphs",
                      "char": ch if ch is not None else "", "size": [w, h],
                      "variants": [{"suffix": s, "file": stem + s + ".png", "scale": k, "pixels": [w * k, h * k]}
                                   for s, k in (("", 1), ("@2", 2), ("@4", 4))]})
    doc["files"] = files
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
