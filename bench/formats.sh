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
# Then the same for a long HH-suite result (bench/make_hhr.py: HHR_HITS hits
# of 300 columns, in blocks of 80 with their consensus, match and confidence
# lines), against the judge in memory on its first 10,000 hits.
#
#   HHR_HITS=100000 bench/formats.sh     the default; HHR_HITS=0 skips it
#
# Each reader alone, in MB/s on large files of every format: bench/readers.sh.
#
# Prints the time per pair of hcabatch -j1, -j2 and -j4 (wall and processor
# time) and of the judge in memory, medians of RUNS rounds, and the median of
# the rounds' ratios; the goal is hcabatch -j1 at most 1.3 times the judge in
# memory.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${HCAPAIR_PROCESS_BUILD:-$root/build-process}
pairs=${PAIRS:-100000}
runs=${RUNS:-5}
all_rows=${ALL_ROWS:-1000}
hhr_hits=${HHR_HITS:-100000}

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
  local times runs=${RUNS:-$runs}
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
  # Round by round, the judge in memory and then each hcabatch run: this
  # machine's host has slow and fast spells of seconds, and a ratio taken
  # within one round compares like with like.
  local round
  for round in $(seq "$runs"); do
    read -r memory _ < <("$build/bench/hcapair_judge_memory" 1 sample/*)
    read -r wall1 cpu1 < <(RUNS=1 timed "$hcabatch" -q -j 1 "$@" --table table.txt "$file")
    read -r wall2 cpu2 < <(RUNS=1 timed "$hcabatch" -q -j 2 "$@" --table table.txt "$file")
    read -r wall4 cpu4 < <(RUNS=1 timed "$hcabatch" -q -j 4 "$@" --table table.txt "$file")
    echo "$memory $wall1 $cpu1 $wall2 $cpu2 $wall4 $cpu4"
  done >rounds.txt
  awk -v what="$what" -v p="$count" '
    function median(values, n,   i, j, t) {
      for (i = 2; i <= n; ++i)
        for (j = i; j > 1 && values[j - 1] > values[j]; --j) {
          t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
        }
      return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
    }
    {
      n++
      m[n] = $1; w1[n] = $2 / p * 1e9; c1[n] = $3 / p * 1e9
      w2[n] = $4 / p * 1e9; c2[n] = $5 / p * 1e9
      w4[n] = $6 / p * 1e9; c4[n] = $7 / p * 1e9
      r1[n] = w1[n] / $1; r2[n] = w2[n] / $1; r4[n] = w4[n] / $1
    }
    END {
      printf "%s: %d pairs, %d rounds (medians)\n", what, p, n
      printf "judge in memory:  %8.0f ns a pair (processor time)\n", median(m, n)
      printf "hcabatch -j1:     %8.0f ns a pair wall, %8.0f ns processor\n", median(w1, n), median(c1, n)
      printf "hcabatch -j2:     %8.0f ns a pair wall, %8.0f ns processor\n", median(w2, n), median(c2, n)
      printf "hcabatch -j4:     %8.0f ns a pair wall, %8.0f ns processor\n", median(w4, n), median(c4, n)
      printf "hcabatch -j1 / judge in memory: %.2f wall, the median of the rounds (goal 1.3)\n", median(r1, n)
      printf "hcabatch -j2 / judge in memory: %.2f wall, the median of the rounds\n", median(r2, n)
      printf "hcabatch -j4 / judge in memory: %.2f wall, the median of the rounds\n", median(r4, n)
    }' rounds.txt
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
if [ "$hhr_hits" -gt 0 ]; then
  python3 "$root/bench/make_hhr.py" "$hhr_hits" 300 7 > hits.hhr
  python3 "$root/bench/make_hhr.py" 10000 300 7 > first.hhr
  echo
  measure "an .hhr of $hhr_hits hits of 300 columns" "$hhr_hits" hits.hhr \
    first.hhr
fi
