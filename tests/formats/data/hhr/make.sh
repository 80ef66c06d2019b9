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

# Myoglobin against the beta globin again, each with secondary structure
# pseudo-sequences (>ss_dssp, >ss_pred, >ss_conf) drawn from the globin fold's
# eight helices A to H, so that hhalign shows the Q and T ss_dssp and ss_pred
# tracks (lower case where ss_conf is low). It is also the shipped example
# examples/globin-tracks.hhr.
work=$(mktemp -d)
cd "$work"
cat > myg.a3m <<'END'
>ss_dssp
CCCHHHHHHHHHHHHHHHTTHHHHHHHHHHHHHHHTGGGGGGTTCCCCCCCHHHHHHTHHHHHHHHHHHHHHHHHHHTTCCCHHHHHHHHHHHHHTTCCCHHHHHHHHHHHHHHHHHHTTCCCCHHHHHHHHHHHHHHHHHHHHHHHHTTCCC
>ss_pred
CCHHHHHHHHHHHHHHHHHCHHHHHHHHHHHHHHHHHHHHHHCCCCCCCCHHHHHHHHHHHHHHHHHHHHHHHHHHHHCCCCHHHHHHHHHHHHHHCCCHHHHHHHHHHHHHHHHHHHHCCCCHHHHHHHHHHHHHHHHHHHHHHHHHHHCCC
>ss_conf
555599999999999995555599999999999999999955559999555599999999999999999999999955555555999999999955555559999999999999999555555559999999999999999999999955559
END
pick MYG_HORSE | sed '1s/.*/>MYG_HORSE Myoglobin (Equus caballus)/' >> myg.a3m
cat > hbb.a3m <<'END'
>ss_dssp
CCCCHHHHHHHHHHHHTTCHHHHHHHHHHHHHHHHTGGGGGGTTCCCCCCHHHHHHTHHHHHHHHHHHHHHHHHHHTTCCCCCCCHHHHHHHHHTTCCCHHHHHHHHHHHHHHHHHHHTTCCCHHHHHHHHHHHHHHHHHHHHTTC
>ss_pred
CCCHHHHHHHHHHHHHHCCHHHHHHHHHHHHHHHHHHHHHHHCCCCCCCHHHHHHHHHHHHHHHHHHHHHHHHHHHHCCCCCCCHHHHHHHHHHHCCCHHHHHHHHHHHHHHHHHHHHHCCCHHHHHHHHHHHHHHHHHHHHHHHC
>ss_conf
95555999999999955555599999999999999999995555999555599999999999999999999999955559995555999999955555559999999999999999955555559999999999999999999555
END
pick HBB_RABIT |
  sed '1s/.*/>HBB_RABIT Hemoglobin subunit beta (Oryctolagus cuniculus)/' >> hbb.a3m
hhalign -i myg.a3m -t hbb.a3m -o hhalign_tracks.hhr > /dev/null 2>&1
cp hhalign_tracks.hhr "$here"
# The shipped example is the same file; run where the examples are not (as
# CI runs this script in a copy of the data), it is left as it is.
examples=$here/../../../../examples
if [ -d "$examples" ]; then cp hhalign_tracks.hhr "$examples/globin-tracks.hhr"; fi
rm -r "$work"
