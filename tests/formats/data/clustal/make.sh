#!/bin/sh
# Makes the real-tool Clustal files of this folder from five globins of the
# HMMER tutorial (Debian packages clustalo, mafft, hmmer).
set -e
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sh ../five_globins.sh > "$tmp/globins.fa"
clustalo -i "$tmp/globins.fa" --outfmt=clu --seqtype=Protein \
  -o clustalo_globins.aln --force
clustalo -i "$tmp/globins.fa" --outfmt=clu --seqtype=Protein --resno \
  --wrap=45 -o clustalo_resno_wrap45.aln --force
mafft --quiet --clustalout "$tmp/globins.fa" > mafft_globins.aln
# Clustal as other aligners write it, each under a first line of its own
# (Debian packages kalign, probcons).
kalign -f clu -i "$tmp/globins.fa" -o kalign_globins.aln >/dev/null 2>&1
probcons -clustalw "$tmp/globins.fa" > probcons_globins.aln 2>/dev/null
