#!/usr/bin/env python3
"""The design library in headless Chromium.

Builds the site from a feeder run over the sample designs, opens the main
index from disk, follows a dot of the picture and a link of the table to a
design page and back, sorts the table, takes a screenshot of each page, and
checks the titles and that the browser logged no error. Chromium is driven
through its DevTools protocol on a pipe (standard library only).

Usage: library_browser.py POSTDESIGN EXAMPLES_DIR SCREENSHOT_DIR
Chromium is `chromium` on PATH, or the program named by POSTDESIGN_CHROMIUM.
Exit status 77 (skipped) when there is no Chromium.
"""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
TIMEOUT = 30


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


class Browser:
    def __init__(self, program, profile_dir, log):
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        args = [program, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-features=BackForwardCache", "--user-data-dir=" + profile_dir,
                "--window-size=1000,1100", "--remote-debugging-pipe", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # the sandbox refuses to run as root

        def pipes():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                        pass_fds=(3, 4), preexec_fn=pipes)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.session = None
        self.errors = []

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.time() > deadline:
                fail("Chromium did not answer in time")
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                fail("Chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def _note(self, message):
        method = message.get("method", "")
        params = message.get("params", {})
        if method == "Runtime.exceptionThrown":
            self.errors.append("exception: " + json.dumps(params.get("exceptionDetails", {}))[:300])
        elif method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
            self.errors.append("console: " + json.dumps(params.get("args", []))[:300])
        elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
            self.errors.append("log: " + params["entry"].get("text", ""))

    def call(self, method, params=None, session=True):
        self.next_id += 1
        request = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            request["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(request).encode() + b"\0")
        deadline = time.time() + TIMEOUT
        while True:
            message = self._read_message(deadline)
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(method + ": " + json.dumps(message["error"]))
                return message.get("result", {})
            self._note(message)

    def open_tab(self):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.call(domain + ".enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": 1000, "height": 1100, "deviceScaleFactor": 1, "mobile": False})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError("evaluation failed: " + expression)
        return result["result"].get("value")

    def wait_for_page(self, url_end):
        """Waits until the tab shows a page whose address ends with url_end, fully loaded."""
        deadline = time.time() + TIMEOUT
        while time.time() < deadline:
            try:
                state = self.evaluate("location.href + ' ' + document.readyState")
                href, ready = state.rsplit(" ", 1)
                if href.endswith(url_end) and ready == "complete":
                    return
            except RuntimeError:
                pass  # the page is being replaced
            time.sleep(0.05)
        fail("the page " + url_end + " did not load")

    def click(self, selector):
        """A real mouse click in the middle of the first element that matches."""
        box = self.evaluate(
            "(function(){var e=document.querySelector(%s); if(!e) return null; e.scrollIntoView({block:'center'});"
            "var r=e.getBoundingClientRect(); return [r.left+r.width/2, r.top+r.height/2];})()"
            % json.dumps(selector))
        if box is None:
            fail("nothing matches " + selector)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent",
                      {"type": kind, "x": box[0], "y": box[1], "button": "left", "clickCount": 1})

    def screenshot(self, path):
        self.evaluate("window.scrollTo(0, 0)")
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


def find_chromium():
    named = os.environ.get("POSTDESIGN_CHROMIUM")
    if named:
        return shutil.which(named) or (named if os.access(named, os.X_OK) else None)
    return shutil.which("chromium") or shutil.which("chromium-browser")


def build_site(postdesign, examples, work):
    designs = os.path.join(work, "designs")
    shutil.copytree(examples, designs)
    root = os.path.join(work, "qh")
    os.mkdir(root)
    site = os.path.join(work, "site")
    for args in (["resave", "--feeder", root, designs], ["library", root, site]):
        run = subprocess.run([postdesign] + args, cwd=work, capture_output=True, text=True)
        if run.returncode != 0 or (args[0] == "library" and run.stderr):
            fail("postdesign %s: status %d\n%s%s" % (args[0], run.returncode, run.stdout, run.stderr))
    return site


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    postdesign, examples, shots = (os.path.abspath(a) for a in sys.argv[1:])
    chromium = find_chromium()
    if not chromium:
        print("SKIPPED: no Chromium (install Debian's chromium, or name it in POSTDESIGN_CHROMIUM)")
        return SKIP
    os.makedirs(shots, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="pdbrowser-") as work:
        site = build_site(postdesign, examples, work)
        with open(os.path.join(work, "chromium.log"), "w") as log:
            browser = Browser(chromium, os.path.join(work, "profile"), log)
            try:
                run_pages(browser, site, shots)
            except (RuntimeError, OSError) as e:
                fail(str(e))
            finally:
                browser.close()
    print("ok: screenshots in " + shots)
    return 0


def expect_title(browser, title):
    shown = browser.evaluate("document.title")
    if shown != title:
        fail("title %r, expected %r" % (shown, title))


def run_pages(browser, site, shots):
    browser.open_tab()
    index = "file://" + os.path.join(site, "index.html")
    browser.call("Page.navigate", {"url": index})
    browser.wait_for_page("/index.html")
    expect_title(browser, "Main Index · Design library")
    if browser.evaluate("document.querySelectorAll('a.dot').length") != 3:
        fail("the picture has not one dot per design")
    browser.screenshot(os.path.join(shots, "1-main-index.png"))

    # A dot of the picture: the aircraft, the fastest of the samples.
    dot = browser.evaluate("document.querySelector('a.dot[href^=\"d-kestrel\"]').getAttribute('href')")
    browser.click('a.dot[href^="d-kestrel"]')
    browser.wait_for_page("/" + dot)
    expect_title(browser, "Kestrel light strike aircraft · Design library")
    browser.screenshot(os.path.join(shots, "2-from-the-picture.png"))
    browser.evaluate("history.back()")
    browser.wait_for_page("/index.html")
    expect_title(browser, "Main Index · Design library")

    # A link of the table: the ground vehicle.
    row = 'table.designs a[href^="d-ranger"]'
    link = browser.evaluate("document.querySelector(%s).getAttribute('href')" % json.dumps(row))
    browser.click(row)
    browser.wait_for_page("/" + link)
    expect_title(browser, 'Ranger scout car, "Mk 2" · Design library')
    browser.screenshot(os.path.join(shots, "3-from-the-table.png"))
    browser.evaluate("history.back()")
    browser.wait_for_page("/index.html")

    # The project's own sorting: by speed, fastest first on the second press.
    browser.click("th:nth-child(7) button")
    browser.click("th:nth-child(7) button")
    first = browser.evaluate("document.querySelector('table.designs tbody a').textContent")
    if first != "Kestrel light strike aircraft":
        fail("sorted by speed the first design is %r" % first)
    browser.screenshot(os.path.join(shots, "4-sorted-by-speed.png"))

    if browser.errors:
        fail("the browser logged errors:\n" + "\n".join(browser.errors))


if __name__ == "__main__":
    sys.exit(main())
