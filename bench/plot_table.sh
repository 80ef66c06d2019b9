#!/usr/bin/env bash
# Cost of `hcaplot table` on a large results table: judges a batch of
# generated alignments once, repeats their rows under distinct file names up
# to ROWS rows (100,000 by default), then draws the table several times and
# prints the best wall time, the peak resident memory, the SVG's size and its
# bytes per point.
#
#   bench/plot_table.sh            build (Release) and measure
#   ROWS=20000 bench/plot_table.sh a smaller table
#
# Builds into build-plot-bench/ beside the sources (HCAPAIR_PLOT_BUILD moves
# it); the table and the pictures go to a temporary directory, then removed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${HCAPAIR_PLOT_BUILD:-$root/build-plot-bench}
rows=${ROWS:-100000}
runs=${RUNS:-5}
batch=1000

. "$root/bench/common.sh"
build_bench_tree "$build" hcapair hcaplot hcapair_make_alignments

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/alignments"
"$build/bench/hcapair_make_alignments" batch "$batch" "$work/alignments"
(cd "$work" && for f in alignments/pair_*.aln; do "$build/hcapair" "$f"; done >/dev/null)
# Rows under names as long as a batch's: alignments/pair_000001.aln ...
awk -v rows="$rows" -F'\t' 'NR == 1 { print; next } { line[n++] = $0 }
  END {
    for (i = 0; i < rows; ++i) {
      row = line[i % n]
      sub(/^[^\t]*\t/, "", row)
      printf "alignments/pair_%06d.aln \t%s\n", i + 1, row
    }
  }' "$work/results.txt" >"$work/big.txt"

best=
for ((i = 0; i < runs; ++i)); do
  start=$(date +%s%N)
  "$build/hcaplot" table "$work/big.txt" -o "$work/big.svg"
  end=$(date +%s%N)
  ms=$(((end - start) / 1000000))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
memory=
if [ -x /usr/bin/time ]; then
  memory=$(/usr/bin/time -f %M "$build/hcaplot" table "$work/big.txt" \
    -o "$work/big.svg" 2>&1 >/dev/null | tail -n 1)
fi
table_bytes=$(wc -c <"$work/big.txt")
svg_bytes=$(wc -c <"$work/big.svg")
points=$(grep -c '<circle cx=' "$work/big.svg")
echo "rows:            $rows ($table_bytes bytes of table)"
echo "draw time:       $best ms (best of $runs)"
[ -z "$memory" ] || echo "peak memory:     $memory KiB"
echo "SVG:             $svg_bytes bytes, $points points"
echo "bytes per point: $(awk -v s="$svg_bytes" -v p="$points" 'BEGIN { printf "%.1f", s / p }')"
