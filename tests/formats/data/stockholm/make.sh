#!/bin/sh
# Makes the real-tool Stockholm files of this folder from the HMMER tutorial's
# globins and fibronectin type III domains (Debian package hmmer).
set -e
cd "$(dirname "$0")"
examples=/usr/share/doc/hmmer/examples/tutorial
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
awk '/^>/ { keep = ($1 == ">MYG_HORSE" || $1 == ">HBA_MACFA" ||
                    $1 == ">HBB_RABIT" || $1 == ">HBAZ_HORSE" ||
                    $1 == ">HBB2_XENTR") } keep' \
  "$examples/globins45.fa" > "$tmp/globins.fa"
hmmalign "$examples/globins4.hmm" "$tmp/globins.fa" > hmmalign_globins.sto
# Four domains of the Pfam seed, without their gaps, under their
# NAME/START-END names.
awk '!/^#/ && NF == 2 && n < 4 { gsub(/[.-]/, "", $2);
                                 print ">" $1; print $2; ++n }' \
  "$examples/fn3.sto" > "$tmp/fn3.fa"
hmmalign "$examples/fn3.hmm" "$tmp/fn3.fa" > hmmalign_fn3.sto
# Two alignments in one file.
cat hmmalign_globins.sto hmmalign_fn3.sto > two_alignments.sto
# jackhmmer names its hits NAME/START-END.
jackhmmer -N 1 --noali -A jackhmmer_globins.sto "$examples/HBB_HUMAN" \
  "$tmp/globins.fa" > /dev/null
