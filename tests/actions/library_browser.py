#!/usr/bin/env python3
"""The design library in headless Chromium.

Builds the site from a feeder run over the sample designs, opens the main
index from disk, follows a dot of the picture and a link of the table to a
design page and back, sorts the table, searches and filters it (also from a
bookmarked address), ticks three designs and opens their comparison, whose
figures it holds to `postdesign compare --json` of the same files. Each page
is looked at 1280 and 390 pixels wide (no sideways scroll, no label cut off)
and printed to PDF; the screenshots and PDFs stay in SCREENSHOT_DIR. Any
error the browser logs fails the test. Chromium is driven through its
DevTools protocol on a pipe (standard library only).

Usage: library_browser.py POSTDESIGN EXAMPLES_DIR SCREENSHOT_DIR
Chromium is `chromium` on PATH, or the program named by POSTDESIGN_CHROMIUM.
Exit status 77 (skipped) when there is no Chromium.
"""

import base64
import json
import re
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

    def evaluate(self, expression, wait=False):
        """The value of the expression in the page (with wait, of the promise it gives)."""
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": wait})
        if "exceptionDetails" in result:
            raise RuntimeError("evaluation failed: " + expression)
        return result["result"].get("value")

    def go_back(self):
        """history.back(); the page may be gone before the call returns."""
        try:
            self.evaluate("history.back()")
        except RuntimeError as e:
            if "navigated or closed" not in str(e):
                raise

    def wait_for_page(self, url_end, anywhere=False):
        """Waits until the tab shows a page whose address ends with url_end (or holds it), fully loaded."""
        deadline = time.time() + TIMEOUT
        while time.time() < deadline:
            try:
                state = self.evaluate("location.href + ' ' + document.readyState")
                href, ready = state.rsplit(" ", 1)
                if (url_end in href if anywhere else href.endswith(url_end)) and ready == "complete":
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

    def width(self, pixels):
        """The page as a screen of that width shows it (390: a phone)."""
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": pixels, "height": 900 if pixels < 600 else 1000, "deviceScaleFactor": 1,
                   "mobile": pixels < 600})

    def pdf(self, path):
        """Prints the page to an A4 PDF; returns its number of pages."""
        data = base64.b64decode(self.call("Page.printToPDF", {
            "paperWidth": 8.27, "paperHeight": 11.69, "marginTop": 0.47, "marginBottom": 0.47,
            "marginLeft": 0.47, "marginRight": 0.47, "printBackground": False})["data"])
        with open(path, "wb") as f:
            f.write(data)
        if not data.startswith(b"%PDF"):
            fail(path + " is no PDF")
        return len(re.findall(rb"/Type\s*/Page[^s]", data))


def find_chromium():
    named = os.environ.get("POSTDESIGN_CHROMIUM")
    if named:
        return shutil.which(named) or (named if os.access(named, os.X_OK) else None)
    return shutil.which("chromium") or shutil.which("chromium-browser")


def build_site(postdesign, examples, work):
    """The site of a feeder run over a copy of the examples; returns the site and the copied designs."""
    designs = os.path.join(work, "designs")
    shutil.copytree(examples, designs)
    root = os.path.join(work, "qh")
    os.mkdir(root)
    site = os.path.join(work, "site")
    for args in (["resave", "--feeder", root, designs], ["library", root, site, designs]):
        run = subprocess.run([postdesign] + args, cwd=work, capture_output=True, text=True)
        if run.returncode != 0 or (args[0] == "library" and run.stderr):
            fail("postdesign %s: status %d\n%s%s" % (args[0], run.returncode, run.stdout, run.stderr))
    return site, sorted(os.path.join(designs, f) for f in os.listdir(designs) if f.endswith(".VHD"))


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
        site, designs = build_site(postdesign, examples, work)
        with open(os.path.join(work, "chromium.log"), "w") as log:
            browser = Browser(chromium, os.path.join(work, "profile"), log)
            try:
                run_pages(browser, site, shots, compare_json(postdesign, designs, work))
            except (RuntimeError, OSError) as e:
                fail(str(e))
            finally:
                browser.close()
    print("ok: screenshots in " + shots)
    return 0



def compare_json(postdesign, designs, work):
    run = subprocess.run([postdesign, "compare", "--json"] + designs, cwd=work, capture_output=True, text=True)
    if run.returncode != 0:
        fail("postdesign compare --json: status %d\n%s" % (run.returncode, run.stderr))
    return json.loads(run.stdout)


def expect_title(browser, title):
    shown = browser.evaluate("document.title")
    if shown != title:
        fail("title %r, expected %r" % (shown, title))


# What is visible of the main index: the names of the rows shown, the number of dots shown.
VISIBLE = ("(function(){var rows=[].filter.call(document.querySelectorAll('table.designs tbody tr'),"
           "function(r){return !r.hidden;}).map(function(r){return r.querySelector('a').textContent;});"
           "var dots=[].filter.call(document.querySelectorAll('a.dot'),function(d){return d.style.display!=='none';});"
           "return [rows, dots.length];})()")

# Each fault of the layout: a page wider than the screen, an SVG label outside its picture, or a
# label, heading or cell whose text is cut off by its box.
LAYOUT_FAULTS = r"""(function(){
var faults=[],root=document.documentElement;
if(root.scrollWidth>root.clientWidth+1)faults.push('the page scrolls sideways: '+root.scrollWidth+' > '+root.clientWidth);
[].forEach.call(document.querySelectorAll('svg'),function(svg){var s=svg.getBoundingClientRect();
 if(s.right>root.clientWidth+1)faults.push('picture wider than the screen');
 [].forEach.call(svg.querySelectorAll('text'),function(t){var b=t.getBoundingClientRect();
  if(b.left<s.left-1||b.top<s.top-1||b.right>s.right+1||b.bottom>s.bottom+1)
   faults.push('label cut off by its picture: '+t.textContent);});});
[].forEach.call(document.querySelectorAll('label,button,h1,h2,p,th,td,nav a,output'),function(e){
 if(e.offsetParent===null)return;
 if(e.scrollWidth>e.clientWidth+1&&getComputedStyle(e).overflowX!=='visible')faults.push('text cut off: '+e.textContent.slice(0,60));
 var r=e.getBoundingClientRect(),box=e.closest('.scroll');
 if(!box&&r.right>root.clientWidth+1)faults.push('beyond the screen: '+e.textContent.slice(0,60));});
return faults;})()"""


def expect_layout(browser, what):
    faults = browser.evaluate(LAYOUT_FAULTS)
    if faults:
        fail(what + ":\n  " + "\n  ".join(faults[:10]))


def both_widths(browser, shots, name):
    """Screenshots at 1280 and 390 pixels; the layout checked at each."""
    for pixels in (1280, 390):
        browser.width(pixels)
        browser.evaluate("new Promise(function(r){requestAnimationFrame(function(){requestAnimationFrame(r);});})",
                         wait=True)
        expect_layout(browser, "%s at %d px" % (name, pixels))
        browser.screenshot(os.path.join(shots, "%s-%d.png" % (name, pixels)))
    browser.width(1280)


def set_field(browser, name, value):
    """Types into a field of the search form as a user does (an input event for each change)."""
    browser.evaluate("(function(){var e=document.getElementById('find').elements[%s];e.focus();e.value='';"
                     "e.dispatchEvent(new Event('input',{bubbles:true}));})()" % json.dumps(name))
    if value:
        browser.call("Input.insertText", {"text": value})


def select(browser, name, value):
    browser.evaluate("(function(){var e=document.getElementById('find').elements[%s];e.value=%s;"
                     "e.dispatchEvent(new Event('change',{bubbles:true}));})()" % (json.dumps(name), json.dumps(value)))


def expect_visible(browser, names, what):
    rows, dots = browser.evaluate(VISIBLE)
    if sorted(rows) != sorted(names) or dots != len(names):
        fail("%s: rows %r and %d dots shown, expected %r" % (what, rows, dots, names))


# The figures of the comparison: for each design column, its name and the figures of its cells.
COMPARED = r"""(function(){var t=document.querySelector('table.compare');if(!t)return null;
var names=[].slice.call(t.tHead.rows[0].cells,1).map(function(c){return c.querySelector('a').textContent;});
return names.map(function(n,i){var f={};[].forEach.call(t.tBodies[0].rows,function(r){
 var c=r.cells[i+1];Object.assign(f,JSON.parse(c.dataset.figures));});
 var best=[].filter.call(t.tBodies[0].rows,function(r){return r.cells[i+1].classList.contains('best');}).length;
 return {name:n,figures:f,best:best};});})()"""


def expect_compared(browser, expected):
    """The comparison page against `postdesign compare --json`: each figure within what its profile rounds to."""
    columns = browser.evaluate(COMPARED)
    if not columns:
        fail("the comparison page shows no comparison")
    by_name = {d["name"]: d for d in expected}
    if sorted(c["name"] for c in columns) != sorted(by_name):
        fail("the comparison shows %r, expected %r" % ([c["name"] for c in columns], sorted(by_name)))
    for column in columns:
        design = by_name[column["name"]]
        for key, shown in column["figures"].items():
            want = design.get(key)
            if want is None or shown is None:
                if (want is None) != (shown is None):
                    fail("%s, %s: the page shows %r, compare %r" % (column["name"], key, shown, want))
                continue
            # The profile prints a figure to two decimals, a speed to one, a cost to a tenth of its unit
            # (KCr, MCr); the volume used is the capacity less the free space shown to two decimals.
            tolerance = {"cost": abs(want) * 0.00051, "maxSpeed": 0.051, "usedKL": 0.011}.get(key, 0.0051)
            if abs(shown - want) > tolerance:
                fail("%s, %s: the page shows %r, compare --json %r" % (column["name"], key, shown, want))
    if sum(c["best"] for c in columns) == 0:
        fail("the comparison marks no best figure")


def run_pages(browser, site, shots, compared):
    browser.open_tab()
    browser.width(1280)
    index = "file://" + os.path.join(site, "index.html")
    browser.call("Page.navigate", {"url": index})
    browser.wait_for_page("/index.html")
    expect_title(browser, "Main Index · Design library")
    if browser.evaluate("document.querySelectorAll('a.dot').length") != 3:
        fail("the picture has not one dot per design")
    both_widths(browser, shots, "1-main-index")

    # A dot of the picture: the aircraft, the fastest of the samples.
    dot = browser.evaluate("document.querySelector('a.dot[href^=\"d-kestrel\"]').getAttribute('href')")
    browser.click('a.dot[href^="d-kestrel"]')
    browser.wait_for_page("/" + dot)
    expect_title(browser, "Kestrel light strike aircraft · Design library")
    meta = browser.evaluate("document.querySelector('p.meta').textContent")
    if not re.fullmatch(r"Design file .*/designs/KESTREL\.VHD · profile of \d+ \w+ \d{4}", meta):
        fail("the design page does not name its file and the date of its profile: %r" % meta)
    both_widths(browser, shots, "2-design-page")
    # Printed: no navigation, the profile within the width of an A4 page.
    browser.call("Emulation.setEmulatedMedia", {"media": "print"})
    browser.width(703)  # 210 mm less the margins, in CSS pixels
    printed = browser.evaluate("(function(){var p=document.querySelector('pre');return [getComputedStyle("
                               "document.querySelector('nav')).display,p.scrollWidth,p.clientWidth];})()")
    browser.call("Emulation.setEmulatedMedia", {"media": ""})
    browser.width(1280)
    if printed[0] != "none" or printed[1] > printed[2] + 1:
        fail("printed, the design page shows its navigation or a profile wider than the page: %r" % printed)
    browser.pdf(os.path.join(shots, "2-design-page.pdf"))
    browser.go_back()
    browser.wait_for_page("/index.html")
    expect_title(browser, "Main Index · Design library")

    # A link of the table: the ground vehicle.
    row = 'table.designs a[href^="d-ranger"]'
    link = browser.evaluate("document.querySelector(%s).getAttribute('href')" % json.dumps(row))
    browser.click(row)
    browser.wait_for_page("/" + link)
    expect_title(browser, 'Ranger scout car, "Mk 2" · Design library')
    browser.go_back()
    browser.wait_for_page("/index.html")

    # The project's own sorting: by speed, fastest first on the second press, the arrow showing it.
    browser.click('th[data-k="speed"] button')
    browser.click('th[data-k="speed"] button')
    first = browser.evaluate("document.querySelector('table.designs tbody a').textContent")
    if first != "Kestrel light strike aircraft":
        fail("sorted by speed the first design is %r" % first)
    arrow = browser.evaluate("[document.querySelector('th[data-k=\"speed\"]').getAttribute('aria-sort'),"
                             "getComputedStyle(document.querySelector('th[data-k=\"speed\"] button'),'::after')"
                             ".content]")
    if arrow != ["descending", '" \u25bc"']:
        fail("the sorted column shows %r" % arrow)
    browser.screenshot(os.path.join(shots, "3-sorted-by-speed.png"))

    # Finding: words of the name, then the filters; the address keeps them.
    everyone = ["Kestrel light strike aircraft", "Osprey utility helicopter", 'Ranger scout car, "Mk 2"']
    expect_visible(browser, everyone, "unfiltered")
    set_field(browser, "q", "scout")
    expect_visible(browser, ['Ranger scout car, "Mk 2"'], "searched for \"scout\"")
    set_field(browser, "q", "")
    set_field(browser, "tl-min", "11")
    expect_visible(browser, everyone[:2], "TL from 11")
    select(browser, "valid", "1")
    expect_visible(browser, everyone[:1], "TL from 11 and valid")
    address = browser.evaluate("location.hash")
    if address != "#tl=11-&valid=yes":
        fail("the address holds %r for TL from 11 and valid" % address)
    browser.screenshot(os.path.join(shots, "4-filtered.png"))
    select(browser, "valid", "")
    set_field(browser, "tl-min", "")
    expect_visible(browser, everyone, "the filters emptied")

    # Ticking three designs opens their comparison, whose address names them.
    for design in ("d-kestrel", "d-osprey", "d-ranger"):
        browser.click('table.designs tr:has(a[href^="%s"]) input[type=checkbox]' % design)
    if browser.evaluate("document.getElementById('compare').disabled"):
        fail("three designs ticked, and the comparison cannot be opened")
    browser.click("#compare")
    browser.wait_for_page("/compare.html#d=", anywhere=True)
    expect_title(browser, "Comparison of Kestrel light strike aircraft, Osprey utility helicopter, "
                          'Ranger scout car, "Mk 2" · Design library')
    expect_compared(browser, compared)
    both_widths(browser, shots, "5-comparison")
    browser.call("Emulation.setEmulatedMedia", {"media": "print"})
    browser.width(703)
    printed = browser.evaluate("document.querySelector('table.compare').getBoundingClientRect().right")
    browser.call("Emulation.setEmulatedMedia", {"media": ""})
    browser.width(1280)
    if printed > 704:
        fail("printed, the comparison's table is wider than an A4 page: %r px" % printed)
    pages = browser.pdf(os.path.join(shots, "5-comparison.pdf"))
    if pages < 4:
        fail("the printed comparison has %d pages: not one for the table and one for each design" % pages)

    # A bookmarked address: the filters come back from it.
    browser.call("Page.navigate", {"url": index + "#kind=aircraft&tl=8-12"})
    browser.wait_for_page("/index.html#kind=aircraft&tl=8-12")
    expect_visible(browser, everyone[:1], "opened at #kind=aircraft&tl=8-12")
    fields = browser.evaluate("(function(){var e=document.getElementById('find').elements;"
                              "return [e.kind.value,e['tl-min'].value,e['tl-max'].value];})()")
    if fields != ["2", "8", "12"]:
        fail("the filters of #kind=aircraft&tl=8-12 show %r" % fields)
    # A kind index has the same search.
    browser.call("Page.navigate", {"url": "file://" + os.path.join(site, "helicopters.html")})
    browser.wait_for_page("/helicopters.html")
    expect_visible(browser, everyone[1:2], "the helicopter index")
    both_widths(browser, shots, "6-helicopter-index")

    if browser.errors:
        fail("the browser logged errors:\n" + "\n".join(browser.errors))


if __name__ == "__main__":
    sys.exit(main())
