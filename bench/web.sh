#!/usr/bin/env bash
# The browser page's speed, on generated typical alignments (300 columns):
# hcapair.html in headless Chromium from handing the folder over to "done",
# beside bench/read_page.html, which only reads the same files (all reads
# started at once), in the same harness (bench/web_page.js); and the
# WebAssembly judge alone under Node, alignments in memory
# (bench/web_judge.js), beside the native judge on the same bytes
# (bench/judge_memory.cpp). hcabatch -j1 over the same files for reference.
#
#   bench/web.sh                          build and measure
#   FILES=5000 RUNS=5 bench/web.sh        the defaults
#
# Builds the page into build-web/ and the native programs into
# build-web-native/ beside the sources; the alignments go to a temporary
# directory and are removed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
native=$root/build-web-native
web=$root/build-web
files=${FILES:-5000}
runs=${RUNS:-5}

. "$root/bench/common.sh"
install_bench_tools web.sh
export NODE_PATH=/usr/share/nodejs

build_bench_tree "$native" hcabatch hcapair_make_alignments \
  hcapair_judge_memory
(cd "$root" && emcmake cmake -S . -B "$web" >/dev/null &&
  cmake --build "$web" -j2 >/dev/null)
[ -d "$root/web/node_modules" ] || (cd "$root/web" && npm ci --no-audit --no-fund)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/alignments"
"$native/bench/hcapair_make_alignments" typicals "$files" 300 "$work/alignments"

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== $files files, seconds from handing over to done (median, then each run)"
HCAPAIR_WEB_BUILD=$web node "$root/bench/web_page.js" "$work/alignments" "$runs" |
  tee "$work/page.txt"
awk '$1 == "ratio" { printf "page / read-only, median of the rounds: %.2f (goal 1.3 at most)\n", $2 }' \
  "$work/page.txt"

echo "== judge alone, microseconds per alignment (best of 20 rounds)"
wasm=$(node "$root/bench/web_judge.js" "$web/web/hcapair_module.js" 20 "$work"/alignments/*)
cpp=$("$native/bench/hcapair_judge_memory" 20 "$work"/alignments/* |
  awk '{ printf "%.2f", $3 / 1000 }')
echo "WebAssembly under Node: $wasm  native: $cpp"
awk -v w="$wasm" -v n="$cpp" 'BEGIN { printf "WebAssembly / native: %.2f (goal 2 at most)\n", w / n }'

echo "== hcabatch -j1 over the same files, for reference"
cd "$work"
hyperfine --runs "$runs" --prepare 'rm -f results.txt' \
  "$native/hcabatch -j1 -q alignments/*" --export-csv hcabatch.csv >/dev/null
echo "hcabatch -j1: $(median_of hcabatch.csv 0) s"
