#!/bin/sh
# Makes the real-tool GCG MSF files of this folder from five globins of the
# HMMER tutorial (Debian packages clustalo, kalign, emboss, t-coffee, hmmer).
set -e
cd "$(dirname "$0")"
examples=/usr/share/doc/hmmer/examples/tutorial
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sh ../five_globins.sh > "$tmp/globins.fa"
clustalo -i "$tmp/globins.fa" --outfmt=msf --seqtype=Protein \
  -o clustalo_globins.msf --force
clustalo -i "$examples/globins45.fa" --outfmt=msf --seqtype=Protein \
  -o clustalo_globins45.msf --force
# Kalign: "!!NA_MULTIPLE_ALIGNMENT" and "Type: N" for proteins, no ruler
# lines, and a Len: one short of the rows.
kalign -f msf -i "$tmp/globins.fa" -o kalign_globins.msf >/dev/null 2>&1
awk '/^>/ { n++ } n == 1' "$tmp/globins.fa" > "$tmp/a.fa"
awk '/^>/ { n++ } n == 2' "$tmp/globins.fa" > "$tmp/b.fa"
needle -asequence "$tmp/a.fa" -bsequence "$tmp/b.fa" -gapopen 10 \
  -gapextend 0.5 -aformat msf -outfile needle_globins.msf -auto
# T-Coffee: "PileUp", then "MSF:" and Name: lines with "oo" after the name.
(cd "$tmp" && t_coffee globins.fa -output msf_aln -outfile tcoffee.msf \
  -newtree globins.dnd -quiet >/dev/null 2>&1)
cp "$tmp/tcoffee.msf" tcoffee_globins.msf
