#!/usr/bin/python3
"""The browser build's frames and headless simulation, against the native build:

    bench/web_frames.py build-web build-release [--level 24] [--seconds 5]

  - frame CPU in the page: headless Chromium at a phone's viewport (844x390 at pixel ratio 3,
    touch) on the level, each frame's step timed on the page's thread (update and the drawing
    calls; the browser finishes the drawing in its GPU process), median and 95th percentile;
  - frames per second with the browser pacing the frames itself (its animation frames);
  - headless simulation: the same level (its tip tapped away, then played until the game-over
    screen, which goes on) run by the node binary and by the native one, interleaved, best of
    three each. Reported apart: node compiling the wasm, each binary's start-up (a run of one
    frame), and the frames alone (a long run less the start-up), with their ratio.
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


# Node compiling the program's wasm as its loader does (asynchronously), in milliseconds.
COMPILE = """const bytes = require('fs').readFileSync(process.argv[1]);
const start = process.hrtime.bigint();
WebAssembly.compile(bytes).then(() =>
  console.log(Number(process.hrtime.bigint() - start) / 1e6));"""
# The level's tip tapped away, as the page tests do; the level then plays itself out.
TIP = "".join("%d %s 240 300\n" % (150 + 200 * i + d, phase)
              for i in range(5) for d, phase in ((0, "began"), (50, "ended")))


def sim_seconds(command, level, frames, script):
    with tempfile.TemporaryDirectory() as docs:
        start = time.perf_counter()
        subprocess.run(command + ["--headless", "--docs", docs, "--level", str(level),
                                  "--input", script, "--frames", str(frames)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return time.perf_counter() - start


def compile_ms(wasm):
    out = subprocess.run(["node", "-e", COMPILE, wasm], check=True, capture_output=True, text=True)
    return float(out.stdout)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("web_build")
    ap.add_argument("native_build")
    ap.add_argument("--level", type=int, default=24)
    ap.add_argument("--seconds", type=float, default=5)
    ap.add_argument("--frames", type=int, default=100000)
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
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as script:
        script.write(TIP)
        script.flush()
        for _ in range(3):
            for name, command in (("native", native + res), ("node", node + res)):
                runs[name].append(sim_seconds(command, args.level, args.frames, script.name))
                starts[name].append(sim_seconds(command, args.level, 1, script.name))
    compiled = min(compile_ms(os.path.join(args.web_build, "vexwings-node.wasm")) for _ in range(3))
    start = {k: min(v) for k, v in starts.items()}
    frames = {k: min(runs[k]) - start[k] for k in runs}
    print("headless, level %d: node compiles the wasm in %.0f ms; start-up (one frame) native "
          "%.3f s, node %.3f s; %d frames alone, start-up taken off: native %.3f s, node %.3f s: "
          "node at %.2fx native speed (goal >= 0.5x); whole runs %.2fx"
          % (args.level, compiled, start["native"], start["node"], args.frames,
             frames["native"], frames["node"], frames["native"] / max(frames["node"], 1e-9),
             min(runs["native"]) / min(runs["node"])))

if __name__ == "__main__":
    main()
