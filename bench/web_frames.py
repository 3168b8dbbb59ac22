#!/usr/bin/python3
"""The browser build's frames and headless simulation, against the native build:

    bench/web_frames.py build-web build-release [--level 24] [--seconds 5]

  - frame CPU in the page: headless Chromium at a phone's viewport (844x390 at pixel ratio 3,
    touch) on the level, each frame's step timed on the page's thread (update and the drawing
    calls; the browser finishes the drawing in its GPU process), median and 95th percentile;
  - frames per second with the browser pacing the frames itself (its animation frames);
  - headless simulation speed: the same level's frames run by the node binary and by the
    native one, interleaved, best of three each, and their ratio.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))

import cdp  # noqa: E402
import play_test  # noqa: E402

STEP_TIMES = """(async (n) => {
  const times = [];
  for (let i = 0; i < n; ++i) {
    await new Promise(requestAnimationFrame);
    const t = performance.now();
    Module._vex_step();
    times.push(performance.now() - t);
  }
  return times;
})(%d)"""


def page_figures(site, level, seconds):
    served = play_test.Site(site)
    try:
        with cdp.Chromium() as browser:
            g = play_test.Game(browser, served.url, play_test.PHONE)
            g.open("&level=%d" % level)
            times = sorted(browser.evaluate(STEP_TIMES % int(60 * seconds), timeout=300))
            browser.open(served.url + "?level=%d" % level)
            browser.wait_for("window.vexwings && vexwings.running", timeout=30)
            time.sleep(1)
            start = json.loads(browser.evaluate("vexwings.dumpState()"))["frames"]
            time.sleep(seconds)
            fps = (json.loads(browser.evaluate("vexwings.dumpState()"))["frames"] - start) / seconds
    finally:
        served.stop()
    return statistics.median(times), times[int(len(times) * 0.95)], fps


def sim_seconds(command, level, frames):
    with tempfile.TemporaryDirectory() as docs:
        start = time.perf_counter()
        subprocess.run(command + ["--headless", "--docs", docs, "--level", str(level),
                                  "--frames", str(frames)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return time.perf_counter() - start


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("web_build")
    ap.add_argument("native_build")
    ap.add_argument("--level", type=int, default=24)
    ap.add_argument("--seconds", type=float, default=5)
    ap.add_argument("--frames", type=int, default=6000)
    args = ap.parse_args()
    median, p95, fps = page_figures(os.path.join(args.web_build, "site"), args.level, args.seconds)
    print("page, level %d at 844x390 pixel ratio 3: frame CPU median %.2f ms, 95th percentile "
          "%.2f ms (goal <= 4 ms); %.1f frames per second paced by the browser (goal 60)"
          % (args.level, median, p95, fps))
    res = ["--res", os.path.join(args.native_build, "res")]
    node = ["node", "--no-experimental-fetch", os.path.join(args.web_build, "vexwings-node.js")]
    native = [os.path.join(args.native_build, "vexwings")]
    runs = {"node": [], "native": []}
    starts = {"node": [], "native": []}
    for _ in range(3):
        for name, command in (("native", native + res), ("node", node + res)):
            runs[name].append(sim_seconds(command, args.level, args.frames))
            starts[name].append(sim_seconds(command, args.level, 1))
    best = {k: min(v) for k, v in runs.items()}
    frames = {k: best[k] - min(starts[k]) for k in runs}  # start-up taken off
    print("headless, level %d, %d frames: native %.2f s, node %.2f s in all (%.2fx); "
          "frames alone, start-up taken off: native %.3f s, node %.3f s: node at %.2fx native "
          "speed (goal >= 0.5x)" % (args.level, args.frames, best["native"], best["node"],
                                    best["native"] / best["node"], frames["native"],
                                    frames["node"], frames["native"] / max(frames["node"], 1e-9)))


if __name__ == "__main__":
    main()
