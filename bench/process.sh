#!/usr/bin/env bash
# Whole-process cost of hcapair against bench/floor.c, the least that any
# one-process-per-file program pays (open the alignment, read it whole, append
# one line to results.txt). For each case prints the median wall time of
# both, the ratio hcapair / floor and the peak resident memory of both; the
# same floor linked statically is shown beside it as the stricter reference,
# and bench/raw.c, the same job in bare system calls (the physical limit of
# one process per file), beside that.
#
#   bench/process.sh                          build (Release) and measure
#   RUNS=1000 BATCH_RUNS=20 bench/process.sh  more runs per case
#   BEFORE=old/hcapair bench/process.sh       also time an earlier build,
#                                             in the same rounds
#
# Builds into build-process/ beside the sources (HCAPAIR_PROCESS_BUILD moves
# it); the alignments are generated into a temporary directory and removed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${HCAPAIR_PROCESS_BUILD:-$root/build-process}
runs=${RUNS:-300}
batch_runs=${BATCH_RUNS:-10}
before=${BEFORE:-}
batch_size=2000
target_ratio=1.2
target_extra_kib=4096

. "$root/bench/common.sh"
install_bench_tools process.sh

build_bench_tree "$build" hcapair hcapair_floor hcapair_make_alignments
tool=$build/hcapair
floor=$build/bench/hcapair_floor
make_alignments=$build/bench/hcapair_make_alignments
# Without a static C library there is no static floor and no raw program;
# their columns stay empty.
static_floor=
raw=
if cmake --build "$build" --target hcapair_floor_static hcapair_raw \
  >/dev/null 2>&1; then
  static_floor=$build/bench/hcapair_floor_static
  raw=$build/bench/hcapair_raw
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$make_alignments" typical 300 1 typical_300.aln
for n in 100 300 1000 2799; do
  "$make_alignments" worst "$n" "worst_$n.aln"
done
mkdir batch
"$make_alignments" batch "$batch_size" batch
find batch -name '*.aln' | sort >batch.list

# Median of the numbers on standard input, one a line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# Median over the rounds of `name` of command `index`'s median.
round_median() {
  local csv
  for csv in "$1".round*.csv; do median_of "$csv" "$2"; done | median
}

# Median peak resident set size, in KiB, of 21 runs of a command.
peak_rss() {
  for _ in $(seq 21); do
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
  done | median
}

# Largest peak resident set size, in KiB, of any one process in the batch.
batch_peak_rss() {
  rm -f rss.txt
  xargs -a batch.list -n1 -P2 /usr/bin/time -a -o rss.txt -f %M "$1" \
    >/dev/null
  sort -n rss.txt | tail -n 1
}

# hyperfine over hcapair, the floor and (when there is one) the static
# floor, in `rounds` rounds of `count` runs each: the machine's load drifts,
# and rounds spread the drift over all commands alike. Warnings about noise
# go to a log shown only on failure.
time_commands() {
  local name=$1 warmup=$2 rounds=$3 count=$4
  shift 4
  local round
  for round in $(seq "$rounds"); do
    if ! hyperfine -N --warmup "$warmup" --runs "$count" \
      --export-csv "$name.round$round.csv" "$@" >"$name.log" 2>&1; then
      cat "$name.log" >&2
      exit 1
    fi
  done
}

rows=()
missed=0

# One line of the table from the rounds of `name` and the three peak sizes.
report() {
  local name=$1 rss_tool=$2 rss_floor=$3 rss_static=${4:-}
  local tool_s floor_s static_s= raw_s= before_s=
  tool_s=$(round_median "$name" 0)
  floor_s=$(round_median "$name" 1)
  if [ -n "$static_floor" ]; then
    static_s=$(round_median "$name" 2)
    raw_s=$(round_median "$name" 3)
  fi
  # The earlier build, when given, is the last command of every case.
  [ -n "$before" ] && before_s=$(round_median "$name" $([ -n "$static_floor" ] && echo 4 || echo 2))
  local line
  line=$(awk -v n="$name" -v t="$tool_s" -v f="$floor_s" -v s="$static_s" \
    -v r="$raw_s" -v b="$before_s" \
    -v rt="$rss_tool" -v rf="$rss_floor" -v rs="$rss_static" \
    -v limit="$target_ratio" -v extra="$target_extra_kib" 'BEGIN {
      ratio = t / f
      met = ratio <= limit && rt - rf < extra
      static_ms = s == "" ? "-" : sprintf("%.3f", s * 1000)
      static_ratio = s == "" ? "-" : sprintf("%.2f", t / s)
      raw_ms = r == "" ? "-" : sprintf("%.3f", r * 1000)
      raw_ratio = r == "" ? "-" : sprintf("%.2f", t / r)
      before = b == "" ? "" : sprintf("  %9.3f %6s", b * 1000,
                                      r == "" ? "-" : sprintf("%.2f", b / r))
      printf "%-17s %9.3f %9.3f %6.2f %9s %6s %9s %6s %8d %8d %8s  %-6s%s\n",
             n, t * 1000, f * 1000, ratio, static_ms, static_ratio, raw_ms,
             raw_ratio, rt, rf, rs == "" ? "-" : rs, met ? "met" : "MISSED",
             before
    }')
  rows+=("$line")
  case $line in *MISSED) missed=1 ;; esac
}

single_case() {
  local name=$1 file=$2
  local commands=("$tool $file" "$floor $file")
  [ -n "$static_floor" ] && commands+=("$static_floor $file" "$raw $file")
  [ -n "$before" ] && commands+=("$before $file")
  time_commands "$name" 5 10 $(((runs + 9) / 10)) "${commands[@]}"
  report "$name" "$(peak_rss "$tool" "$file")" \
    "$(peak_rss "$floor" "$file")" \
    "$([ -n "$static_floor" ] && peak_rss "$static_floor" "$file")"
}

batch_case() {
  local name=batch_${batch_size}
  local commands=("xargs -a batch.list -n1 -P2 $tool"
    "xargs -a batch.list -n1 -P2 $floor")
  [ -n "$static_floor" ] &&
    commands+=("xargs -a batch.list -n1 -P2 $static_floor"
      "xargs -a batch.list -n1 -P2 $raw")
  [ -n "$before" ] && commands+=("xargs -a batch.list -n1 -P2 $before")
  time_commands "$name" 0 "$batch_runs" 1 "${commands[@]}"
  report "$name" "$(batch_peak_rss "$tool")" "$(batch_peak_rss "$floor")" \
    "$([ -n "$static_floor" ] && batch_peak_rss "$static_floor")"
}

# CPU time (perf stat's task-clock, ms) of hcapair, the raw program and the
# earlier build, in `cpu_rounds` rounds of 10 runs each, one after another in
# each round: on a shared machine the time a process spends waiting for a
# core moves wall times far more than its own work does. Prints the medians
# over the rounds and the median of the rounds' ratios to raw.
cpu_rounds=${CPU_ROUNDS:-20}
cpu_rows=()
cpu_case() {
  local name=$1 file=$2 round command
  local commands=("$tool" "$raw")
  [ -n "$before" ] && commands+=("$before")
  rm -f "$name".cpu
  for round in $(seq "$cpu_rounds"); do
    for command in "${commands[@]}"; do
      perf stat -x, -e task-clock -r 10 -o perf.txt "$command" "$file" \
        >/dev/null
      awk -F, -v r="$round" -v c="$command" '$3 ~ /^task-clock/ {
        print r, c, $1 }' perf.txt >>"$name".cpu
    done
  done
  cpu_rows+=("$(awk -v n="$name" -v tool="$tool" -v raw="$raw" \
    -v before="$before" '
    function median(a, k,   i, j, t) {  # sorts a[1..k] and takes the middle
      for (i = 2; i <= k; ++i)
        for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return a[int((k + 1) / 2)]
    }
    { ms[$2, $1] = $3; rounds[$1] = 1 }
    END {
      for (r in rounds) {
        ++k
        t[k] = ms[tool, r]; w[k] = ms[raw, r]; tr[k] = ms[tool, r] / ms[raw, r]
        if (before != "") { b[k] = ms[before, r]; br[k] = ms[before, r] / ms[raw, r] }
      }
      line = sprintf("%-17s %9.3f %9.3f %6.2f", n, median(t, k), median(w, k),
                     median(tr, k))
      if (before != "")
        line = line sprintf(" %9.3f %6.2f", median(b, k), median(br, k))
      print line
    }' "$name".cpu)")
}

echo "hcapair against the floor program, one process per alignment"
echo "machine: $(nproc) cores, load average" \
  "$(cut -d' ' -f1-3 /proc/loadavg) at start; $(hyperfine --version)"
echo "commit: $(git -C "$root" rev-parse --short HEAD 2>/dev/null ||
  echo unknown); $runs runs per case in 10 rounds; $batch_runs rounds of" \
  "one run for the batch of $batch_size files (xargs -n1 -P2)"

single_case typical_300 typical_300.aln
single_case worst_2799 worst_2799.aln
batch_case
for n in 100 300 1000; do
  single_case "worst_$n" "worst_$n.aln"
done

if [ -n "$raw" ] && command -v perf >/dev/null &&
  perf stat -e task-clock -o /dev/null true 2>/dev/null; then
  for name in typical_300 worst_300 worst_2799; do
    cpu_case "$name" "$name.aln"
  done
fi

echo
echo "wall time: median over the rounds of each round's median, ms;" \
  "memory: peak resident set, KiB"
printf "%-17s %9s %9s %6s %9s %6s %9s %6s %8s %8s %8s  %-6s%s\n" case \
  hcapair floor ratio static "ratio" raw "ratio" "hcapair" "floor" "static" \
  target "$([ -n "$before" ] && printf '  %9s %6s' before ratio)"
printf "%s\n" "${rows[@]}"
echo
[ -n "$before" ] && echo "before: $before, its wall time and its ratio to raw"
echo "target: hcapair / floor <= $target_ratio, and hcapair's peak memory" \
  "less than $target_extra_kib KiB above the floor's"
if [ "$missed" -ne 0 ]; then
  echo "some case missed its target"
fi
if [ ${#cpu_rows[@]} -gt 0 ]; then
  echo
  echo "CPU time per process (perf stat task-clock), ms: medians of" \
    "$cpu_rounds paired rounds of 10 runs; ratios are medians of the rounds' ratios"
  printf "%-17s %9s %9s %6s%s\n" case hcapair raw ratio \
    "$([ -n "$before" ] && printf ' %9s %6s' before ratio)"
  printf "%s\n" "${cpu_rows[@]}"
fi
