#!/usr/bin/env bash
# Cost of `hcaplot matrix` against `hcabatch --pairs all -j1` on the same
# family: a generated alignment of N sequences (2,000 by default: 1,999,000
# pairs), each command run several times; prints the median wall time of
# each, their ratio, the picture's size and the load average before and
# after, since the figures mean little on a busy machine.
#
#   bench/matrix.sh                 build (Release) and measure
#   N=1000 JOBS=4 bench/matrix.sh   another size; hcaplot also on 4 threads
#   RUNS=7 bench/matrix.sh          more runs a command (default 5)
#   FAMILY=my.sto bench/matrix.sh   the first N sequences of a Stockholm file
#
# hcabatch runs on one thread, the reference; hcaplot on one and, when JOBS
# is given, on JOBS too. Builds into build-matrix-bench/ beside the sources
# (HCAPAIR_MATRIX_BUILD moves it); the inputs and outputs go to a temporary
# directory, then removed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${HCAPAIR_MATRIX_BUILD:-$root/build-matrix-bench}
n=${N:-2000}
jobs=${JOBS:-}
runs=${RUNS:-5}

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
  # Related sequences of 300 columns, each keeping 60 % of the root's.
  python3 "$root/bench/make_family.py" "$n" 300 0.6 11 seq >"$family"
fi

median_ms() {  # command...: the median wall time in milliseconds of $runs runs
  local start end times=()
  for ((i = 0; i < runs; ++i)); do
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 }
    END { print (NR % 2) ? t[(NR + 1) / 2] : int((t[NR / 2] + t[NR / 2 + 1]) / 2) }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

before=$(load)
batch=$(median_ms "$build/hcabatch" -q --pairs all -j1 --table "$work/t.txt" "$family")
rm -f "$work/t.txt"
file=$(median_ms "$build/hcaplot" matrix -j1 "$family" -o "$work/m.svg")
cluster=$(median_ms "$build/hcaplot" matrix --order cluster -j1 "$family" -o "$work/c.svg")
pairs=$((n * (n - 1) / 2))
echo "sequences:               $n ($pairs pairs), median of $runs runs"
echo "load average:            $before before, $(load) after"
echo "hcabatch --pairs all -j1: $batch ms"
echo "hcaplot matrix -j1:      $file ms ($(ratio "$file" "$batch") x hcabatch)"
echo "  --order cluster:       $cluster ms ($(ratio "$cluster" "$batch") x hcabatch)"
if [ -n "$jobs" ]; then
  threaded=$(median_ms "$build/hcaplot" matrix -j "$jobs" "$family" -o "$work/j.svg")
  cmp -s "$work/m.svg" "$work/j.svg" || echo "hcaplot matrix -j $jobs drew other bytes" >&2
  echo "hcaplot matrix -j $jobs:      $threaded ms ($(ratio "$threaded" "$batch") x hcabatch -j1)"
fi
echo "SVG:                     $(wc -c <"$work/m.svg") bytes, $(wc -c <"$work/c.svg") with the tree"
