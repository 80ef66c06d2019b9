#!/bin/sh
# Makes the tabular reports of this folder, with Debian's diamond-aligner
# (2.1.3), and of ../mmseqs, with Debian's mmseqs2, from globins of HMMER's
# tutorial (hmmer-examples): HBB_HUMAN and MYG_ESCGI against eight globins
# for DIAMOND, some of whose alignments hold gaps; HBB_HUMAN against six for
# MMseqs2. Foldseek writes MMseqs2's columns under the same names; it is not
# packaged by Debian, so MMseqs2's files stand for it. Run from any folder;
# it works in a temporary folder and writes only the reports.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# HBB_HUMAN, the tutorial's query.
cp /usr/share/doc/hmmer/examples/tutorial/HBB_HUMAN hbb.fa
sh "$here/../pick_globins.sh" "MYG_HORSE MYG_MOUSE HBA_MACFA HBAZ_HORSE HBB_RABIT HBB2_XENTR HBBL_RANCA HBA_COLLI" > db.fa
{ cat hbb.fa; sh "$here/../pick_globins.sh" MYG_ESCGI; } > queries.fa
diamond makedb --in db.fa -d globins --quiet
search() {
  diamond blastp -q queries.fa -d globins --ultra-sensitive --max-target-seqs 8 \
    --quiet "$@"
}

# -f 6 with the rows (qseq_gapped sseq_gapped) and every numeric column;
# the list given to diamond is the one --fields takes.
gapped="qseqid sseqid pident length mismatch gapopen qstart qend sstart send evalue bitscore score nident positive gaps ppos qlen slen qcovhsp scovhsp stitle qseq_gapped sseq_gapped"
search -f 6 $gapped -o "$here/diamond_gapped.tsv"
echo "--fields $gapped" > "$here/diamond_gapped.tsv.args"
# The same with --header: its "# DIAMOND" and "# Fields:" lines name the
# columns.
search -f 6 qseqid sseqid evalue bitscore length gaps qtitle qseq_gapped \
  sseq_gapped --header -o "$here/diamond_header.tsv"
# --header simple: a first line of the field names.
search -f 6 qseqid sseqid evalue bitscore length gaps qtitle qseq_gapped \
  sseq_gapped --header simple -o "$here/diamond_header_simple.tsv"
# DIAMOND's own qseq and sseq, the aligned parts without their gaps: the
# rows of a gapped alignment do not line up, and are refused.
ungapped="qseqid sseqid length qseq sseq"
search -f 6 $ungapped -o "$here/diamond_ungapped.tsv"
echo "--fields $ungapped" > "$here/diamond_ungapped.tsv.args"

# ../mmseqs: MMseqs2's reports.
mmseqs=$here/../mmseqs
sh "$here/../pick_globins.sh" "MYG_HORSE HBA_MACFA HBB_RABIT HBB_COLLI HBB2_XENTR HBBL_RANCA" > six.fa

# --format-mode 4: a header line of the field names.
mmseqs easy-search hbb.fa six.fa "$mmseqs/easy_search_header.tsv" mm \
  --format-mode 4 \
  --format-output "query,target,evalue,bits,qstart,qend,tstart,tend,qaln,taln" \
  >/dev/null
# No header line: the same list, as --fields takes it, with every numeric
# column and the target's header.
list="query,target,fident,pident,nident,alnlen,mismatch,gapopen,qstart,qend,qlen,tstart,tend,tlen,evalue,bits,raw,qcov,tcov,theader,qaln,taln"
mmseqs easy-search hbb.fa six.fa "$mmseqs/easy_search.tsv" mm \
  --format-output "$list" >/dev/null
echo "--fields $list" > "$mmseqs/easy_search.tsv.args"
# MMseqs2's own qseq and tseq, the whole sequences: no aligned rows.
mmseqs easy-search hbb.fa six.fa "$mmseqs/easy_search_whole.tsv" mm \
  --format-mode 4 --format-output "query,target,evalue,qseq,tseq" >/dev/null
