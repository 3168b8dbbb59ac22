"""The same input gives the same game on every platform: each input script in tests/data,
replayed headless by the native binary and by the browser build's node binary, ends in state
dumps equal byte for byte.

    replay_test.py NATIVE_BINARY NODE_BINARY RES_DIR

Both read the same resource folder, so the dumps' "resources" entry agrees too. What the two
platforms compute differently by design (the last bit of sin, cos and atan2, which each
platform's maths library rounds its own way) stays below the nine decimals the dump reports.

Exits 77 (skipped) where the node binary has not been built, unless VEX_WEB_REQUIRED=1 says it
must be there."""

import glob
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "data"))
NATIVE = NODE = RES = None

# Each script with the run it was written for.
RUNS = {
    "level1_win.txt": ["--level", "1", "--frames", "900"],
    "level1_tail_then_body.txt": ["--level", "1", "--frames", "700"],
    "title_to_level2.txt": ["--frames", "1500"],
    "phone_title_to_level1_win.txt": ["--device", "android", "--window", "2532x1170",
                                      "--frames", "780"],
}


def dump(command, script, args):
    with tempfile.TemporaryDirectory() as docs:
        out = os.path.join(docs, "state.json")
        subprocess.run(command + ["--headless", "--docs", os.path.join(docs, "d"), "--res", RES,
                                  "--input", os.path.join(DATA, script), "--dump-state", out]
                       + args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=300)
        with open(out, "rb") as f:
            return f.read()


class ReplayTest(unittest.TestCase):
    def test_every_script_has_its_run(self):
        scripts = sorted(os.path.basename(p) for p in glob.glob(os.path.join(DATA, "*.txt")))
        self.assertEqual(scripts, sorted(RUNS))

    def test_node_and_native_dump_the_same_bytes(self):
        for script, args in sorted(RUNS.items()):
            with self.subTest(script=script):
                native = dump([NATIVE], script, args)
                web = dump(["node", "--no-experimental-fetch", NODE], script, args)
                self.assertIn(b'"screen"', native)
                self.assertEqual(web, native)


def main():
    global NATIVE, NODE, RES
    NATIVE, NODE, RES = (os.path.abspath(a) for a in sys.argv[1:4])
    if not os.path.isfile(NODE):
        if os.environ.get("VEX_WEB_REQUIRED") == "1":
            sys.exit("no node binary at %s (bash scripts/web.sh --build-only makes it)" % NODE)
        print("skipping: no node binary at %s (bash scripts/web.sh --build-only makes it)" % NODE)
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])


if __name__ == "__main__":
    main()
