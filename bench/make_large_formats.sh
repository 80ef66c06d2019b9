#!/usr/bin/env bash
# Large files of the search results and pairwise reports, for timing their
# readers: each repeats a real tool's file of tests/formats/data until it is
# MEGABYTES (10^6 bytes) large, its banner and closing lines once, and in
# each copy of what lies between, the queries' ids renamed ID_1, ID_2, ...
# so that every pair keeps a name of its own. The same bytes on every
# machine.
#
#   bench/make_large_formats.sh OUT_DIR [MEGABYTES]   (300 by default)
#
# Writes into OUT_DIR, each beside the options that read it (NAME.args, one
# option a line, empty when the file names its own columns):
#   blast-json.json   blastp -outfmt 15, one report per query
#   psiblast.json     psiblast -outfmt 15, three rounds a query
#   blast.txt         blastp -outfmt 0
#   psiblast.txt      psiblast -outfmt 0, three rounds a query
#   blast-tab7.tab    blastp -outfmt 7 (its "# Fields:" lines)
#   blast-csv.csv     blastp -outfmt "10 ..." (24 columns)
#   diamond.tsv       diamond -f 6 ... qseq_gapped sseq_gapped (24 columns)
#   mmseqs.tsv        mmseqs easy-search --format-mode 4 (a header line)
#   fasta-m10.m10     ssearch36 -m 10, two queries
#   markx0.txt        matcher -alternatives 3 (markx0)
#   tmalign.txt       TM-align reports one after another
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make_large_formats.sh OUT_DIR [MEGABYTES]}
megabytes=${2:-300}
mkdir -p "$out"

python3 - "$root/tests/formats/data" "$megabytes" "$out" <<'EOF'
import os
import sys

data, size, out = sys.argv[1], int(float(sys.argv[2]) * 1e6), sys.argv[3]

# name, source, lines of banner before the part repeated, the first line of
# the closing part (None: the file's end), what joins two copies, the ids
# renamed, the options that read it
files = [
    ("blast-json.json", "blast-json/blastp_globins.json", 2, "]\n", ",\n",
     ["HBB_HUMAN", "MYG_ESCGI", "TWIN", "ORPHAN"], []),
    ("psiblast.json", "blast-json/psiblast_rounds.json", 2, "]\n", ",\n",
     ["HBB_HUMAN", "MYG_ESCGI"], []),
    ("blast.txt", "blast/blastp_globins.txt", 23, "  Database:", "",
     ["HBB_HUMAN", "MYG_ESCGI", "TWIN", "ORPHAN"], []),
    ("psiblast.txt", "blast/psiblast_rounds.txt", 28, "  Database:", "",
     ["HBB_HUMAN", "MYG_ESCGI"], []),
    ("blast-tab7.tab", "blast-tab/blastp_std.tab", 0, "# BLAST processed",
     "", ["HBB_HUMAN", "MYG_ESCGI", "TWIN", "ORPHAN"], []),
    ("blast-csv.csv", "blast-tab/blastp_csv.csv", 0, None, "",
     ["HBB_HUMAN", "MYG_ESCGI", "TWIN"], "blast-tab/blastp_csv.csv.args"),
    ("diamond.tsv", "diamond/diamond_gapped.tsv", 0, None, "",
     ["HBB_HUMAN", "MYG_ESCGI"], "diamond/diamond_gapped.tsv.args"),
    ("mmseqs.tsv", "mmseqs/easy_search_header.tsv", 1, None, "",
     ["HBB_HUMAN"], []),
    ("fasta-m10.m10", "fasta-m10/ssearch36_two_queries.m10", 8, ">>>///", "",
     ["HBB_HUMAN", "7LESS_DROME"], []),
    ("markx0.txt", "markx0/matcher.markx0", 14, "#-----", "",
     ["MYG_HORSE"], []),
    ("tmalign.txt", "tmalign/2XHE_7DDO_average.txt", 0, None, "",
     ["2XHE"], []),
]

for name, source, banner, closing, join, ids, args in files:
    with open(os.path.join(data, source)) as f:
        lines = f.read().splitlines(keepends=True)
    head = "".join(lines[:banner])
    rest = lines[banner:]
    end = len(rest)
    if closing is not None:
        end = next(i for i, line in enumerate(rest) if line.startswith(closing))
    body, tail = "".join(rest[:end]), "".join(rest[end:])
    with open(os.path.join(out, name), "w") as f:
        f.write(head)
        written, copy = len(head) + len(tail), 0
        while copy == 0 or written < size:
            copy += 1
            text = body
            for id in ids:
                text = text.replace(id, "%s_%d" % (id, copy))
            if copy > 1:
                text = join + text
            f.write(text)
            written += len(text)
        f.write(tail)
    with open(os.path.join(out, name + ".args"), "w") as f:
        if args:
            with open(os.path.join(data, args)) as a:
                f.write("\n".join(a.read().split(" ", 1)).strip() + "\n")
EOF
