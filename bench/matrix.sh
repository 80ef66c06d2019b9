#!/usr/bin/env bash
# Cost of `hcaplot matrix` against `hcabatch --pairs all` on the same family:
# a generated alignment of N sequences (1,000 by default: 499,500 pairs),
# judged by both with the same -j, each run several times; prints the best
# wall time of each, their ratio, and the picture's size.
#
#   bench/matrix.sh                 build (Release) and measure
#   N=500 JOBS=1 bench/matrix.sh    another size, another thread count
#   FAMILY=my.sto bench/matrix.sh   the first N sequences of a Stockholm file
#
# Builds into build-matrix-bench/ beside the sources (HCAPAIR_MATRIX_BUILD
# moves it); the inputs and outputs go to a temporary directory, then removed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${HCAPAIR_MATRIX_BUILD:-$root/build-matrix-bench}
n=${N:-1000}
jobs=${JOBS:-0}
runs=${RUNS:-3}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DHCAPAIR_TESTS=OFF \
  -DHCAPAIR_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target hcabatch hcaplot >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
family=$work/family.sto
if [ -n "${FAMILY:-}" ]; then
  awk -v n="$n" 'NR == 1 { print; next } /^\/\// { exit }
    /^#/ || NF == 0 { next } { if (++rows <= n) print }
    END { print "//" }' "$FAMILY" >"$family"
else
  # Related sequences of 300 columns, a tenth of them gaps.
  python3 "$root/bench/make_family.py" "$n" 300 0.5 11 seq >"$family"
fi

best_of() {  # command...: the best wall time in milliseconds of $runs runs
  local best= start end ms
  for ((i = 0; i < runs; ++i)); do
    rm -f "$work/t.txt"
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    ms=$(((end - start) / 1000000))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

batch=$(best_of "$build/hcabatch" -q --pairs all -j "$jobs" --table "$work/t.txt" "$family")
file=$(best_of "$build/hcaplot" matrix -j "$jobs" "$family" -o "$work/m.svg")
cluster=$(best_of "$build/hcaplot" matrix --order cluster -j "$jobs" "$family" -o "$work/c.svg")
pairs=$((n * (n - 1) / 2))
echo "sequences:              $n ($pairs pairs), -j $jobs"
echo "hcabatch --pairs all:   $batch ms (best of $runs)"
echo "hcaplot matrix:         $file ms ($(awk -v a="$file" -v b="$batch" 'BEGIN { printf "%.2f", a / b }') x hcabatch)"
echo "  --order cluster:      $cluster ms ($(awk -v a="$cluster" -v b="$batch" 'BEGIN { printf "%.2f", a / b }') x hcabatch)"
echo "SVG:                    $(wc -c <"$work/m.svg") bytes, $(wc -c <"$work/c.svg") with the tree"
