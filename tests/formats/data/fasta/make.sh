#!/bin/sh
# Remakes the real-tool files of this folder from Debian's example data
# (hmmer-examples, hhsuite) with the tools that write them. Run it here.
set -e
cd "$(dirname "$0")"
T=/usr/share/doc/hmmer/examples/tutorial
H=/usr/share/doc/hhsuite/examples
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Six globins of HMMER's tutorial set, unaligned.
awk -v keep="MYG_ESCGI MYG_MUSAN HBA_AILME HBAZ_HORSE HBB_ORNAN HBB2_TRICR" '
  BEGIN { n = split(keep, k, " "); for (i = 1; i <= n; i++) want[k[i]] = 1 }
  /^>/ { on = substr($1, 2) in want }
  on' "$T/globins45.fa" > "$tmp/globins.fa"

# Seven fn3 domains of the tutorial's seed alignment, ungapped: internal,
# N-terminal and C-terminal insertions of different lengths.
awk -v keep="LAR_DROME/418-503 KALM_CHICK/544-641 TIE1_HUMAN/447-533 PTPRK_MOUSE/291-376 TIE2_HUMAN/445-529 TENA_CHICK/1495-1571 IL7RA_HUMAN/130-218" '
  BEGIN { n = split(keep, k, " "); for (i = 1; i <= n; i++) { want[k[i]] = 1; order[i] = k[i] } }
  !/^#/ && NF == 2 && ($1 in want) { seq[$1] = seq[$1] $2 }
  END {
    for (i = 1; i <= n; i++) {
      s = toupper(seq[order[i]]); gsub(/[.-]/, "", s)
      print ">" order[i]; print s
    }
  }' "$T/fn3.sto" > "$tmp/fn3.fa"

mafft --quiet "$tmp/globins.fa" > mafft_globins.fa
clustalo -i "$tmp/globins.fa" --outfmt=fa --force -o clustalo_globins.fa
hmmalign --outformat A2M "$T/globins4.hmm" "$tmp/globins.fa" > hmmalign_globins.a2m
hmmalign "$T/globins4.hmm" "$tmp/globins.fa" > hmmalign_globins.sto
hmmalign --outformat A2M "$T/fn3.hmm" "$tmp/fn3.fa" > hmmalign_fn3.a2m
hmmalign "$T/fn3.hmm" "$tmp/fn3.fa" > hmmalign_fn3.sto

# HH-suite's example A3M cut down by hhfilter to its most diverse sequences;
# hhconsensus writes the same with a '#' line first and a consensus row.
hhfilter -i "$H/query.a3m" -o hhfilter_query.a3m -diff 4 -v 0
hhconsensus -i hhfilter_query.a3m -oa3m hhconsensus_query.a3m -v 0
