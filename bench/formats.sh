#!/usr/bin/env bash
# Reading is never the bottleneck: hcabatch on one Stockholm alignment of a
# query and PAIRS other sequences (300 columns, a tenth of them gaps), against
# the judge alone on the same pairs already in memory (hcapair_judge_memory,
# on the first 10,000 of them, written out by --write-pairs).
#
#   bench/formats.sh                     build (Release) and measure
#   PAIRS=100000 RUNS=5 bench/formats.sh the defaults
#
# Prints the time per pair of hcabatch -j1 and -j2 (wall and processor time,
# medians of RUNS) and of the judge in memory, and their ratio; the goal is
# hcabatch -j1 at most 1.3 times the judge in memory.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${HCAPAIR_PROCESS_BUILD:-$root/build-process}
pairs=${PAIRS:-100000}
runs=${RUNS:-5}

. "$root/bench/common.sh"
install_bench_tools formats.sh
build_bench_tree "$build" hcabatch hcapair_judge_memory
hcabatch=$build/hcabatch
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# A family: a query and its relatives, each a mutated copy with gaps.
make_family() {
  awk -v rows="$1" -v seed=7 'BEGIN {
    srand(seed); aa = "ACDEFGHIKLMNPQRSTVWY"; n = 300
    for (i = 1; i <= n; ++i) q[i] = substr(aa, int(rand() * 20) + 1, 1)
    print "# STOCKHOLM 1.0"
    for (r = 0; r <= rows; ++r) {
      line = ""
      for (i = 1; i <= n; ++i) {
        c = q[i]; x = rand()
        if (r > 0 && x < 0.10) c = "-"
        else if (r > 0 && x < 0.45) c = substr(aa, int(rand() * 20) + 1, 1)
        line = line c
      }
      printf "seq%d/1-%d %s\n", r, n, line
    }
    print "//"
  }'
}
make_family "$pairs" > family.sto
make_family 10000 > sample.sto
mkdir sample
"$hcabatch" -q -j 1 --table sample.txt --write-pairs sample sample.sto

# Median wall and processor seconds of `runs` runs of the command.
timed() {
  local times
  times=$(for _ in $(seq "$runs"); do
    rm -f table.txt
    /usr/bin/time -f '%e %U %S' "$@" 2>&1 >/dev/null | tail -n 1
  done)
  local middle=$(((runs + 1) / 2))
  echo "$(awk '{ print $1 }' <<<"$times" | sort -g | sed -n "${middle}p")" \
       "$(awk '{ print $2 + $3 }' <<<"$times" | sort -g | sed -n "${middle}p")"
}
read -r wall1 cpu1 < <(timed "$hcabatch" -q -j 1 --table table.txt family.sto)
read -r wall2 cpu2 < <(timed "$hcabatch" -q -j 2 --table table.txt family.sto)
read -r memory _ best < <("$build/bench/hcapair_judge_memory" "$runs" sample/*.aln)

awk -v p="$pairs" -v w1="$wall1" -v c1="$cpu1" -v w2="$wall2" -v c2="$cpu2" \
    -v m="$memory" 'BEGIN {
  printf "pairs: %d (Stockholm, 300 columns)\n", p
  printf "judge in memory:  %8.0f ns a pair (processor time, median)\n", m
  printf "hcabatch -j1:     %8.0f ns a pair wall, %8.0f ns processor\n", w1 / p * 1e9, c1 / p * 1e9
  printf "hcabatch -j2:     %8.0f ns a pair wall, %8.0f ns processor\n", w2 / p * 1e9, c2 / p * 1e9
  printf "hcabatch -j1 / judge in memory: %.2f wall (goal 1.3)\n", w1 / p * 1e9 / m
  printf "hcabatch -j2 / judge in memory: %.2f wall\n", w2 / p * 1e9 / m
}'
