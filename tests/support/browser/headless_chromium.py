"""Headless Chromium driven over the DevTools protocol: a real browser for the
tests of the phones' page.

Debian's chromium and python3-websockets, nothing else. One WebSocket to the
browser carries every page's commands (flat sessions); everything is asyncio.

    async with Chromium() as browser:
        page = await browser.new_page(context=await browser.new_context())  # a phone of its own
        await page.set_phone_viewport()                  # 390 x 844, mobile, touch
        status = await page.navigate(f"http://127.0.0.1:{port}/?k={code}")
        await page.wait_for("document.body.dataset.state === 'ready'")
        pressed_ms = await page.tap_element("#buzz")      # the page's clock at the press
        await page.screenshot("ready.png")
        assert page.errors == []
"""

import asyncio
import base64
import itertools
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

import websockets

CHROMIUM = "/usr/bin/chromium"

# The machine may have no outside network: nothing may reach for one, and a
# test must not wait on a lookup that never answers.
FLAGS = [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--remote-debugging-port=0",
]

PHONE_SIZE = (390, 844)


class DevToolsError(Exception):
    """A command the browser refused, or a script that threw."""


class Chromium:
    """One headless Chromium with a fresh profile, ended and removed on close."""

    def __init__(self, executable=CHROMIUM, start_timeout=30.0, command_timeout=15.0, flags=()):
        self.executable = executable
        self.flags = list(flags)
        self.start_timeout = start_timeout
        self.command_timeout = command_timeout
        self._folder = None
        self._process = None
        self._socket = None
        self._reader = None
        self._ids = itertools.count(1)
        self._pending = {}
        self._listeners = []

    async def __aenter__(self):
        await self.start()
        return self

    async def __aexit__(self, *_):
        await self.close()

    @property
    def log_path(self):
        """Chromium's own output, kept for a failing test to show."""
        return os.path.join(self._folder, "chromium.log")

    async def start(self):
        self._folder = tempfile.mkdtemp(prefix="tallix-chromium-")
        profile = os.path.join(self._folder, "profile")
        os.mkdir(profile)
        # The crash reporter's database and the caches go under the user's
        # configuration and cache folders, not the profile: those are ours too.
        environment = dict(os.environ,
                           XDG_CONFIG_HOME=os.path.join(self._folder, "config"),
                           XDG_CACHE_HOME=os.path.join(self._folder, "cache"))
        with open(self.log_path, "wb") as log:
            # A session of its own, so that close() can end the browser's
            # helper processes with it, by this process group's id.
            self._process = subprocess.Popen(
                [self.executable, *FLAGS, *self.flags, f"--user-data-dir={profile}", "about:blank"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                env=environment, start_new_session=True)
        try:
            port, path = await self._devtools_address(profile)
            self._socket = await websockets.connect(
                f"ws://127.0.0.1:{port}{path}", max_size=None, ping_interval=None, compression=None)
        except BaseException:
            await self.close()
            raise
        self._reader = asyncio.create_task(self._read())

    # Chromium picks a free port itself (port 0) and writes it, with the
    # browser's WebSocket path, into DevToolsActivePort once it listens.
    async def _devtools_address(self, profile):
        active_port = os.path.join(profile, "DevToolsActivePort")
        deadline = time.monotonic() + self.start_timeout
        while time.monotonic() < deadline:
            if self._process.poll() is not None:
                raise DevToolsError(f"chromium exited with {self._process.returncode}: {self._log_tail()}")
            try:
                with open(active_port) as file:
                    lines = file.read().split("\n")
                if len(lines) >= 2 and lines[0].isdigit() and lines[1].startswith("/"):
                    return int(lines[0]), lines[1]
            except FileNotFoundError:
                pass
            await asyncio.sleep(0.05)
        raise DevToolsError(f"chromium wrote no DevToolsActivePort in {self.start_timeout} s: {self._log_tail()}")

    def _log_tail(self):
        try:
            with open(self.log_path, errors="replace") as log:
                return log.read()[-2000:]
        except OSError:
            return ""

    async def _read(self):
        try:
            async for raw in self._socket:
                message = json.loads(raw)
                if "id" in message:
                    waiter = self._pending.pop(message["id"], None)
                    if waiter is not None and not waiter.done():
                        waiter.set_result(message)
                    continue
                for session, method, callback in list(self._listeners):
                    if method == message.get("method") and session == message.get("sessionId"):
                        callback(message.get("params", {}))
        except websockets.ConnectionClosed:
            pass
        finally:
            for waiter in self._pending.values():
                if not waiter.done():
                    waiter.set_exception(DevToolsError("the browser's connection closed"))
            self._pending.clear()

    async def send(self, method, params=None, session=None, timeout=None):
        """One DevTools command; its result, or DevToolsError."""
        command_id = next(self._ids)
        command = {"id": command_id, "method": method, "params": params or {}}
        if session is not None:
            command["sessionId"] = session
        waiter = asyncio.get_running_loop().create_future()
        self._pending[command_id] = waiter
        await self._socket.send(json.dumps(command))
        reply = await asyncio.wait_for(waiter, timeout or self.command_timeout)
        if "error" in reply:
            raise DevToolsError(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def listen(self, method, callback, session=None):
        """Calls callback(params) for every such event; returns what unlisten takes."""
        entry = (session, method, callback)
        self._listeners.append(entry)
        return entry

    def unlisten(self, entry):
        if entry in self._listeners:
            self._listeners.remove(entry)

    def expect(self, method, session=None):
        """A future for the next such event, listening from now on (before
        the command that causes it is sent)."""
        future = asyncio.get_running_loop().create_future()

        def resolve(params):
            self.unlisten(entry)
            if not future.done():
                future.set_result(params)

        entry = self.listen(method, resolve, session)
        return future

    async def new_context(self):
        """A browser context of its own: storage, cookies and cache that no
        other context shares, as on another phone."""
        return (await self.send("Target.createBrowserContext", {"disposeOnDetach": True}))["browserContextId"]

    async def new_page(self, url="about:blank", context=None):
        """A tab; in `context` (from new_context) when given, else in the
        browser's default one, whose tabs share their storage as a phone's do."""
        params = {"url": "about:blank"}
        if context is not None:
            params["browserContextId"] = context
        target = (await self.send("Target.createTarget", params))["targetId"]
        session = (await self.send("Target.attachToTarget", {"targetId": target, "flatten": True}))["sessionId"]
        page = Page(self, target, session)
        await page.send("Page.enable")
        await page.send("Runtime.enable")
        await page.send("Network.enable")
        if url != "about:blank":
            await page.navigate(url)
        return page

    async def close(self):
        if self._socket is not None:
            try:
                await self.send("Browser.close", timeout=5)
            except (DevToolsError, asyncio.TimeoutError, websockets.ConnectionClosed):
                pass
            await self._socket.close()
        if self._reader is not None:
            await self._reader
        if self._process is not None:
            if self._process.returncode is None:
                await self._exited_unreaped(timeout=10)
                # Helpers (renderer, zygote) can outlive the browser process.
                # Its group is still ours while the browser is unreaped: its
                # id cannot have been given to anyone else yet.
                try:
                    os.killpg(self._process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            self._process.wait()
        if self._folder is not None:
            shutil.rmtree(self._folder, ignore_errors=True)
        self._socket = self._reader = self._process = self._folder = None


    async def _exited_unreaped(self, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.waitid(os.P_PID, self._process.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None:
                return
            await asyncio.sleep(0.05)
        # Still running: the group's kill ends it.


class Page:
    """One tab. `errors` gathers the page's uncaught exceptions and
    console.error lines, for a test to assert there were none."""

    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session
        self.errors = []
        self._listening = [browser.listen("Runtime.exceptionThrown", self._exception, session),
                           browser.listen("Runtime.consoleAPICalled", self._console, session)]

    def _exception(self, params):
        details = params.get("exceptionDetails", {})
        self.errors.append(details.get("exception", {}).get("description") or details.get("text", "exception"))

    def _console(self, params):
        if params.get("type") in ("error", "assert"):
            self.errors.append(" ".join(str(arg.get("value", arg.get("description", ""))) for arg in params.get("args", [])))

    async def send(self, method, params=None, timeout=None):
        return await self.browser.send(method, params, self.session, timeout)

    async def navigate(self, url, timeout=15.0):
        """Loads url and returns the HTTP status of its document: after the
        load event for a page, at once for a refusal (an error status with
        an empty body, which Chromium replaces with an error page of its own).
        DevToolsError if no answer came at all."""
        statuses = {}

        def response(params):
            if params.get("type") == "Document":
                statuses[params.get("loaderId")] = params["response"]["status"]

        listening = self.browser.listen("Network.responseReceived", response, self.session)
        loaded = self.browser.expect("Page.loadEventFired", self.session)
        try:
            result = await self.send("Page.navigate", {"url": url})
            status = statuses.get(result.get("loaderId"))
            if result.get("errorText"):
                loaded.cancel()
                if status is None:
                    raise DevToolsError(f"navigating to {url}: {result['errorText']}")
                return status
            await asyncio.wait_for(loaded, timeout)
            return statuses.get(result.get("loaderId"), status)
        finally:
            self.browser.unlisten(listening)

    async def reload(self, timeout=15.0):
        loaded = self.browser.expect("Page.loadEventFired", self.session)
        await self.send("Page.reload", {"ignoreCache": True})
        await asyncio.wait_for(loaded, timeout)

    async def evaluate(self, expression, await_promise=False):
        """The expression's value, as JSON would carry it."""
        result = await self.send("Runtime.evaluate", {
            "expression": expression, "returnByValue": True, "awaitPromise": await_promise})
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise DevToolsError(details.get("exception", {}).get("description") or details.get("text"))
        return result["result"].get("value")

    async def wait_for(self, expression, timeout=10.0, interval=0.02):
        """Polls until the expression is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        value = None
        while time.monotonic() < deadline:
            value = await self.evaluate(expression)
            if value:
                return value
            await asyncio.sleep(interval)
        raise asyncio.TimeoutError(f"{expression!r} still {value!r} after {timeout} s")

    async def set_phone_viewport(self, width=PHONE_SIZE[0], height=PHONE_SIZE[1], scale=2, landscape=False):
        """A phone's screen: CSS pixels, device pixel ratio, touch input."""
        if landscape:
            width, height = max(width, height), min(width, height)
        await self.send("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": True,
            "screenOrientation": {"type": "landscapePrimary" if landscape else "portraitPrimary",
                                  "angle": 90 if landscape else 0}})
        await self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    async def screenshot(self, path):
        """The viewport as a PNG file."""
        shot = await self.send("Page.captureScreenshot", {"format": "png"})
        with open(path, "wb") as file:
            file.write(base64.b64decode(shot["data"]))
        return path

    async def element_center(self, selector):
        """The CSS-pixel centre of the first element matching selector."""
        box = await self.evaluate(
            f"(() => {{ const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();"
            f" return [r.left + r.width / 2, r.top + r.height / 2]; }})()")
        return box[0], box[1]

    async def tap(self, x, y, at=None):
        """A finger down and up at (x, y). at: the moment of the touch in
        milliseconds since the epoch (now if None), which the page sees as
        performance.timeOrigin + event.timeStamp; returned."""
        at = time.time() * 1000 if at is None else at
        point = [{"x": x, "y": y, "id": 0}]
        await self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point, "timestamp": at / 1000})
        await self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": [], "timestamp": at / 1000 + 0.05})
        return at

    async def click(self, x, y, at=None):
        """A left mouse press and release at (x, y); at as for tap."""
        at = time.time() * 1000 if at is None else at
        common = {"x": x, "y": y, "button": "left", "clickCount": 1}
        await self.send("Input.dispatchMouseEvent", {"type": "mousePressed", "timestamp": at / 1000, **common})
        await self.send("Input.dispatchMouseEvent", {"type": "mouseReleased", "timestamp": at / 1000 + 0.05, **common})
        return at

    async def tap_element(self, selector, at=None):
        x, y = await self.element_center(selector)
        return await self.tap(x, y, at)

    async def close(self):
        for entry in self._listening:
            self.browser.unlisten(entry)
        await self.browser.send("Target.closeTarget", {"targetId": self.target})
