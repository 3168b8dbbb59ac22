"""The game in headless Chromium at a phone's viewport (844 x 390 CSS pixels at pixel ratio 3,
touch), over the DevTools protocol:

    play_test.py SITE_DIR [--shots DIR]

From the title, by touch, level 1 is won with the touches of
tests/data/phone_title_to_level1_win.txt (written for this viewport);
the page reports the clear through window.vexwings.dumpState(); a reload keeps the progress,
and a reload with the network cut boots from the service worker's cache. With --shots, the
title, a level with every kind of bird and the game-over screen are saved at a phone's and a
tablet's viewport.

The page runs with ?frames=manual: the test steps the frames itself, exactly 1000/60 ms of game
time each, and puts each touch between the frames the script names, so the game sees the
touches at the same game times as a headless run of the script does.

Exits 77 (skipped) where chromium or python3-websocket is missing, or where the web build is
absent, unless VEX_WEB_REQUIRED=1 says it must be there."""

import argparse
import json
import math
import os
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

SITE = None
SHOTS = None
FRAME_MS = 1000.0 / 60.0
PHONE = (844, 390, 3)
TABLET = (1024, 768, 2)


def skip(why):
    if os.environ.get("VEX_WEB_REQUIRED") == "1":
        print("the browser test cannot run: " + why)
        sys.exit(1)
    print("skipping the browser test: " + why)
    sys.exit(77)


try:
    import cdp
except ImportError as e:  # python3-websocket is missing
    cdp = None
    IMPORT_ERROR = str(e)


def script_touches(path, before_ms):
    """The touches of an input script, (ms, phase, x, y) in content points, up to before_ms."""
    touches = []
    with open(path) as f:
        lines = f.readlines()
    for line in lines:
        fields = line.split("#")[0].split()
        if len(fields) == 4 and float(fields[0]) < before_ms:
            touches.append((float(fields[0]), fields[1], float(fields[2]), float(fields[3])))
    return touches


class Site:
    """The site served by tools/web/serve.py on a free loopback port."""

    def __init__(self, folder):
        self.proc = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(ROOT, "tools", "web", "serve.py"), folder,
             "--port", "0"], stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        self.url = line.split(" at ")[-1].strip()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait()


class Game:
    """The game's page in one Chromium, stepped frame by frame."""

    def __init__(self, browser, url, viewport):
        self.b = browser
        self.url = url
        self.width, self.height, self.ratio = viewport
        browser.set_viewport(self.width, self.height, scale=self.ratio, mobile=True)
        browser.set_touch(True)

    def open(self, query=""):
        self.b.open(self.url + "?frames=manual" + query)
        self.wait_running()

    def reload(self):
        self.b.reload()
        self.wait_running()

    def wait_running(self):
        self.b.wait_for("window.vexwings && vexwings.running", timeout=30)

    def state(self):
        return json.loads(self.b.evaluate("vexwings.dumpState()"))

    def step(self, frames):
        # A few at a time: every frame is drawn, and the browser draws a phone's screen on the
        # CPU here, so a long run of frames in one call would outrun it.
        while frames > 0:
            n = min(frames, 60)
            self.b.evaluate("vexwings.step(%d).then(() => new Promise(requestAnimationFrame))" % n,
                            timeout=120)
            frames -= n

    def step_to(self, ms):
        """Runs frames until the next one to run is the first at or after ms."""
        frames = self.state()["frames"]
        self.step(max(0, math.ceil(ms / FRAME_MS - 1e-9) - 1 - frames))

    def to_page(self, x, y):
        """CSS pixels of a content point, through the letterbox the engine lays out."""
        pw, ph = self.state()["engine"]["pixels"]
        ppp = min(pw / 480.0, ph / 320.0)
        origin_x = -(pw / ppp - 480) / 2
        origin_y = -(ph / ppp - 320) / 2
        return (x - origin_x) * ppp / self.ratio, (y - origin_y) * ppp / self.ratio

    def decline_alert(self):
        """Answers "No, Thanks" where the page opened with a question (a returning player on
        Android is asked about a free game): its first button, left of the screen's middle."""
        self.step(1)
        if not self.state()["alertShowing"]:
            return
        px, py = self.to_page(148, 177)
        self.b.touch("start", [(0, px, py)])
        self.step(2)
        self.b.touch("end", [])
        self.step(2)

    def play(self, touches):
        """Each touch of a script, by the touch screen, in the frame the script gives it."""
        kinds = {"began": "start", "moved": "move", "ended": "end", "cancelled": "cancel"}
        for ms, phase, x, y in touches:
            self.step_to(ms)
            px, py = self.to_page(x, y)
            self.b.touch(kinds[phase], [] if phase in ("ended", "cancelled") else [(0, px, py)])


class PhoneTest(unittest.TestCase):
    def setUp(self):
        self.site = Site(SITE)
        self.browser = cdp.Chromium()
        self.game = Game(self.browser, self.site.url, PHONE)

    def tearDown(self):
        self.browser.close()
        self.site.stop()

    def test_a_touch_game_wins_level_one_and_keeps_it_through_reloads_and_offline(self):
        g = self.game
        g.open()
        s = g.state()
        self.assertEqual(s["screen"], "title")
        # The phone's profile from the viewport's shape, its art chosen at its pixel ratio.
        self.assertEqual(s["engine"]["pixels"], [844 * 3, 390 * 3])
        script = os.path.join(ROOT, "tests", "data", "phone_title_to_level1_win.txt")
        g.play(script_touches(script, 13000))
        g.step_to(13000)
        s = g.state()
        self.assertEqual((s["screen"], s.get("gameOverForm")), ("gameover", "cleared"),
                         self.browser.console_tail())
        self.assertEqual(s["score"], 70000)
        cleared = {row["level"]: row["highScore"] for row in s["progress"]}
        self.assertEqual(cleared, {1: 70000, 2: 0})  # level 1 cleared, level 2 open

        # Straight away, as a player closing the tab would: the clear was kept before the
        # game went on.
        g.reload()
        again = g.state()
        self.assertEqual(again["screen"], "title")
        self.assertEqual(again["progress"], s["progress"])
        self.assertEqual(again["launchCount"], 2)

        # Offline, the service worker's copy of the site boots the game. The server goes too:
        # the page's network conditions do not reach its service worker.
        self.browser.evaluate("navigator.serviceWorker.ready.then(() => true)")
        self.browser.set_offline(True)
        self.site.stop()
        g.reload()
        g.step(10)
        offline = g.state()
        self.assertEqual(offline["screen"], "title")
        self.assertEqual(offline["progress"], s["progress"])

        # Still offline, a screen of another scale (a tablet's): the pack of its own pictures was
        # never fetched, so the page takes the phone's, which the worker kept.
        self.browser.set_viewport(*TABLET[:2], scale=TABLET[2], mobile=True)
        g.reload()
        g.step(10)
        turned = g.state()
        self.assertEqual(turned["screen"], "title", self.browser.console_tail())
        self.assertEqual(turned["engine"]["pixels"], [TABLET[0] * TABLET[2], TABLET[1] * TABLET[2]])

    def test_the_page_going_out_of_sight_stops_the_game_and_coming_back_goes_on(self):
        # The browser paces the frames here, as for a player.
        self.browser.open(self.site.url + "?level=1")
        self.game.wait_running()
        frames = lambda: self.game.state()["frames"]
        sight = ("Object.defineProperty(document, 'hidden', {value: %s, configurable: true});"
                 "Object.defineProperty(document, 'visibilityState', {value: '%s',"
                 " configurable: true});"
                 "document.dispatchEvent(new Event('visibilitychange'));")
        sound = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : ''"
        time.sleep(0.5)
        self.assertGreater(frames(), 0)
        self.browser.evaluate(sight % ("true", "hidden"))
        time.sleep(0.3)
        hidden = frames()
        time.sleep(1)
        self.assertEqual(frames(), hidden, "frames ran while the page was hidden")
        self.assertIn(self.browser.evaluate(sound), ("", "suspended"))
        self.assertEqual(self.game.state()["screen"], "level")
        self.browser.evaluate(sight % ("false", "visible"))
        time.sleep(1.5)
        self.assertGreater(frames(), hidden, "the game did not go on")


def shots(folder):
    """The title, level 24 (killers, military birds, bombers), level 33 (killers, bombers,
    pregnant birds and their babies: no level flies every kind at once) and the game-over
    screen, at a phone's and a tablet's viewport."""
    os.makedirs(folder, exist_ok=True)
    site = Site(SITE)
    tip = [(150 + 200 * i + d, p, 240, 300) for i in range(5)
           for d, p in ((0, "began"), (50, "ended"))]
    try:
        for name, viewport in (("phone", PHONE), ("tablet", TABLET)):
            with cdp.Chromium() as browser:
                g = Game(browser, site.url, viewport)
                g.open()
                g.step(30)
                browser.screenshot(os.path.join(folder, name + "-title.png"))
                for level, frames in ((24, 420), (33, 400)):
                    g.open("&level=%d" % level)
                    g.decline_alert()
                    g.play(tip)
                    g.step_to(frames * FRAME_MS)
                    browser.screenshot(os.path.join(folder, "%s-level%d.png" % (name, level)))
                g.open("&level=1")
                g.decline_alert()
                g.play(tip)
                g.step_to(16000)
                browser.screenshot(os.path.join(folder, name + "-gameover.png"))
                print(name, g.state()["screen"], g.state().get("gameOverForm"))
    finally:
        site.stop()


def main():
    global SITE
    ap = argparse.ArgumentParser()
    ap.add_argument("site")
    ap.add_argument("--shots")
    args, rest = ap.parse_known_args()
    SITE = os.path.abspath(args.site)
    if cdp is None:
        skip(IMPORT_ERROR)
    if not cdp.find_chromium():
        skip("no chromium on PATH (scripts/install-deps.sh installs it)")
    if not os.path.isfile(os.path.join(SITE, "vexwings.wasm")):
        skip("no web build in %s (bash scripts/web.sh --build-only makes it)" % SITE)
    if args.shots:
        shots(args.shots)
        return
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
