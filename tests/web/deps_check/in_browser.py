"""Runs the web libraries check in headless Chromium, where SDL has its page drivers (the
canvas, the browser's audio): in_browser.py BUILD_DIR. Exits 77 where there is no chromium."""

import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from loopback import StaticServer

try:
    import cdp
except ImportError as e:
    print(f"skipping the check in a page: {e}")
    sys.exit(77)
if not cdp.find_chromium():
    print("skipping the check in a page: no chromium")
    sys.exit(77)

build = sys.argv[1]
shutil.copy(os.path.join(HERE, "page.html"), os.path.join(build, "index.html"))
with StaticServer(build) as server, cdp.Chromium() as browser:
    browser.open(server.url)
    browser.wait_for("lines.some((l) => l.startsWith('done:'))", timeout=60)
    lines = browser.evaluate("lines")
print("\n".join(lines))
failed = [l for l in lines if not l.startswith("ok ")]
sys.exit(0 if failed == ["done: 0 failed"] else 1)
