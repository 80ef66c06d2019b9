#!/usr/bin/env bash
# Each reader alone, in megabytes (10^6 bytes) of its format a second on one
# thread: hcapair_read_pairs (every pair read and projected, nothing judged,
# from bytes in memory; processor time of the reading thread) over a file of
# each format some MEGABYTES large, made by bench/make_formats.py. The goal
# is 500 MB/s for every reader.
#
#   bench/readers.sh                      build (Release) and measure
#   MEGABYTES=200 RUNS=5 bench/readers.sh the defaults
#   FORMATS="fasta clustal" bench/readers.sh   only these
#   KEEP=DIR bench/readers.sh             make the files in DIR and keep them
#                                         (made again only when missing)
#
# Prints, per format, the median and the best of RUNS rounds, the pairs a
# round reads and the load average before and after.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${HCAPAIR_READERS_BUILD:-$root/build-readers-bench}
megabytes=${MEGABYTES:-200}
runs=${RUNS:-5}
formats=${FORMATS:-"own pir fasta a3m clustal stockholm emboss hhr blast blast-tab hmmer msf phylip blast-xml"}

. "$root/bench/common.sh"
build_bench_tree "$build" hcapair_read_pairs
if [ -n "${KEEP:-}" ]; then
  files=$KEEP
else
  files=$(mktemp -d)
  trap 'rm -rf "$files"' EXIT
fi
[ -e "$files/own.aln" ] ||
  python3 "$root/bench/make_formats.py" "$root/tests/formats/data" \
    "$megabytes" "$files"

file_of() {
  case $1 in
    own) echo own.aln ;; pir) echo pir.pir ;; fasta) echo fasta.fa ;;
    a3m) echo a3m.a3m ;; clustal) echo clustal.aln ;;
    stockholm) echo stockholm.sto ;; emboss) echo emboss.txt ;;
    hhr) echo hhr.hhr ;; blast) echo blast.txt ;;
    blast-tab) echo blast-tab.tab ;; hmmer) echo hmmer.out ;;
    msf) echo msf.msf ;; phylip) echo phylip.phy ;;
    blast-xml) echo blast-xml.xml ;;
  esac
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %8s %10s %10s %10s\n' format MB "MB/s med" "MB/s best" pairs
for format in $formats; do
  file=$files/$(file_of "$format")
  repeat=1
  # One pair of a few hundred bytes: read over and over, as many files are.
  [ "$format" = own ] && repeat=200000
  read -r median best pairs _ < <("$build/bench/hcapair_read_pairs" \
    --rounds "$runs" --repeat "$repeat" "$file")
  size=$(stat -c %s "$file")
  printf '%-10s %8.0f %10s %10s %10s\n' "$format" \
    "$(echo "$size * $repeat / 1000000" | bc -l)" "$median" "$best" "$pairs"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
