#!/bin/sh
# Makes this folder's .hhr files with Debian's hhsuite package (3.3.0).
set -e
here=$(cd "$(dirname "$0")" && pwd)
tutorial=/usr/share/doc/hmmer/examples/tutorial
work=$(mktemp -d)
cd "$work"
pick() { awk -v id="$1" '/^>/ { p = ($1 == ">" id) } p' "$tutorial/globins45.fa"; }
# Myoglobin against a beta globin, with the best two alignments (-alt 2):
# two hits of one template, gaps in the template's row, a query with a
# description and a template without one.
pick MYG_HORSE | sed '1s/.*/>MYG_HORSE Myoglobin (Equus caballus)/' > myg.fa
pick HBB_RABIT > hbb.fa
hhalign -i myg.fa -t hbb.fa -o hhalign_alt2.hhr -alt 2 > /dev/null 2>&1
cp hhalign_alt2.hhr "$here"
rm -r "$work"

# A cut of HH-suite's own example (hhblits): its header, and hits 12, 32
# and 35 with their lines of the hit list.
example=/usr/share/doc/hhsuite/examples/query.hhr
awk '
  NR <= 9 { print; next }
  /^ *(12|32|35) UP20/ { print; next }
  /^No / { keep = ($2 == 12 || $2 == 32 || $2 == 35) }
  /^$/ && !listed { listed = 1; print; next }
  keep { print }
' "$example" > "$here/hhblits_example_cut.hhr"
