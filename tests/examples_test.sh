#!/usr/bin/env bash
# The shipped examples, run as a user would: the table they produce must equal
# examples/expected-results.txt byte for byte, and the batch and sort commands
# that README.md shows must work on it as described. The commands are taken
# from README.md itself, so the test follows the text a user copies.
#
# A Windows build (hcapair.exe) runs under the program named by
# HCAPAIR_TEST_EMULATOR (wine), and writes its table and trace with CR LF line
# ends: the expected bytes are the same ones with each LF written as CR LF.
#
# usage: examples_test.sh HCAPAIR_BINARY SOURCE_DIR
set -euo pipefail

hcapair=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
examples=$source_dir/examples
readme=$source_dir/README.md
expected=$examples/expected-results.txt
names=(close-pair.aln distant-pair.aln gapped-pair.aln)

. "$(dirname "$0")/test_lib.sh"
make_work_dir

line_end=
if [[ $hcapair == *.exe ]]; then
  # Started through a script named hcapair, so that the README's commands
  # find it on PATH as they find the native tool.
  mkdir "$work/bin"
  printf '#!/bin/bash\nexec %q %q "$@"\n' "${HCAPAIR_TEST_EMULATOR:?for $hcapair}" \
    "$hcapair" >"$work/bin/hcapair"
  chmod +x "$work/bin/hcapair"
  hcapair=$work/bin/hcapair
  line_end=$'\r'
  sed 's/$/\r/' "$expected" >"$work/expected-results.txt"
  expected=$work/expected-results.txt
fi

# The first line of README.md that starts with $1, as a user would copy it.
readme_command() {
  local line
  line=$(PREFIX=$1 awk 'index($0, ENVIRON["PREFIX"]) == 1 { print; exit }' "$readme")
  [ -n "$line" ] || fail "README.md shows no command starting with: $1"
  printf '%s' "$line"
}

# Header of the expected table, then its rows with $1 before each path.
expected_with_prefix() {
  head -n 1 "$expected"
  tail -n +2 "$expected" | sed "s|^|$1|"
}

# The table's header row, then its rows in byte order: for batches whose rows
# land in the order the runs end.
header_then_sorted_rows() {
  head -n 1 "$1"
  tail -n +2 "$1" | LC_ALL=C sort
}

# --- One run per example, in order, by relative name --------------------------
mkdir "$work/single"
for name in "${names[@]}"; do cp "$examples/$name" "$work/single/"; done
(
  cd "$work/single"
  for name in "${names[@]}"; do
    "$hcapair" "$name" >>trace.log 2>errors.log
    [ ! -s errors.log ] || fail "$name wrote to standard error: $(cat errors.log)"
  done
)
cmp "$work/single/results.txt" "$expected" ||
  fail "results.txt of the examples differs from examples/expected-results.txt"

# --- The README's first command ends in the row's name and verdict -------------
first=$(readme_command 'cmake -S . -B build && cmake --build build -j2 && build/hcapair ')
mkdir -p "$work/first/examples"
cp "$examples/close-pair.aln" "$work/first/examples/"
shown=$(cd "$work/first" &&
  PATH="$(dirname "$hcapair"):$PATH" bash -c "${first#*&& build/}" | tail -n 1)
[ "$shown" = $'examples/close-pair.aln \t 117.75 \t Above threshold: 26.88 '"$line_end" ] ||
  fail "the README's first command ended in: $shown"

# --- The documented sort, on that table and on one with negative values -------
sort_command=$(readme_command 'tail -n +2 results.txt | ')
sorted=$(cd "$work/single" && bash -c "$sort_command")
# Highest significance first: close (117.75), gapped (85.72), distant (6.98).
want=$(sed -n '2p' "$expected"; sed -n '4p' "$expected"; sed -n '3p' "$expected")
[ "$sorted" = "$want" ] || fail "sorting the examples table gave:
$sorted"

# Rows whose significance is 5.42, -0.00 and -10000.00 join the table: a sort
# that compared the cells as text, or stopped at the blanks, would misplace them.
cp -r "$work/single" "$work/mixed"
(
  cd "$work/mixed"
  printf '>a\nVVVVVAAAAA*\n>b\nLLLLLGGGGG*\n' >five.aln
  printf '>a\nVVVV*\n>b\nLLLL*\n' >equal.aln
  printf '>a\nAKPE*\n>b\nGRPD*\n' >none.aln
  for name in none.aln five.aln equal.aln; do "$hcapair" "$name" >/dev/null; done
)
sorted=$(cd "$work/mixed" && bash -c "$sort_command" | cut -f1,12)
want=$(printf '%s\n' \
  $'close-pair.aln \t 117.75 ' \
  $'gapped-pair.aln \t 85.72 ' \
  $'distant-pair.aln \t 6.98 ' \
  $'five.aln \t 5.42 ' \
  $'equal.aln \t -0.00 ' \
  $'none.aln \t -10000.00 ')
[ "$sorted" = "$want" ] || fail "sorting a table with negative values gave:
$sorted"

# --- The documented batch commands ----------------------------------------------
# Each runs in its own directory over alignments/, with hcapair on PATH.
run_batch() {  # directory, command
  mkdir -p "$1/alignments"
  for name in "${names[@]}"; do cp "$examples/$name" "$1/alignments/"; done
  (cd "$1" && PATH="$(dirname "$hcapair"):$PATH" bash -c "$2")
}

loop_command=$(readme_command 'for f in alignments/*.aln; do hcapair')
run_batch "$work/loop" "$loop_command"
cmp "$work/loop/results.txt" <(expected_with_prefix alignments/) ||
  fail "the documented shell loop gave another table"
grep -q "^query_3 region$line_end\$" "$work/loop/trace.log" ||
  fail "the documented shell loop kept no trace"

xargs_command=$(readme_command 'find alignments -name ')
run_batch "$work/xargs" "$xargs_command"
cmp <(header_then_sorted_rows "$work/xargs/results.txt") \
  <(expected_with_prefix alignments/) ||
  fail "the documented xargs command gave another table"

if parallel --version 2>/dev/null | grep -q 'GNU parallel'; then
  parallel_command=$(readme_command 'parallel hcapair ')
  run_batch "$work/parallel" "$parallel_command" 2>/dev/null
  cmp <(header_then_sorted_rows "$work/parallel/results.txt") \
    <(expected_with_prefix alignments/) ||
    fail "the documented GNU parallel command gave another table"
else
  echo "GNU parallel not installed: its command was not run"
fi

# --- The manual shows the same commands -----------------------------------------
if command -v groff >/dev/null; then
  manual=$(groff -man -Tascii -P-cbou "$source_dir/docs/hcapair.1" 2>/dev/null |
    sed 's/^ *//')
  for command in "$sort_command" "$loop_command" "$xargs_command"; do
    grep -qxF -e "$command" <<<"$manual" ||
      fail "docs/hcapair.1 does not show: $command"
  done
else
  echo "groff not installed: the manual's commands were not compared"
fi

echo "examples: table, sort and batch commands as documented"
