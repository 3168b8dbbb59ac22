#!/usr/bin/python3
"""The browser build's first load over loopback, in headless Chromium at a phone's viewport
(844x390 at pixel ratio 3, touch) and at others asked for:

    bench/web_load.py SITE [SITE...] [--viewport WxH@RATIO]... [--runs 5] [--first-frame EXPR]

serves each folder itself on a free loopback port (as tools/web/serve.py serves it, when that
file exists: gzipped twins to a browser that takes gzip) and, for each run, opens the page
in a fresh browser profile, so nothing is cached, then reloads it once. With several sites
(two builds to compare) and viewports, each run goes through all of them in turn, so that
they share the machine's load alike. For each site and viewport it reports:
  - the bytes the server sent (headers and bodies, as sent, so gzipped where they were)
    before the first frame, and in all by the time the network is quiet (the service
    worker's own caching included), with the largest files;
  - the time from navigation to the first drawn frame, for the first load and the reload.

EXPR is JavaScript that is falsy until the page has drawn its first frame and then the
frame's performance.now() in milliseconds (the page's own marker: time since navigation).
"""

import argparse
import contextlib
import os
import statistics
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))

import cdp  # noqa: E402
from loopback import Quiet, StaticServer  # noqa: E402

DEFAULT_FIRST_FRAME = "window.vexwings && window.vexwings.firstFrameAt"


def site_handler():
    """The request handler the site is hosted with: tools/web/serve.py's where there is one."""
    path = os.path.join(ROOT, "tools", "web", "serve.py")
    if not os.path.exists(path):
        return Quiet
    import importlib.util
    spec = importlib.util.spec_from_file_location("vex_web_serve", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.Handler


class Tally:
    """Bytes and responses sent for each path, and when the last response ended."""

    def __init__(self):
        self.lock = threading.Lock()
        self.reset()

    def reset(self):
        with self.lock:
            self.by_path, self.responses, self.last = {}, {}, time.monotonic()

    def add(self, path, sent):
        with self.lock:
            self.by_path[path] = self.by_path.get(path, 0) + sent
            self.responses[path] = self.responses.get(path, 0) + 1
            self.last = time.monotonic()

    def snapshot(self):
        with self.lock:
            return dict(self.by_path)

    def counts(self):
        with self.lock:
            return dict(self.responses)


def counting(handler, tally):
    """A subclass of `handler` that adds what each response sends to `tally`."""

    class Writer:
        def __init__(self, inner):
            self.inner, self.sent = inner, 0

        def write(self, data):
            self.sent += len(data)
            return self.inner.write(data)

        def __getattr__(self, name):
            return getattr(self.inner, name)

    class Counting(handler):
        def handle_one_request(self):
            self.wfile = Writer(self.wfile)
            try:
                super().handle_one_request()
            finally:
                if self.wfile.sent:
                    tally.add(getattr(self, "path", "?").split("?")[0], self.wfile.sent)
                self.wfile = self.wfile.inner

    return Counting


def wait_quiet(tally, quiet=1.0, timeout=30.0):
    """Waits until the server has sent nothing for `quiet` seconds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and time.monotonic() - tally.last < quiet:
        time.sleep(0.1)


PHONE = (844, 390, 3)


def one_run(url, tally, first_frame, timeout, viewport=PHONE):
    with cdp.Chromium() as browser:
        browser.set_viewport(viewport[0], viewport[1], scale=viewport[2], mobile=True)
        browser.set_touch(True)
        tally.reset()
        browser.open(url, timeout=timeout)
        cold = float(browser.wait_for(first_frame, timeout=timeout))
        before_frame = sum(tally.snapshot().values())
        wait_quiet(tally)
        sent, responses = tally.snapshot(), tally.counts()
        browser.reload(timeout=timeout)
        warm = float(browser.wait_for(first_frame, timeout=timeout))
    return {"cold_ms": cold, "warm_ms": warm, "before_frame": before_frame, "sent": sent,
            "responses": responses}


def measure(site, first_frame=DEFAULT_FIRST_FRAME, runs=5, timeout=60.0, handler=None):
    return measure_all([site], [PHONE], first_frame, runs, timeout, handler)[(site, PHONE)]


def measure_all(sites, viewports, first_frame=DEFAULT_FIRST_FRAME, runs=5, timeout=60.0,
                handler=None):
    """{(site, viewport): [run, ...]}, the runs of every pair taken in turn."""
    tallies = [Tally() for _ in sites]
    with contextlib.ExitStack() as stack:
        servers = [stack.enter_context(StaticServer(site, counting(handler or site_handler(), t)))
                   for site, t in zip(sites, tallies)]
        results = {(site, v): [] for site in sites for v in viewports}
        for _ in range(runs):
            for site, server, tally in zip(sites, servers, tallies):
                for v in viewports:
                    results[(site, v)].append(one_run(server.url, tally, first_frame, timeout, v))
        return results


def parse_viewport(text):
    """"844x390@3" -> (844, 390, 3.0)."""
    try:
        size, ratio = text.split("@")
        w, h = size.split("x")
        return int(w), int(h), float(ratio)
    except ValueError:
        raise argparse.ArgumentTypeError("a viewport is WIDTHxHEIGHT@RATIO, e.g. 844x390@3")


def report(results):
    last = results[-1]
    total = sum(last["sent"].values())
    print(f"first load: {last['before_frame'] / 1e6:.3f} MB sent before the first frame, "
          f"{total / 1e6:.3f} MB in all ({len(last['sent'])} paths)")
    for path, sent in sorted(last["sent"].items(), key=lambda p: -p[1])[:10]:
        times = last["responses"][path]
        print(f"  {sent / 1e6:8.3f} MB  {path}" + (f" ({times} responses)" if times > 1 else ""))
    for key, name in (("cold_ms", "first load"), ("warm_ms", "reload")):
        times = [r[key] / 1000 for r in results]
        print(f"navigation to first frame, {name}: median {statistics.median(times):.3f} s, "
              f"worst {max(times):.3f} s over {len(times)} runs")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("site", nargs="+", help="the site's folder (build-web/site)")
    ap.add_argument("--viewport", type=parse_viewport, action="append", metavar="WxH@RATIO",
                    help="CSS pixels and pixel ratio (again for more; 844x390@3 unless given)")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--first-frame", default=DEFAULT_FIRST_FRAME, metavar="EXPR")
    ap.add_argument("--timeout", type=float, default=60.0)
    args = ap.parse_args()
    if not cdp.find_chromium():
        sys.exit("no chromium on PATH (scripts/install-deps.sh installs it)")
    results = measure_all(args.site, args.viewport or [PHONE], args.first_frame, args.runs,
                          args.timeout)
    for (site, (w, h, ratio)), runs in results.items():
        print(f"== {site} at {w}x{h} pixel ratio {ratio:g}")
        report(runs)


if __name__ == "__main__":
    main()
