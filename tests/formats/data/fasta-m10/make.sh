#!/bin/sh
# Makes this folder's FASTA -m 10 reports with Debian's fasta3 (36.3.8), from
# globins of HMMER's tutorial files (hmmer-examples) and its sevenless
# kinase: HBB_HUMAN against four globins (ssearch36, fasta36, ggsearch36),
# and HBB_HUMAN and 7LESS_DROME against the globins and the kinase, whose
# local alignments are shown with flanking residues. Run from any folder.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tutorial=/usr/share/doc/hmmer/examples/tutorial
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
sh "$here/../globins.sh" "MYG_HORSE HBA_MACFA HBB_RABIT HBB_COLLI" > db.fa
cp "$tutorial/HBB_HUMAN" hbb.fa
awk '/^SQ/ { p = 1; print ">7LESS_DROME Sevenless protein"; next }
     /^\/\// { p = 0 } p { gsub(/ /, ""); print }' "$tutorial/7LESS_DROME" \
  > less.fa
cat hbb.fa less.fa > two.fa
cat db.fa less.fa > db2.fa
ssearch36 -m 10 -q hbb.fa db.fa > "$here/ssearch36_globins.m10"
fasta36 -m 10 -q hbb.fa db.fa > "$here/fasta36_globins.m10"
ssearch36 -m 10 -q two.fa db2.fa > "$here/ssearch36_two_queries.m10"
# Global alignments, which open and close with gaps in one row or the other.
ggsearch36 -m 10 -q hbb.fa db.fa > "$here/ggsearch36_globins.m10"
