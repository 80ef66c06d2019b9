#!/bin/sh
# Makes the BLAST+ reports of this folder, of ../blast-tab, ../blast-xml and
# ../blast-json with Debian's ncbi-blast+ (2.12.0), and DIAMOND's XML when
# diamond is installed, from the globins, fn3 and kinase domains of HMMER's
# tutorial. Run from this
# folder or any other; it works in a temporary folder and writes only the
# reports.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tab=$here/../blast-tab
xml=$here/../blast-xml
json=$here/../blast-json
tutorial=/usr/share/doc/hmmer/examples/tutorial
globins=/usr/share/doc/hmmer/examples/tutorial/globins45.fa
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One sequence of globins45.fa on one line.
seq_of() { awk -v id="$1" '/^>/{on=($1==">"id);next} on{printf "%s",$0}' "$globins"; }

# The database: eight globins, with descriptions (one long enough to wrap).
{
  echo ">MYG_HORSE Myoglobin OS=Equus caballus"; seq_of MYG_HORSE; echo
  echo ">MYG_MOUSE Myoglobin OS=Mus musculus"; seq_of MYG_MOUSE; echo
  echo ">HBA_MACFA Hemoglobin subunit alpha OS=Macaca fascicularis"; seq_of HBA_MACFA; echo
  echo ">HBA_COLLI Hemoglobin subunit alpha-A OS=Columba livia"; seq_of HBA_COLLI; echo
  echo ">HBB_RABIT Hemoglobin subunit beta-1/2 OS=Oryctolagus cuniculus (Rabbit) a description long enough to be wrapped onto a second line by the report"; seq_of HBB_RABIT; echo
  echo ">HBB_COLLI Hemoglobin subunit beta OS=Columba livia"; seq_of HBB_COLLI; echo
  echo ">HBB2_XENTR Hemoglobin subunit beta-2 OS=Xenopus tropicalis"; seq_of HBB2_XENTR; echo
  echo ">HBBL_RANCA Hemoglobin subunit beta, larval OS=Rana catesbeiana"; seq_of HBBL_RANCA; echo
} > db.fa
makeblastdb -in db.fa -dbtype prot -out globins >/dev/null

# The queries: fragments keep the reports small. TWIN holds the first 60
# residues of HBA_AILME twice, so HBA_MACFA is hit by two HSPs; ORPHAN is a
# made-up sequence that hits nothing.
hbb=$(grep -v "^>" /usr/share/doc/hmmer/examples/tutorial/HBB_HUMAN | tr -d "\n")
myg=$(seq_of MYG_ESCGI)
hba=$(seq_of HBA_AILME | cut -c1-60)
{
  echo ">HBB_HUMAN Human beta hemoglobin."; echo "$hbb" | cut -c1-80
  echo ">MYG_ESCGI Myoglobin of the grey whale Eschrichtius gibbosus, its first ninety residues, named at length to wrap the query line"; echo "$myg" | cut -c1-90
  echo ">TWIN Twice the start of HBA_AILME"; echo "${hba}GGSGGSGGSGGSGGSGGSGG${hba}"
  echo ">ORPHAN"; echo "MPQRWTSDYENCIHGVKLMPQRWTSDYENCIHGVKLAA"
} > queries.fa

blastp -query queries.fa -db globins -outfmt 0 -num_descriptions 3 \
  -num_alignments 3 > "$here/blastp_globins.txt"
blastp -query queries.fa -db globins -outfmt "7 std qseq sseq" \
  -max_target_seqs 3 > "$tab/blastp_std.tab"
blastp -query queries.fa -db globins \
  -outfmt "6 qseqid sseqid evalue bitscore qseq sseq" -max_target_seqs 3 \
  > "$tab/blastp_fields.tsv"
echo "--blast-fields qseqid sseqid evalue bitscore qseq sseq" \
  > "$tab/blastp_fields.tsv.args"
blastp -query queries.fa -db globins -outfmt \
  "7 qseqid sseqid evalue bitscore score pident qstart qend sstart send stitle qseq sseq" \
  -max_target_seqs 2 > "$tab/blastp_titles.tab"
# -outfmt 10, comma-separated, with every numeric column of an HSP.
csv="qseqid sseqid pident length mismatch gapopen gaps qstart qend sstart send evalue bitscore score nident positive ppos qlen slen qcovhsp qcovs qseq sseq"
blastp -query queries.fa -db globins -outfmt "10 $csv" -max_target_seqs 3 \
  > "$tab/blastp_csv.csv"
echo "--fields 10 $csv" > "$tab/blastp_csv.csv.args"
# The same search as XML (-outfmt 5): the same hits as the text report.
blastp -query queries.fa -db globins -outfmt 5 -max_target_seqs 3 \
  > "$xml/blastp_globins.xml"
# The same search as JSON (-outfmt 15).
blastp -query queries.fa -db globins -outfmt 15 -max_target_seqs 3 \
  > "$json/blastp_globins.json"
# DIAMOND's XML of the same search (diamond-aligner 2.1.3): it leaves each
# query's last hit without its closing </Hit_hsps> and </Hit>.
if command -v diamond >/dev/null; then
  diamond makedb --in db.fa -d diamond_globins --quiet
  diamond blastp -q queries.fa -d diamond_globins -f 5 --max-target-seqs 3 --quiet \
    -o "$xml/diamond_globins.xml"
fi

# A translated search whose subject holds a stop codon: HBB_COLLI written
# back as DNA (one codon per residue), with TGA in place of residue 30.
seq_of HBB_COLLI | awk '
  BEGIN { split("A GCT C TGT D GAT E GAA F TTT G GGT H CAT I ATT K AAA L CTG M ATG N AAT P CCG Q CAA R CGT S TCT T ACT V GTT W TGG Y TAT", t, " ")
          for (i = 1; i < 40; i += 2) codon[t[i]] = t[i + 1] }
  { printf ">HBB_COLLI_DNA HBB_COLLI written back as DNA, a stop at codon 30\n"
    for (i = 1; i <= length($0); i++) printf "%s", (i == 30 ? "TGA" : codon[substr($0, i, 1)])
    print "" }' > dna.fa
makeblastdb -in dna.fa -dbtype nucl -out dna >/dev/null
echo ">HBB_HUMAN Human beta hemoglobin." > hbb.fa; echo "$hbb" | cut -c1-70 >> hbb.fa
tblastn -query hbb.fa -db dna -outfmt 0 > "$here/tblastn_stop.txt"

# PSI-BLAST, three rounds for each of two queries (HBB_HUMAN, and an fn3
# domain of TIE1_HUMAN) against ten globins, six fn3 and three kinase
# domains; the same run as text, XML and JSON, each giving every round's
# HSPs in file order. The XML numbers its iterations on through the second
# query; the text and the JSON start each query's rounds at 1.
# The first `n` sequences of a Stockholm file, without gaps.
sto_fa() {
  awk -v n="$2" '/^#/ || /^\/\// || NF != 2 { next }
    !($1 in row) { order[++k] = $1 } { row[$1] = row[$1] $2 }
    END { for (i = 1; i <= k && i <= n; i++) { s = row[order[i]]
            gsub(/[-.]/, "", s); print ">" order[i]; print toupper(s) } }' "$1"
}
{
  awk '/^>/ { n++ } n <= 10' "$tutorial/globins45.fa"
  sto_fa "$tutorial/fn3.sto" 6
  sto_fa "$tutorial/Pkinase.sto" 3
} > psi_db.fa
makeblastdb -in psi_db.fa -dbtype prot -out psi >/dev/null
{ cat "$tutorial/HBB_HUMAN"; sto_fa "$tutorial/fn3.sto" 8 | tail -n 2; } > psi_q.fa
psiblast -query psi_q.fa -db psi -num_iterations 3 \
  > "$here/psiblast_rounds.txt" 2>/dev/null
psiblast -query psi_q.fa -db psi -num_iterations 3 -outfmt 5 \
  > "$xml/psiblast_rounds.xml" 2>/dev/null
psiblast -query psi_q.fa -db psi -num_iterations 3 -outfmt 15 \
  > "$json/psiblast_rounds.json" 2>/dev/null
