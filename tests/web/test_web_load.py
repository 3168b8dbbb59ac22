"""bench/web_load.py's measuring, against the driver's own page (cdp_page/): what it counts
as sent is what the server sent, and its first frame is the page's own marker. Exits 77,
which ctest counts as skipped, where chromium or python3-websocket is missing."""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "bench"))

try:
    import cdp
    import web_load
except ImportError as e:
    print(f"skipping the load benchmark's test: {e}")
    sys.exit(77)
if not cdp.find_chromium():
    print("skipping the load benchmark's test: no chromium on PATH")
    sys.exit(77)

PAGE = os.path.join(HERE, "cdp_page")


class WebLoadTest(unittest.TestCase):
    def test_counts_what_the_server_sent_and_times_the_pages_marker(self):
        (run,) = web_load.measure(PAGE, "window.painted && performance.now()", runs=1,
                                  handler=web_load.Quiet)
        # Every file the page and its worker load, each its size plus the response's headers.
        for name in ("index.html", "page.js", "sw.js"):
            with self.subTest(name=name):
                size = os.path.getsize(os.path.join(PAGE, name))
                self.assertTrue(size < run["sent"][f"/{name}"] < size + 1000, run["sent"])
        self.assertGreater(run["before_frame"], os.path.getsize(os.path.join(PAGE, "page.js")))
        self.assertLessEqual(run["before_frame"], sum(run["sent"].values()))
        # The page paints 400 ms after it loads: a first frame taken at load would be earlier.
        for key in ("cold_ms", "warm_ms"):
            with self.subTest(key=key):
                self.assertGreater(run[key], 400)


if __name__ == "__main__":
    unittest.main()
