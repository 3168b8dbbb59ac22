#!/usr/bin/python3
"""The browser build's frames and headless simulation, against the native build:

    bench/web_frames.py build-web build-release [--level 24] [--seconds 5]
                        [--gpu-flags="FLAGS"]... [--repeat N] [--page-only]

  - frame CPU in the page: headless Chromium at a phone's viewport (844x390 at pixel ratio 3,
    touch) on the level, each frame's step timed on the page's thread (update and the drawing
    calls; the browser finishes the drawing in its GPU process), median and 95th percentile;
  - frames per second with the browser pacing the frames itself (its animation frames);
  - what bounds those frames: in the same browser, a WebGL canvas of the same size that is only
    cleared each frame, and one that also draws a picture over all of it (the drawing a frame
    of the game cannot do without), each frames per second;
    each of these for every set of Chromium's drawing flags asked (--gpu-flags, again for more),
    the sets taken in turn N times; unless told, two: the tests' own (no GPU process, so WebGL
    takes the browser's software fallback inside the page's process) and the GPU process
    drawing with SwiftShader (on a machine without a graphics card both draw on the CPU);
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


# A canvas over the whole viewport at the device's pixels, drawn each animation frame: cleared,
# and with `quads` pictures (a 2048x1024 texture) drawn over all of it, without blending.
REFERENCE_CANVAS = """(() => {
  document.body.style.margin = '0';
  const c = document.createElement('canvas');
  c.style.cssText = 'display:block;width:100vw;height:100vh';
  document.body.appendChild(c);
  c.width = Math.round(innerWidth * devicePixelRatio);
  c.height = Math.round(innerHeight * devicePixelRatio);
  const gl = c.getContext('webgl', {alpha: false, depth: false, antialias: false});
  const shader = (type, text) => {
    const s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); return s;
  };
  const p = gl.createProgram();
  gl.attachShader(p, shader(gl.VERTEX_SHADER,
    'attribute vec2 a; varying vec2 uv; void main() { uv = a * 0.5 + 0.5; gl_Position = vec4(a, 0, 1); }'));
  gl.attachShader(p, shader(gl.FRAGMENT_SHADER,
    'precision mediump float; varying vec2 uv; uniform sampler2D t; void main() { gl_FragColor = texture2D(t, uv); }'));
  gl.linkProgram(p);
  gl.useProgram(p);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  const pixels = new Uint8Array(2048 * 1024 * 4).map((_, i) => (i * 7) & 255);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 2048, 1024, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  window.refFrames = 0;
  window.refQuads = 0;
  const frame = () => {
    gl.clearColor((window.refFrames % 60) / 60, 0.5, 0.5, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    for (let i = 0; i < window.refQuads; ++i) gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    ++window.refFrames;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  return gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
})()"""


# WebGL in a GPU process of its own, drawn by SwiftShader, as asked for outright.
SWIFTSHADER_GPU_PROCESS = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]


def frames_per_second(browser, counter, seconds):
    time.sleep(0.5)  # past the first frames
    start, at = browser.evaluate(counter), time.monotonic()
    time.sleep(seconds)
    return (browser.evaluate(counter) - start) / (time.monotonic() - at)


def reference_figures(gpu_flags, seconds):
    """(renderer, fps cleared only, fps with one picture over the canvas) at the phone's size."""
    with cdp.Chromium(gpu_flags=gpu_flags) as browser:
        browser.set_viewport(*play_test.PHONE[:2], scale=play_test.PHONE[2], mobile=True)
        renderer = browser.evaluate(REFERENCE_CANVAS)
        cleared = frames_per_second(browser, "window.refFrames", seconds)
        browser.evaluate("window.refQuads = 1")
        drawn = frames_per_second(browser, "window.refFrames", seconds)
    return renderer, cleared, drawn


def page_figures(site, level, seconds, gpu_flags=None):
    served = play_test.Site(site)
    try:
        with cdp.Chromium(gpu_flags=gpu_flags) as browser:
            g = play_test.Game(browser, served.url, play_test.PHONE)
            g.open("&level=%d" % level)
            times = sorted(browser.evaluate(STEP_TIMES % int(60 * seconds), timeout=300))
            browser.open(served.url + "?level=%d" % level)
            browser.wait_for("window.vexwings && vexwings.running", timeout=30)
            time.sleep(0.5)
            fps = frames_per_second(browser, "JSON.parse(vexwings.dumpState()).frames", seconds)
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
    ap.add_argument("--gpu-flags", action="append", metavar="FLAGS",
                    help="Chromium's drawing flags, one set in one argument (again for more)")
    ap.add_argument("--repeat", type=int, default=1, help="times through the flag sets")
    ap.add_argument("--page-only", action="store_true", help="leave out the node runs")
    args = ap.parse_args()
    flag_sets = ([f.split() for f in args.gpu_flags] if args.gpu_flags
                 else [cdp.GPU_FLAGS, SWIFTSHADER_GPU_PROCESS])
    for _ in range(args.repeat):
        for flags in flag_sets:
            median, p95, fps = page_figures(os.path.join(args.web_build, "site"), args.level,
                                            args.seconds, flags)
            renderer, cleared, drawn = reference_figures(flags, args.seconds)
            print("chromium %s (WebGL on %s):" % (" ".join(flags) or "(no flags)", renderer))
            print("  page, level %d at 844x390 pixel ratio 3: frame CPU median %.2f ms, 95th "
                  "percentile %.2f ms (goal <= 4 ms); %.1f frames per second paced by the "
                  "browser (goal 60)" % (args.level, median, p95, fps))
            print("  a WebGL canvas of the same size: %.1f frames per second cleared only, %.1f "
                  "with one picture drawn over it" % (cleared, drawn), flush=True)
    if args.page_only:
        return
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
