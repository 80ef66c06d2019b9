#!/usr/bin/env bash
# Whole-process cost of hcapair against bench/floor.c, the least that any
# one-process-per-file program pays (open the alignment, read it whole, append
# one line to results.txt). For each case prints the median wall time of
# both, the ratio hcapair / floor and the peak resident memory of both; the
# same floor linked statically is shown beside it as the stricter reference,
# and bench/raw.c, the same job in bare system calls (the physical limit of
# one process per file), beside that, with hcapair's CPU time against raw's.
#
# The programs run interleaved (bench/interleave.c): one run of each per
# round, in rotating order, so that the machine's drift falls on all alike;
# each ratio is the median over the rounds of that round's ratio.
#
#   bench/process.sh                          build (Release) and measure
#   RUNS=1000 BATCH_RUNS=20 bench/process.sh  more rounds per case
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

build_bench_tree "$build" hcapair hcapair_floor hcapair_make_alignments \
  hcapair_interleave
tool=$build/hcapair
floor=$build/bench/hcapair_floor
make_alignments=$build/bench/hcapair_make_alignments
interleave=$build/bench/hcapair_interleave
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

# Median, in ms, of command `index`'s wall times (field 3) or CPU times
# (field 4) in the runs of `name`.
median_ms() {
  awk -v c="$2" -v f="$3" '$2 == c { print $f / 1000 }' "$1.runs" | median
}

# Median over the rounds of command `i`'s time over command `j`'s in the
# same round, wall (field 3) or CPU (field 4).
paired_ratio() {
  awk -v i="$2" -v j="$3" -v f="$4" '
    $2 == i { a[$1] = $f }
    $2 == j { b[$1] = $f }
    END { for (r in a) if (b[r] > 0) print a[r] / b[r] }' "$1.runs" | median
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

# Runs the commands (each ended by --) interleaved for `rounds` rounds
# after `warmup` more; the runs go to `name`.runs.
time_commands() {
  local name=$1 warmup=$2 rounds=$3
  shift 3
  if ! "$interleave" "$rounds" "$warmup" "$@" >"$name.runs" 2>"$name.log"; then
    cat "$name.log" >&2
    exit 1
  fi
}

rows=()
missed=0

# The commands' places in every case's runs: hcapair, the floor, then the
# static floor and raw where there are, then the earlier build if given.
static_at=2
raw_at=3
before_at=$([ -n "$static_floor" ] && echo 4 || echo 2)

# One line of the table from the runs of `name` and the three peak sizes.
report() {
  local name=$1 rss_tool=$2 rss_floor=$3 rss_static=${4:-}
  local tool_ms floor_ms ratio static_ms=- static_ratio=- raw_ms=- raw_ratio=-
  local raw_cpu=- before_ms= before_ratio=-
  tool_ms=$(median_ms "$name" 0 3)
  floor_ms=$(median_ms "$name" 1 3)
  ratio=$(paired_ratio "$name" 0 1 3)
  if [ -n "$static_floor" ]; then
    static_ms=$(median_ms "$name" $static_at 3)
    static_ratio=$(paired_ratio "$name" 0 $static_at 3)
    raw_ms=$(median_ms "$name" $raw_at 3)
    raw_ratio=$(paired_ratio "$name" 0 $raw_at 3)
    raw_cpu=$(paired_ratio "$name" 0 $raw_at 4)
  fi
  if [ -n "$before" ]; then
    before_ms=$(median_ms "$name" $before_at 3)
    [ -n "$static_floor" ] &&
      before_ratio=$(paired_ratio "$name" $before_at $raw_at 3)
  fi
  local line
  line=$(awk -v n="$name" -v t="$tool_ms" -v f="$floor_ms" -v q="$ratio" \
    -v s="$static_ms" -v sq="$static_ratio" -v r="$raw_ms" -v rq="$raw_ratio" \
    -v rc="$raw_cpu" -v b="$before_ms" -v bq="$before_ratio" \
    -v rt="$rss_tool" -v rf="$rss_floor" -v rs="$rss_static" \
    -v limit="$target_ratio" -v extra="$target_extra_kib" '
    function ms(v) { return v == "-" ? "-" : sprintf("%.3f", v) }
    function x(v) { return v == "-" ? "-" : sprintf("%.2f", v) }
    BEGIN {
      met = q <= limit && rt - rf < extra
      before = b == "" ? "" : sprintf("  %9s %6s", ms(b), x(bq))
      printf "%-12s %9s %9s %6s %9s %6s %9s %6s %6s %8d %8d %8s  %-6s%s\n",
             n, ms(t), ms(f), x(q), ms(s), x(sq), ms(r), x(rq), x(rc),
             rt, rf, rs == "" ? "-" : rs, met ? "met" : "MISSED", before
    }')
  rows+=("$line")
  case $line in *MISSED) missed=1 ;; esac
}

single_case() {
  local name=$1 file=$2
  local commands=(-- "$tool" "$file" -- "$floor" "$file")
  [ -n "$static_floor" ] &&
    commands+=(-- "$static_floor" "$file" -- "$raw" "$file")
  [ -n "$before" ] && commands+=(-- "$before" "$file")
  time_commands "$name" 5 "$runs" "${commands[@]}"
  report "$name" "$(peak_rss "$tool" "$file")" \
    "$(peak_rss "$floor" "$file")" \
    "$([ -n "$static_floor" ] && peak_rss "$static_floor" "$file")"
}

# hcapair against the raw program alone (and the earlier build), the goal's
# measure: with the floors in the same rounds, the dynamic floor's hundreds
# of pages mapped and freed each run make the next process's fresh pages
# dearer, and hcapair touches a few more than raw.
raw_rows=()
raw_case() {
  local name=$1 file=$2
  local commands=(-- "$tool" "$file" -- "$raw" "$file")
  [ -n "$before" ] && commands+=(-- "$before" "$file")
  time_commands "alone_$name" 5 "$runs" "${commands[@]}"
  local line
  line=$(printf "%-12s %9.3f %9.3f %6.2f %6.2f" "$name" \
    "$(median_ms "alone_$name" 0 3)" "$(median_ms "alone_$name" 1 3)" \
    "$(paired_ratio "alone_$name" 0 1 3)" "$(paired_ratio "alone_$name" 0 1 4)")
  [ -n "$before" ] && line+=$(printf "  %9.3f %6.2f" \
    "$(median_ms "alone_$name" 2 3)" "$(paired_ratio "alone_$name" 2 1 3)")
  raw_rows+=("$line")
}

batch_case() {
  local name=batch_${batch_size}
  local each=(xargs -a batch.list -n1 -P2)
  local commands=(-- "${each[@]}" "$tool" -- "${each[@]}" "$floor")
  [ -n "$static_floor" ] &&
    commands+=(-- "${each[@]}" "$static_floor" -- "${each[@]}" "$raw")
  [ -n "$before" ] && commands+=(-- "${each[@]}" "$before")
  time_commands "$name" 0 "$batch_runs" "${commands[@]}"
  report "$name" "$(batch_peak_rss "$tool")" "$(batch_peak_rss "$floor")" \
    "$([ -n "$static_floor" ] && batch_peak_rss "$static_floor")"
}

echo "hcapair against the floor program, one process per alignment"
echo "machine: $(nproc) cores, load average" \
  "$(cut -d' ' -f1-3 /proc/loadavg) at start"
echo "commit: $(git -C "$root" rev-parse --short HEAD 2>/dev/null ||
  echo unknown); $runs interleaved rounds per case; $batch_runs for the" \
  "batch of $batch_size files (xargs -n1 -P2)"

# The batch keeps both cores busy for minutes, and a machine takes a while
# to settle after that: it runs last.
single_case typical_300 typical_300.aln
single_case worst_2799 worst_2799.aln
for n in 100 300 1000; do
  single_case "worst_$n" "worst_$n.aln"
done
if [ -n "$raw" ]; then
  for name in typical_300 worst_300 worst_2799; do
    raw_case "$name" "$name.aln"
  done
fi
batch_case

echo
echo "wall time: medians over the rounds, ms; ratio: median over the rounds" \
  "of hcapair's time over the other's in the same round; cpu: the same" \
  "ratio to raw in CPU time; memory: peak resident set, KiB"
printf "%-12s %9s %9s %6s %9s %6s %9s %6s %6s %8s %8s %8s  %-6s%s\n" case \
  hcapair floor ratio static ratio raw ratio cpu hcapair floor static \
  target "$([ -n "$before" ] && printf '  %9s %6s' before ratio)"
printf "%s\n" "${rows[@]}"
echo
[ -n "$before" ] &&
  echo "before: $before, its wall time and its ratio to raw in the same rounds"
echo "target: hcapair / floor <= $target_ratio, and hcapair's peak memory" \
  "less than $target_extra_kib KiB above the floor's"
if [ "$missed" -ne 0 ]; then
  echo "some case missed its target"
fi
if [ ${#raw_rows[@]} -gt 0 ]; then
  echo
  echo "hcapair against the raw program alone, interleaved the same way:"
  printf "%-12s %9s %9s %6s %6s%s\n" case hcapair raw ratio cpu \
    "$([ -n "$before" ] && printf '  %9s %6s' before ratio)"
  printf "%s\n" "${raw_rows[@]}"
fi
