#!/usr/bin/env python3
"""Lays out the browser build as the site that is served.

Every download except index.html gets its content's hash in its name
(carpark.3f9c2a1b7e.wasm), so a cached page never pairs an old script with a
new module: index.html, served fresh, names the one set that belongs
together. Beside each compressible file go .br and .gz copies, for a server
that sends them as they are (docs/serving.md). index.html learns the hashed
names, the byte sizes the loading bar counts, and the manifest and icons;
sw.js, the service worker, learns the files it keeps for offline starts.

  stage-site.py --build DIR --icons DIR --page web/index.html --out SITE
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import sys

try:
    import brotli
except ImportError:  # Debian's python3-brotli (scripts/setup installs it)
    sys.exit("stage-site.py: the brotli module is missing (apt-get install python3-brotli)")

NAME = "carpark"
THEME = "#171c29"  # the page's and the loading screen's colour
# Images are compressed already.
COMPRESS = (".html", ".js", ".wasm", ".data", ".webmanifest")


def hashed(path, out_dir):
    data = open(path, "rb").read()
    base, ext = os.path.splitext(os.path.basename(path))
    name = "%s.%s%s" % (base, hashlib.sha256(data).hexdigest()[:10], ext)
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(data)
    return name, len(data)


def precompress(path):
    data = open(path, "rb").read()
    with open(path + ".br", "wb") as f:
        f.write(brotli.compress(data, quality=11))
    # mtime 0: the same input always gives the same bytes.
    with open(path + ".gz", "wb") as f:
        f.write(gzip.compress(data, compresslevel=9, mtime=0))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True, help="emscripten's carpark.js, .wasm and .data")
    ap.add_argument("--icons", required=True, help="carpark_icons' output")
    ap.add_argument("--page", required=True, help="web/index.html")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()

    shutil.rmtree(a.out, ignore_errors=True)
    os.makedirs(a.out)
    files = {}
    for f in ("carpark.js", "carpark.wasm", "carpark.data"):
        name, size = hashed(os.path.join(a.build, f), a.out)
        files[f] = {"url": name, "size": size}
    icons = {}
    for f in ("icon-192.png", "icon-512.png", "icon-maskable-512.png", "apple-touch-icon.png",
              "favicon-32.png", "favicon.ico"):
        icons[f] = hashed(os.path.join(a.icons, f), a.out)[0]

    manifest = {
        "name": NAME,
        "short_name": NAME,
        "description": "Clear the jammed car park: tap a car to send it to a slot.",
        "id": "./",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "background_color": THEME,
        "theme_color": THEME,
        "icons": [
            {"src": icons["icon-192.png"], "sizes": "192x192", "type": "image/png", "purpose": "any"},
            {"src": icons["icon-512.png"], "sizes": "512x512", "type": "image/png", "purpose": "any"},
            {"src": icons["icon-maskable-512.png"], "sizes": "512x512", "type": "image/png",
             "purpose": "maskable"},
        ],
    }
    path = os.path.join(a.out, "manifest.webmanifest")
    with open(path, "w") as f:
        json.dump(manifest, f, indent=2)
    manifest_name = hashed(path, a.out)[0]
    os.remove(path)

    page = open(a.page, encoding="utf-8").read()
    for token, value in (("__CARPARK_FILES__", json.dumps(files, sort_keys=True)),
                         ("__MANIFEST__", manifest_name),
                         ("__APPLE_TOUCH_ICON__", icons["apple-touch-icon.png"]),
                         ("__FAVICON_PNG__", icons["favicon-32.png"]),
                         ("__FAVICON_ICO__", icons["favicon.ico"]),
                         ("__THEME__", THEME)):
        if token not in page:
            sys.exit("stage-site.py: %s does not hold %s" % (a.page, token))
        page = page.replace(token, value)
    with open(os.path.join(a.out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)

    # The service worker precaches the page and every hashed file; its own
    # name stays the same, so the browser finds a new build's worker there.
    precache = ["./"] + sorted(f for f in os.listdir(a.out) if f != "index.html")
    worker = open(os.path.join(os.path.dirname(a.page), "sw.js"), encoding="utf-8").read()
    version = hashlib.sha256(("\n".join(precache) + page).encode()).hexdigest()[:10]
    for token, value in (("__SW_VERSION__", version), ("__SW_FILES__", json.dumps(precache))):
        if token not in worker:
            sys.exit("stage-site.py: sw.js does not hold %s" % token)
        worker = worker.replace(token, value)
    with open(os.path.join(a.out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)

    for f in sorted(os.listdir(a.out)):
        if f.endswith(COMPRESS):
            precompress(os.path.join(a.out, f))


if __name__ == "__main__":
    main()
