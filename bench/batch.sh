#!/usr/bin/env bash
# hcabatch against the per-process way, on the same generated typical
# alignments (300 columns): `hcabatch -j2` and
# `find ... -print0 | xargs -0 -n1 -P2 hcapair`, whole wall time, in one run
# of this script. Also the files per second of hcabatch -j1 and -j2, the time
# per file beside the cost of only opening and reading each file
# (bench/read_files.c, one thread), and hcabatch's peak resident size for 1,000 and for 100,000
# files read from a list.
#
#   bench/batch.sh                        build (Release) and measure
#   FILES=20000 RUNS=5 bench/batch.sh     the defaults
#
# Builds into build-process/ beside the sources (HCAPAIR_PROCESS_BUILD moves
# it), generates the alignments into a temporary directory and removes them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${HCAPAIR_PROCESS_BUILD:-$root/build-process}
files=${FILES:-20000}
runs=${RUNS:-5}
target_ratio=50

. "$root/bench/common.sh"
install_bench_tools batch.sh

build_bench_tree "$build" hcapair hcabatch hcapair_make_alignments \
  hcapair_read_files
hcapair=$build/hcapair
hcabatch=$build/hcabatch
make_alignments=$build/bench/hcapair_make_alignments
read_files=$build/bench/hcapair_read_files

enter_typical_alignments "$files" "$make_alignments"

echo "hcabatch against one hcapair process per file, $files typical" \
  "300-column alignments"
echo "machine: $(nproc) cores, load average" \
  "$(cut -d' ' -f1-3 /proc/loadavg) at start; $(hyperfine --version)"
echo "commit: $(git -C "$root" rev-parse --short HEAD 2>/dev/null ||
  echo unknown)"

# Each run starts without a table, as a fresh batch does. The per-process way
# runs once (it takes long); the others $runs times each, median taken.
hyperfine --style basic --prepare 'rm -f results.txt' --runs 1 \
  --export-csv per_process.csv \
  "find alignments -name '*.aln' -print0 | xargs -0 -n1 -P2 $hcapair >/dev/null" \
  >per_process.log 2>&1 || { cat per_process.log >&2; exit 1; }
sort results.txt >per_process.sorted
hyperfine -N --style basic --prepare 'rm -f results.txt' --warmup 1 \
  --runs "$runs" --export-csv batch.csv \
  "$hcabatch -q -j2 -0 --files-from list" \
  "$hcabatch -q -j1 -0 --files-from list" \
  >batch.log 2>&1 || { cat batch.log >&2; exit 1; }
hyperfine -N --style basic --warmup 1 --runs "$runs" --export-csv read.csv \
  "$read_files list" >read.log 2>&1 ||
  { cat read.log >&2; exit 1; }

# The tables agree: -j1 and -j2 byte for byte, the per-process one in
# another row order (its rows land as the runs end).
rm -f results.txt
"$hcabatch" -q -j2 -0 --files-from list && mv results.txt j2.txt
"$hcabatch" -q -j1 -0 --files-from list && mv results.txt j1.txt
cmp j1.txt j2.txt || { echo "batch.sh: -j1 and -j2 tables differ" >&2; exit 1; }
sort j2.txt | cmp - per_process.sorted ||
  { echo "batch.sh: hcabatch and hcapair rows differ" >&2; exit 1; }

per_process=$(median_of per_process.csv 0)
j2=$(median_of batch.csv 0)
j1=$(median_of batch.csv 1)
read_all=$(median_of read.csv 0)

# Peak resident size of hcabatch -j2 over a list of `count` files.
peak_rss() {
  local count=$1
  if [ "$count" -gt "$files" ]; then
    mkdir -p more
    "$make_alignments" typicals "$count" 300 more
    find more -name '*.aln' -print0 >list_$count
  else
    head -z -n "$count" list >list_$count
  fi
  rm -f results.txt
  /usr/bin/time -f %M "$hcabatch" -q -j2 -0 --files-from list_$count 2>&1 |
    tail -n 1
}
rss_1k=$(peak_rss 1000)
rss_100k=$(peak_rss 100000)

echo
awk -v n="$files" -v pp="$per_process" -v j2="$j2" -v j1="$j1" \
  -v rd="$read_all" -v r1="$rss_1k" -v r100="$rss_100k" \
  -v goal="$target_ratio" 'BEGIN {
    printf "%-44s %10.3f s\n", "xargs -0 -n1 -P2 hcapair (one run)", pp
    printf "%-44s %10.3f s  %8.0f files/s\n", "hcabatch -j2 (median)", j2, n / j2
    printf "%-44s %10.3f s  %8.0f files/s\n", "hcabatch -j1 (median)", j1, n / j1
    printf "%-44s %10.3f s\n", "open and read every file (read_files)", rd
    printf "\n"
    printf "per-process / hcabatch -j2: %.0f x  (goal: at least %d x) %s\n",
           pp / j2, goal, (pp / j2 >= goal ? "met" : "MISSED")
    printf "per file: hcabatch -j1 %.1f us, -j2 %.1f us (wall), open and read %.1f us, one hcapair process %.1f us (wall, -P2)\n",
           j1 / n * 1e6, j2 / n * 1e6, rd / n * 1e6, pp / n * 1e6
    printf "peak resident size of hcabatch -j2: %d KiB for 1000 files, %d KiB for 100000\n",
           r1, r100
  }'
