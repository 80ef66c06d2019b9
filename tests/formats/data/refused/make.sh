#!/bin/sh
# Makes this folder's files: tool outputs that are recognised by their own
# first lines but not read (they carry no alignment, or are not read yet),
# each refused by name; and the reports of ../hmmer, from the same globins.
# Made with Debian's hmmer (3.3.2), fasta3 (36.3.8), ncbi-blast+ (2.12.0),
# mmseqs2 and clustalo from globins of HMMER's tutorial files
# (hmmer-examples). Run from any folder.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tutorial=/usr/share/doc/hmmer/examples/tutorial
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The globins of globins45.fa named in $1.
pick() { sh "$here/../pick_globins.sh" "$1"; }
pick "MYG_HORSE HBA_MACFA HBB_RABIT HBB_COLLI" > db.fa
cp "$tutorial/HBB_HUMAN" hbb.fa

# ../hmmer: HMMER's main output, whose ">>" hit lines and '*' marks an own
# format reader would take for records; here its tables, which hold no
# alignment.
hmmer=$here/../hmmer
phmmer -o "$hmmer/phmmer.out" hbb.fa db.fa
jackhmmer -N 2 -o "$hmmer/jackhmmer.out" hbb.fa db.fa
hmmsearch -o "$hmmer/hmmsearch.out" --tblout "$here/hmmsearch.tblout" \
  --domtblout "$here/hmmsearch.domtblout" "$tutorial/globins4.hmm" db.fa
cp "$tutorial/globins4.hmm" "$tutorial/fn3.hmm" .
cat globins4.hmm fn3.hmm > models.hmm
hmmpress models.hmm >/dev/null
hmmscan -o "$hmmer/hmmscan.out" models.hmm hbb.fa
# The FASTA package's default layout: its -m 10 is read (../fasta-m10).
ssearch36 -q hbb.fa db.fa > "$here/ssearch36_m0.txt"

makeblastdb -in db.fa -dbtype prot -out globins >/dev/null
for f in 1 3 16; do
  blastp -query hbb.fa -db globins -outfmt $f -max_target_seqs 5 \
    > "$here/blastp_outfmt$f.txt"
done
# -outfmt 13 and 14 write a file per query and a list of them: the JSON files
# are read (../blast-json), the list and the XML2 files are not.
blastp -query hbb.fa -db globins -outfmt 13 -max_target_seqs 5 -out multi
cp multi "$here/blastp_outfmt13_list.json"
cp multi_1.json "$here/../blast-json/blastp_outfmt13_1.json"
blastp -query hbb.fa -db globins -outfmt 14 -max_target_seqs 5 -out multi
cp multi_1.xml "$here/blastp_outfmt14_1.xml"

mmseqs easy-search hbb.fa db.fa "$here/mmseqs.sam" mm --format-mode 1 \
  >/dev/null

