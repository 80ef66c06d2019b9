#!/bin/sh
# Makes this folder's EMBOSS files with Debian's emboss package (6.6.0), from
# globins in HMMER's tutorial files (Debian's hmmer-doc / hmmer package).
set -e
here=$(cd "$(dirname "$0")" && pwd)
tutorial=/usr/share/doc/hmmer/examples/tutorial
work=$(mktemp -d)
cd "$work"
pick() { awk -v id="$1" '/^>/ { p = ($1 == ">" id) } p' "$tutorial/globins45.fa"; }
pick MYG_HORSE > myg.fa
pick HBB_RABIT > hbb.fa
{ pick HBA_MACFA; pick HBB_RABIT; pick HBAZ_HORSE; } > three.fa
# A piece of myoglobin under a name longer than the row lines' name field:
# its first and last row lines hold only gaps.
printf '>FRAG_OF_MYG_HORSE_LONGNAME a fragment\nHGTVVLTALGGILKKKGHHEAELKPLAQSHATKHKIPIKYLEFIS\n' > frag.fa
# Sevenless residues 101-130, HBB_RABIT 41-100, sevenless 301-320: water
# aligns the globin part only.
less=$(awk '/^SQ/ { p = 1; next } /^\/\// { p = 0 } p' "$tutorial/7LESS_DROME" | tr -d ' \n')
hbb=$(grep -v '>' hbb.fa | tr -d '\n')
printf '>CHIMERA_LESS_HBB part kinase, part globin\n%s%s%s\n' \
  "$(echo "$less" | cut -c101-130)" "$(echo "$hbb" | cut -c41-100)" \
  "$(echo "$less" | cut -c301-320)" > chimera.fa

needle -asequence myg.fa -bsequence three.fa -gapopen 10 -gapextend 0.5 \
  -aformat pair -outfile needle_pair.txt -auto
needle -asequence myg.fa -bsequence frag.fa -gapopen 10 -gapextend 0.5 \
  -aformat pair -outfile needle_gaps_pair.txt -auto
needle -asequence myg.fa -bsequence frag.fa -gapopen 10 -gapextend 0.5 \
  -aformat srspair -outfile needle_gaps_srspair.txt -auto
water -asequence myg.fa -bsequence chimera.fa -gapopen 10 -gapextend 0.5 \
  -aformat srspair -outfile water_srspair.txt -auto
stretcher -asequence myg.fa -bsequence hbb.fa -aformat pair \
  -outfile stretcher_pair.txt -auto
matcher -asequence myg.fa -bsequence hbb.fa -alternatives 3 -aformat pair \
  -outfile matcher_pair.txt -auto
cp needle_pair.txt needle_gaps_pair.txt needle_gaps_srspair.txt \
  water_srspair.txt stretcher_pair.txt matcher_pair.txt "$here"
rm -r "$work"
