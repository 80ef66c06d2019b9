#!/usr/bin/env bash
# Reading is never the bottleneck: hcabatch on one Stockholm alignment of a
# query and PAIRS other sequences (300 columns, a tenth of them gaps), against
# the judge alone on the same pairs already in memory (hcapair_judge_memory,
# on the first 10,000 of them, written out by --write-pairs).
#
#   bench/formats.sh                     build (Release) and measure
#   PAIRS=100000 RUNS=5 bench/formats.sh the defaults
#
# Then the same for `--pairs all` on an alignment of ALL_ROWS sequences
# (every pair i<j: 499,500 pairs for the default 1,000), against the judge in
# memory on the first 10,000 of those pairs.
#
#   ALL_ROWS=1000 bench/formats.sh       the default; ALL_ROWS=0 skips it
#
# Prints the time per pair of hcabatch -j1 and -j2 (wall and processor time,
# medians of RUNS) and of the judge in memory, and their ratio; the goal is
# hcabatch -j1 at most 1.3 times the judge in memory.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${HCAPAIR_PROCESS_BUILD:-$root/build-process}
pairs=${PAIRS:-100000}
runs=${RUNS:-5}
all_rows=${ALL_ROWS:-1000}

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
# Times hcabatch -j1 and -j2 with the options given on FILE against the judge
# in memory on the pairs of SAMPLE, written out by --write-pairs: the same
# family's first rows (the generator's seed is fixed), so the same pairs.
# $1: what is measured, $2: FILE's pairs, $3: FILE, $4: SAMPLE; the rest:
# hcabatch's options.
measure() {
  local what=$1 count=$2 file=$3 sample=$4
  shift 4
  rm -rf sample && mkdir sample
  "$hcabatch" -q -j 1 "$@" --table sample.txt --write-pairs sample "$sample"
  local wall1 cpu1 wall2 cpu2 memory _ best
  read -r wall1 cpu1 < <(timed "$hcabatch" -q -j 1 "$@" --table table.txt "$file")
  read -r wall2 cpu2 < <(timed "$hcabatch" -q -j 2 "$@" --table table.txt "$file")
  read -r memory _ best < <("$build/bench/hcapair_judge_memory" "$runs" sample/*)
  awk -v what="$what" -v p="$count" -v w1="$wall1" -v c1="$cpu1" -v w2="$wall2" \
      -v c2="$cpu2" -v m="$memory" 'BEGIN {
    printf "%s: %d pairs\n", what, p
    printf "judge in memory:  %8.0f ns a pair (processor time, median)\n", m
    printf "hcabatch -j1:     %8.0f ns a pair wall, %8.0f ns processor\n", w1 / p * 1e9, c1 / p * 1e9
    printf "hcabatch -j2:     %8.0f ns a pair wall, %8.0f ns processor\n", w2 / p * 1e9, c2 / p * 1e9
    printf "hcabatch -j1 / judge in memory: %.2f wall (goal 1.3)\n", w1 / p * 1e9 / m
    printf "hcabatch -j2 / judge in memory: %.2f wall\n", w2 / p * 1e9 / m
  }'
}

make_family "$pairs" > family.sto
make_family 10000 > first.sto
measure "Stockholm, 300 columns, the query against every other row" "$pairs" \
  family.sto first.sto
if [ "$all_rows" -gt 1 ]; then
  make_family $((all_rows - 1)) > all.sto
  make_family 141 > first.sto  # 142 rows: 10,011 pairs
  echo
  measure "--pairs all on $all_rows rows of 300 columns" \
    $((all_rows * (all_rows - 1) / 2)) all.sto first.sto --pairs all
fi
