"""A small driver for headless Chromium over its DevTools protocol, for the browser tests.

    with Chromium() as browser:
        browser.set_viewport(844, 390, scale=3, mobile=True)
        browser.set_touch(True)
        browser.open("http://127.0.0.1:8080/")
        browser.wait_for("window.vexwings !== undefined", timeout=10)
        browser.tap(400, 200)
        state = browser.evaluate("window.vexwings.dumpState()")

Each Chromium gets a fresh profile folder and is killed, with its profile removed, when
the `with` block ends or the interpreter exits. Needs Debian's chromium (on PATH, or named
by VEX_CHROMIUM) and python3-websocket.
"""

import atexit
import base64
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
import urllib.request

import websocket

FLAGS = [
    "--headless",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--remote-debugging-port=0",
]
# How the browser draws, unless told otherwise: no GPU process, WebGL on its software fallback.
GPU_FLAGS = ["--disable-gpu"]

# Virtual key codes for the keys the game reads, as DOM keyCode has them.
KEY_CODES = {
    "Escape": 27, "Enter": 13, " ": 32, "Backspace": 8, "Tab": 9,
    "ArrowLeft": 37, "ArrowUp": 38, "ArrowRight": 39, "ArrowDown": 40,
}
KEY_NAMES = {" ": "Space"}


class ChromiumError(RuntimeError):
    """Chromium failed to start, answered an error, or a page's script threw."""


def find_chromium():
    """Chromium's path: VEX_CHROMIUM if set, else the first browser on PATH; None if neither."""
    named = os.environ.get("VEX_CHROMIUM")
    if named:
        return shutil.which(named)
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    return None


class Chromium:
    def __init__(self, binary=None, start_timeout=30.0, call_timeout=30.0, gpu_flags=None):
        binary = binary or find_chromium()
        if not binary:
            raise ChromiumError("no chromium on PATH (or set VEX_CHROMIUM)")
        self.console = []  # the page's console lines and uncaught errors, oldest first
        self.call_timeout = call_timeout
        self._events = []
        self._next_id = 0
        self._ws = None
        self._profile = tempfile.mkdtemp(prefix="vex-chromium-")
        self._log = open(os.path.join(self._profile, "chromium.log"), "w+b")
        gpu = GPU_FLAGS if gpu_flags is None else gpu_flags
        args = [binary, *FLAGS, *gpu, f"--user-data-dir={self._profile}"]
        if os.geteuid() == 0:  # Chromium's sandbox refuses to run as root
            args.append("--no-sandbox")
        args.append("about:blank")
        self._proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self._log,
                                      stderr=subprocess.STDOUT, start_new_session=True)
        atexit.register(self.close)
        try:
            self.port = self._read_port(start_timeout)
            self._ws = websocket.create_connection(self._page_socket(start_timeout),
                                                   timeout=call_timeout, suppress_origin=True)
            for domain in ("Page", "Runtime", "Log", "Network"):
                self.call(f"{domain}.enable")
        except BaseException:
            self.close()
            raise

    # Starting and stopping.

    def _startup_log(self):
        self._log.flush()
        self._log.seek(0)
        return self._log.read().decode(errors="replace")[-2000:]

    def _read_port(self, timeout):
        path = os.path.join(self._profile, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self._proc.poll() is not None:
                raise ChromiumError(f"chromium exited with {self._proc.returncode}:\n{self._startup_log()}")
            try:
                with open(path) as f:
                    first = f.readline().strip()
                if first:
                    return int(first)
            except FileNotFoundError:
                pass
            time.sleep(0.05)
        raise ChromiumError(f"chromium gave no DevTools port in {timeout} s:\n{self._startup_log()}")

    def _page_socket(self, timeout):
        deadline = time.monotonic() + timeout
        while True:
            with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=timeout) as r:
                pages = [t for t in json.load(r) if t.get("type") == "page"]
            if pages:
                return pages[0]["webSocketDebuggerUrl"]
            if time.monotonic() > deadline:
                raise ChromiumError("chromium opened no page")
            time.sleep(0.05)

    def close(self):
        """Kills Chromium and everything it started, and removes its profile. Safe to repeat."""
        if self._ws is not None:
            try:
                self._ws.close()
            except Exception:
                pass
            self._ws = None
        if self._proc.poll() is None:
            try:
                os.killpg(self._proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self._proc.wait()
        self._log.close()
        shutil.rmtree(self._profile, ignore_errors=True)
        atexit.unregister(self.close)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    @property
    def profile(self):
        return self._profile

    @property
    def running(self):
        return self._proc.poll() is None

    # The protocol.

    def _note(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            parts = [str(a.get("value", a.get("description", a.get("type")))) for a in params.get("args", [])]
            self.console.append(f"console.{params.get('type')}: {' '.join(parts)}")
        elif method == "Runtime.exceptionThrown":
            self.console.append(f"uncaught: {_exception_text(params.get('exceptionDetails', {}))}")
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            self.console.append(f"{entry.get('source')} {entry.get('level')}: {entry.get('text')} {entry.get('url', '')}".rstrip())
        self._events.append(message)

    def _receive(self, timeout):
        self._ws.settimeout(max(timeout, 0.001))
        message = json.loads(self._ws.recv())
        if "id" not in message:
            self._note(message)
        return message

    def call(self, method, timeout=None, **params):
        """Sends one command and returns its result; a protocol error raises ChromiumError."""
        self._next_id += 1
        ident = self._next_id
        self._ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        deadline = time.monotonic() + (timeout or self.call_timeout)
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"{method} got no answer{self.console_tail()}")
            try:
                message = self._receive(left)
            except websocket.WebSocketTimeoutException:
                continue
            if message.get("id") == ident:
                if "error" in message:
                    raise ChromiumError(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})

    def wait_event(self, method, timeout=10.0, since=0):
        """The first event named `method` at index `since` or later of the events seen so far,
        waiting for one to come; returns (index, params)."""
        deadline = time.monotonic() + timeout
        while True:
            for i in range(since, len(self._events)):
                if self._events[i].get("method") == method:
                    return i, self._events[i].get("params", {})
            since = len(self._events)
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no {method} in {timeout} s{self.console_tail()}")
            try:
                self._receive(left)
            except websocket.WebSocketTimeoutException:
                pass

    def console_tail(self, lines=30):
        """The last lines of the page's console, to append to a failure message."""
        if not self.console:
            return " (the page's console is empty)"
        return "\nthe page's console:\n  " + "\n  ".join(self.console[-lines:])

    # Pages.

    def open(self, url, timeout=30.0):
        """Navigates to url and waits for its load event."""
        mark = len(self._events)
        result = self.call("Page.navigate", url=url)
        if result.get("errorText"):
            raise ChromiumError(f"opening {url}: {result['errorText']}")
        self.wait_event("Page.loadEventFired", timeout, since=mark)

    def reload(self, ignore_cache=False, timeout=30.0):
        """Reloads the page and waits for its load event."""
        mark = len(self._events)
        self.call("Page.reload", ignoreCache=ignore_cache)
        self.wait_event("Page.loadEventFired", timeout, since=mark)

    def evaluate(self, expression, await_promise=True, timeout=None):
        """The value of a JavaScript expression (awaited when it is a promise); a throw raises
        ChromiumError with the script's message."""
        result = self.call("Runtime.evaluate", timeout=timeout, expression=expression,
                           awaitPromise=await_promise, returnByValue=True)
        if "exceptionDetails" in result:
            raise ChromiumError(f"{expression}: {_exception_text(result['exceptionDetails'])}")
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout=10.0, interval=0.05):
        """Polls a JavaScript condition until it is truthy and returns its value; on timeout
        raises TimeoutError with the page's console."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"{expression} stayed false for {timeout} s{self.console_tail()}")
            time.sleep(interval)

    def screenshot(self, path=None):
        """The page as PNG bytes, also written to path when given."""
        png = base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
        if path:
            with open(path, "wb") as f:
                f.write(png)
        return png

    # Device and network.

    def set_viewport(self, width, height, scale=1.0, mobile=False):
        """Emulates a screen of width x height CSS pixels at a device pixel ratio."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=mobile)

    def set_touch(self, enabled=True, max_points=5):
        """Makes the page see a touch screen (navigator.maxTouchPoints, touch events)."""
        self.call("Emulation.setTouchEmulationEnabled", enabled=enabled, maxTouchPoints=max_points)

    def set_offline(self, offline=True):
        """Cuts the page off the network (or gives it back)."""
        self.call("Network.emulateNetworkConditions", offline=offline, latency=0,
                  downloadThroughput=-1, uploadThroughput=-1)

    # Input.

    def touch(self, kind, points):
        """One touch event, fingers given as (id, x, y) in CSS pixels. For "start" and "move"
        the points are every finger on the screen after it; for "end" and "cancel" they are
        the fingers lifted, and none means all of them."""
        self.call("Input.dispatchTouchEvent", type=f"touch{kind.capitalize()}",
                  touchPoints=[{"id": i, "x": x, "y": y, "radiusX": 1, "radiusY": 1, "force": 1}
                               for i, x, y in points])

    def tap(self, x, y):
        """One finger down and up at (x, y)."""
        self.touch("start", [(0, x, y)])
        self.touch("end", [])

    def mouse(self, kind, x, y, button="left"):
        """One mouse event: kind is "pressed", "released" or "moved"."""
        pressed = kind == "pressed"
        self.call("Input.dispatchMouseEvent", type=f"mouse{kind.capitalize()}", x=x, y=y,
                  button=button if kind != "moved" else "none",
                  buttons=1 if pressed else 0, clickCount=1 if kind != "moved" else 0)

    def click(self, x, y):
        self.mouse("moved", x, y)
        self.mouse("pressed", x, y)
        self.mouse("released", x, y)

    def key(self, kind, key):
        """One key event, kind "down" or "up", for a DOM key name ("a", "Escape", "ArrowLeft")."""
        printable = len(key) == 1
        code = KEY_CODES.get(key, ord(key.upper()) if printable else 0)
        name = KEY_NAMES.get(key, f"Key{key.upper()}" if printable and key.isalpha() else key)
        params = {"type": "keyDown" if kind == "down" else "keyUp", "key": key, "code": name,
                  "windowsVirtualKeyCode": code, "nativeVirtualKeyCode": code}
        if kind == "down" and printable:
            params["text"] = key
        self.call("Input.dispatchKeyEvent", **params)

    def press(self, key):
        self.key("down", key)
        self.key("up", key)


def _exception_text(details):
    exception = details.get("exception", {})
    return exception.get("description") or details.get("text", "an exception")
