"""The browser driver (cdp.py) against a small page of its own (cdp_page/) served over
loopback. Exits 77, which ctest counts as skipped, where chromium or python3-websocket is
missing."""

import os
import struct
import sys
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from loopback import StaticServer

try:
    import cdp
except ImportError as e:  # python3-websocket is missing
    print(f"skipping the browser driver tests: {e}")
    sys.exit(77)
if not cdp.find_chromium():
    print("skipping the browser driver tests: no chromium on PATH (scripts/install-deps.sh installs it)")
    sys.exit(77)


def png_pixel(png, x, y):
    """The (r, g, b) at (x, y) of an 8-bit RGB or RGBA PNG, and its size."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        data = png[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", data[:10])
        elif kind == b"IDAT":
            idat += data
        pos += 12 + length
    assert depth == 8 and color in (2, 6), f"unexpected PNG kind {depth}/{color}"
    bpp = 3 if color == 2 else 4
    raw, stride, prev = zlib.decompress(idat), width * bpp, bytearray(width * bpp)
    for row in range(y + 1):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
    return tuple(prev[x * bpp:x * bpp + 3]), (width, height)


class DriverTest(unittest.TestCase):
    def setUp(self):
        self.server = StaticServer(os.path.join(HERE, "cdp_page"))
        self.addCleanup(self.server.stop)
        self.browser = cdp.Chromium()
        self.addCleanup(self.browser.close)

    def open_phone(self):
        self.browser.set_viewport(844, 390, scale=3, mobile=True)
        self.browser.set_touch(True)
        self.browser.open(self.server.url)
        self.browser.wait_for("window.pageReady")

    def test_phone_viewport_and_several_fingers(self):
        self.open_phone()
        self.assertEqual(self.browser.evaluate("[innerWidth, innerHeight, devicePixelRatio, navigator.maxTouchPoints > 1]"),
                         [844, 390, 3, True])
        b = self.browser
        b.touch("start", [(0, 100, 200)])
        b.touch("start", [(0, 100, 200), (1, 600, 150)])
        b.touch("move", [(0, 120, 210), (1, 580, 150)])
        b.touch("end", [(0, 120, 210)])
        b.touch("end", [])
        log = b.evaluate("window.inputLog")
        # (event, fingers still down, fingers that changed)
        self.assertEqual(log, [
            ["touchstart", [[0, 100, 200]], [[0, 100, 200]]],
            ["touchstart", [[0, 100, 200], [1, 600, 150]], [[1, 600, 150]]],
            ["touchmove", [[0, 120, 210], [1, 580, 150]], [[0, 120, 210], [1, 580, 150]]],
            ["touchend", [[1, 580, 150]], [[0, 120, 210]]],
            ["touchend", [], [[1, 580, 150]]],
        ])

    def test_mouse_and_keys(self):
        self.open_phone()
        self.browser.click(300, 120)
        for key in ("a", " ", "Escape", "ArrowLeft"):
            self.browser.press(key)
        self.assertEqual(self.browser.evaluate("window.inputLog"), [
            ["mousedown", 300, 120, 0], ["mouseup", 300, 120, 0],
            ["keydown", "a", "KeyA", 65], ["keyup", "a"],
            ["keydown", " ", "Space", 32], ["keyup", " "],
            ["keydown", "Escape", "Escape", 27], ["keyup", "Escape"],
            ["keydown", "ArrowLeft", "ArrowLeft", 37], ["keyup", "ArrowLeft"],
        ])

    def test_evaluate_and_wait(self):
        self.open_phone()
        b = self.browser
        cases = [  # expression, expected value
            ("1 + 2", 3),
            ("new Promise((r) => setTimeout(() => r({late: [1, 'two']}), 200))", {"late": [1, "two"]}),
            ("document.title", "Driver check"),
        ]
        for expression, expected in cases:
            with self.subTest(expression=expression):
                self.assertEqual(b.evaluate(expression), expected)
        with self.assertRaisesRegex(cdp.ChromiumError, "no such thing"):
            b.evaluate("(() => { throw new Error('no such thing'); })()")
        with self.assertRaisesRegex(cdp.ChromiumError, "rejected here"):
            b.evaluate("Promise.reject(new Error('rejected here'))")
        b.evaluate("console.warn('about to wait'); setTimeout(() => window.later = 7, 300)")
        self.assertEqual(b.wait_for("window.later", timeout=5), 7)
        # A condition that never comes true fails with the page's console in the message.
        with self.assertRaises(TimeoutError) as failure:
            b.wait_for("window.never", timeout=0.3)
        self.assertIn("console.warning: about to wait", str(failure.exception))
        self.assertIn("console.log: page ready", str(failure.exception))

    def test_screenshot_after_a_late_paint(self):
        self.open_phone()
        self.browser.wait_for("window.painted")
        png = self.browser.screenshot()
        # Device pixels: the red box at (100, 50) CSS pixels is (300, 150) at ratio 3.
        for (x, y), expected in [((330, 180), (250, 20, 30)), ((30, 30), (10, 120, 200))]:
            with self.subTest(x=x, y=y):
                pixel, size = png_pixel(png, x, y)
                self.assertEqual(size, (844 * 3, 390 * 3))
                self.assertEqual(pixel, expected)

    def test_indexeddb_keeps_values_across_reload(self):
        self.open_phone()
        b = self.browser
        self.assertIsNone(b.evaluate("store.get('progress')"))
        self.assertTrue(b.evaluate("store.put('progress', {level: 3, stars: [3, 2, 1]})"))
        b.reload()
        b.wait_for("window.pageReady")
        self.assertEqual(b.evaluate("store.get('progress')"), {"level": 3, "stars": [3, 2, 1]})

    def test_reload_offline_through_the_service_worker(self):
        self.open_phone()
        b = self.browser
        b.wait_for("window.controlled", timeout=10)
        # Both off the network and with the server gone: only the worker's cache can answer.
        b.set_offline(True)
        self.server.stop()
        b.reload()
        b.wait_for("window.pageReady && window.controlled", timeout=10)
        self.assertEqual(b.evaluate("document.title"), "Driver check")
        b.set_offline(False)


class LifetimeTest(unittest.TestCase):
    def test_close_kills_chromium_and_removes_its_profile(self):
        browser = cdp.Chromium()
        profile = browser.profile
        self.assertTrue(browser.running)
        self.assertTrue(os.path.isdir(profile))
        browser.close()
        self.assertFalse(browser.running)
        self.assertFalse(os.path.exists(profile))
        browser.close()  # a second close does nothing

    def test_a_missing_browser_is_a_clear_error(self):
        with self.assertRaisesRegex(cdp.ChromiumError, "no chromium"):
            saved = os.environ.get("VEX_CHROMIUM")
            os.environ["VEX_CHROMIUM"] = "/nonexistent/chromium"
            try:
                cdp.Chromium()
            finally:
                if saved is None:
                    del os.environ["VEX_CHROMIUM"]
                else:
                    os.environ["VEX_CHROMIUM"] = saved


if __name__ == "__main__":
    unittest.main()
