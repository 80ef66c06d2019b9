#!/bin/sh
# Remakes the real-tool files of this folder. Run it here.
# modeller_globins.pir is hand-written in MODELLER's layout from three rows
# of ../fasta/mafft_globins.fa.
set -e
cd "$(dirname "$0")"
seqret -auto -sequence ../fasta/clustalo_globins.fa -osformat2 pir \
  -outseq seqret_globins.pir
