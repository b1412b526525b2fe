#!/usr/bin/env python3
"""The cost of the design library's main index in Chromium, by size.

For each size (default 10,000) it writes a quick-help root of that many
designs of distinct names (the three sample profiles in turn, with their
speeds and costs spread out), runs `postdesign library` over it, and opens
in headless Chromium the plain table (the index without its script) and the
index itself, until its filters work; then times a search and a filter in
the page. Each time is the median of REPEATS runs (3). The page weight is
the index's bytes per design.

Usage: bench/library.py [POSTDESIGN] [SIZES...]
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "actions"))
import library_browser as lb  # noqa: E402  (the test's DevTools driver)

NAME_WIDTH = 30


def sample_root(postdesign, work):
    """The contexts of a feeder run over the sample designs: {name: lines}."""
    designs = os.path.join(work, "samples")
    shutil.copytree(os.path.join(HERE, "..", "examples"), designs)
    root = os.path.join(work, "sample-qh")
    os.mkdir(root)
    subprocess.run([postdesign, "resave", "--feeder", root, designs], cwd=work, check=True,
                   stdout=subprocess.DEVNULL)
    with open(os.path.join(root, "VEHQH.TXT"), "rb") as f:
        text = f.read().decode("cp437")
    contexts = []
    for block in text.split(".context ")[1:]:
        lines = block.split("\r\n")
        contexts.append((lines[0], lines[1:]))
    with open(os.path.join(root, "VEHQCN.TXT"), "rb") as f:
        category = f.read()
    return contexts, category


def write_root(contexts, category, count, root):
    """A root of `count` designs, each a sample profile under a name of its own."""
    os.makedirs(root)
    feeder, index = [], {"V": [], "A": [], "H": []}
    for k in range(count):
        old, lines = contexts[k % len(contexts)]
        name = ("%s %05d" % (old.strip()[:NAME_WIDTH - 6], k + 1)).ljust(NAME_WIDTH)
        kind = {"VEHICLE": "V", "AIRCRAFT": "A", "HELICOPTER": "H"}[lines[0].split(" ID:")[0]]
        spread = 0.5 + (k * 7919 % 1000) / 500.0
        body = []
        for i, line in enumerate(lines):
            line = line.replace(old, name)
            if i == 0:
                line = re.sub(r"([KM]?Cr) *([\d,.]+)$",
                              lambda m: "%s%7.1f" % (m.group(1), float(m.group(2).replace(",", "")) * spread), line)
            line = re.sub(r"Max speed= *([\d,.]+)",
                          lambda m: "Max speed=%7.1f" % (float(m.group(1).replace(",", "")) * spread), line)
            body.append(line)
        feeder.append(".context " + name + "\r\n" + "\r\n".join(body))
        index[kind].append("\\a\\b" + name + "\\b\\v" + name)
    with open(os.path.join(root, "VEHQH.TXT"), "wb") as f:
        f.write("".join(feeder).encode("cp437"))
    closing = ["\\a\\bVehicle/Aircraft/Helicopter Index\\b\\vh.mcontents", "\\a\\bMain Index\\b\\vh.contents"]
    for kind, entries in index.items():
        with open(os.path.join(root, "VEHIND%s.TXT" % kind), "wb") as f:
            f.write("".join(e + "\r\n" for e in entries + closing).encode("cp437"))
    with open(os.path.join(root, "VEHQCN.TXT"), "wb") as f:
        f.write(category)


def open_time(browser, url, ready):
    """Seconds from the start of the navigation until `ready` holds on a loaded, painted page."""
    browser.call("Page.navigate", {"url": "about:blank"})
    browser.wait_for_page("about:blank")
    start = time.monotonic()
    browser.call("Page.navigate", {"url": url})
    deadline = start + 60
    while time.monotonic() < deadline:
        try:
            if browser.evaluate("document.readyState==='complete'&&location.href===%r&&(%s)" % (url, ready)):
                break
        except RuntimeError:
            pass  # the page is being replaced
        time.sleep(0.005)
    else:
        lb.fail("%s did not open within a minute" % url)
    # The first frame painted after it.
    browser.evaluate("new Promise(function(r){requestAnimationFrame(function(){requestAnimationFrame(r);});})",
                     wait=True)
    return time.monotonic() - start


FILTER = r"""(function(){var f=document.getElementById('find'),e=f.elements,t=[];
function time(name,value,kind){var s=performance.now();e[name].value=value;
 e[name].dispatchEvent(new Event(kind,{bubbles:true}));document.body.offsetHeight;t.push(performance.now()-s);}
time('q','00042','input');time('q','','input');time('tl-min','11','input');time('tl-min','','input');
return [t[0],t[2],document.getElementById('shown').textContent];})()"""


def main():
    args = sys.argv[1:]
    postdesign = os.path.abspath(args.pop(0)) if args and not args[0].isdigit() else \
        os.path.join(HERE, "..", "build", "postdesign")
    sizes = [int(a) for a in args] or [10000]
    repeats = int(os.environ.get("REPEATS", "3"))
    chromium = lb.find_chromium()
    if not chromium:
        print("bench/library.py: no Chromium (install Debian's chromium, or name it in POSTDESIGN_CHROMIUM)")
        return 0
    with tempfile.TemporaryDirectory(prefix="pdlibbench-") as work:
        contexts, category = sample_root(postdesign, work)
        print("median of %d runs each" % repeats)
        print("%-8s %10s %12s %14s %10s %10s %12s" % ("designs", "library s", "plain table s", "with filters s",
                                                       "search ms", "filter ms", "bytes/design"))
        with open(os.path.join(work, "chromium.log"), "w") as log:
            browser = lb.Browser(chromium, os.path.join(work, "profile"), log)
            try:
                browser.open_tab()
                browser.width(1280)
                for n in sizes:
                    root, site = os.path.join(work, "qh%d" % n), os.path.join(work, "site%d" % n)
                    write_root(contexts, category, n, root)
                    start = time.monotonic()
                    subprocess.run([postdesign, "library", root, site], check=True, stdout=subprocess.DEVNULL)
                    library_s = time.monotonic() - start
                    index = os.path.join(site, "index.html")
                    with open(index, encoding="utf-8") as f:
                        html = f.read()
                    with open(os.path.join(site, "plain.html"), "w", encoding="utf-8") as f:
                        f.write(re.sub(r"<script>.*?</script>", "", html, flags=re.S))
                    plain, full, search, narrow = [], [], [], []
                    for _ in range(repeats):
                        plain.append(open_time(browser, "file://" + os.path.join(site, "plain.html"), "true"))
                        full.append(open_time(browser, "file://" + index,
                                              "document.getElementById('shown').textContent!==''"))
                        s, f, shown = browser.evaluate(FILTER)
                        search.append(s)
                        narrow.append(f)
                    print("%-8d %10.2f %12.2f %14.2f %10.0f %10.0f %12.0f" % (
                        n, library_s, statistics.median(plain), statistics.median(full),
                        statistics.median(search), statistics.median(narrow), os.path.getsize(index) / n))
                if browser.errors:
                    lb.fail("the browser logged errors:\n" + "\n".join(browser.errors))
            finally:
                browser.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
