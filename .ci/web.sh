#!/usr/bin/env bash
# The browser page: builds hcapair.html with the command README.md gives,
# then runs its tests under Node: the WebAssembly core against the native
# programs, and the page itself in headless Chromium and Firefox
# (puppeteer-core from web/package-lock.json, driving Debian's browsers; it
# downloads none).
# A screenshot of the page with results is left in build-web/ for CI's
# artefacts. `.ci/run web` installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."

# emscripten's optimiser loads acorn from Debian's Node modules, which a
# `node` other than Debian's does not look in.
export NODE_PATH=/usr/share/nodejs

# The page, built by the command README.md shows.
build=$(grep -m1 "^emcmake cmake" README.md)
[ -n "$build" ] || { echo "web: no emcmake command in README.md" >&2; exit 1; }
bash -c "$build"
[ -s build-web/hcapair.html ]

# The native programs the tests compare with, and the alignment generator.
cmake -S . -B build-web-native -DHCAPAIR_TESTS=OFF -DHCAPAIR_BENCH=ON >/dev/null
cmake --build build-web-native -j2 \
  --target hcapair hcabatch hcaplot hcapair_make_alignments >/dev/null

(cd web && npm ci --no-audit --no-fund)

# A browser that stops answering fails the stage within 25 minutes rather
# than holding CI to its end.
HCAPAIR_NATIVE_BUILD=$PWD/build-web-native HCAPAIR_WEB_BUILD=$PWD/build-web \
  HCAPAIR_SCREENSHOT=$PWD/build-web/page-screenshot.png \
  timeout --kill-after=30 1500 node --test web/tests/
echo "web: hcapair.html built and tested; screenshot in build-web/page-screenshot.png"
