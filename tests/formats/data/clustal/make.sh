#!/bin/sh
# Makes the real-tool Clustal files of this folder from five globins of the
# HMMER tutorial (Debian packages clustalo, mafft, hmmer).
set -e
cd "$(dirname "$0")"
examples=/usr/share/doc/hmmer/examples/tutorial
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
awk '/^>/ { keep = ($1 == ">MYG_HORSE" || $1 == ">HBA_MACFA" ||
                    $1 == ">HBB_RABIT" || $1 == ">HBAZ_HORSE" ||
                    $1 == ">HBB2_XENTR") } keep' \
  "$examples/globins45.fa" > "$tmp/globins.fa"
clustalo -i "$tmp/globins.fa" --outfmt=clu --seqtype=Protein \
  -o clustalo_globins.aln --force
clustalo -i "$tmp/globins.fa" --outfmt=clu --seqtype=Protein --resno \
  --wrap=45 -o clustalo_resno_wrap45.aln --force
mafft --quiet --clustalout "$tmp/globins.fa" > mafft_globins.aln
