"""DIAMOND's tabular reports (-f 6), for biopython_check.py: a small reader
of the tool's documented layout with Python's csv module, one tab-separated
line per hit, its columns named by the list its FILE.args gives, by its
--header "# Fields:" line or by its --header simple first line
(qseq_gapped and sseq_gapped the aligned rows).
Figures: the columns DIAMOND documents as numbers, under its names."""
import csv
import os

# DIAMOND's "# Fields:" names (diamond help) of the columns read here.
_WRITTEN = {"Query ID": "qseqid", "Subject ID": "sseqid",
            "Expected value": "evalue", "Bit score": "bitscore",
            "Alignment length": "length", "Total number of gaps": "gaps",
            "Query title": "qtitle", "Query sequence with gaps": "qseq_gapped",
            "Subject sequence with gaps": "sseq_gapped"}
_NUMBERS = {"pident", "length", "mismatch", "gapopen", "qstart", "qend",
            "sstart", "send", "evalue", "bitscore", "score", "nident",
            "positive", "gaps", "ppos", "qlen", "slen", "qcovhsp", "scovhsp"}


def _names(path):
    if os.path.exists(path + ".args"):
        with open(path + ".args") as f:
            words = f.read().split()
        return words[1:] if words[:1] == ["--fields"] else []
    with open(path, encoding="latin-1") as f:
        first = f.readline().rstrip("\n")
        if first.startswith("qseqid\t"):  # --header simple
            return first.split("\t")
        for line in f:
            if line.startswith("# Fields: "):
                return [_WRITTEN.get(n, "?") for n in
                        line[len("# Fields: "):].rstrip("\n").split(", ")]
    return []


def readable(path):
    names = _names(path)
    return "qseq_gapped" in names and "sseq_gapped" in names


def pairs(path):
    names = _names(path)
    with open(path, encoding="latin-1", newline="") as f:
        for cells in csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE):
            if not cells or cells[0].startswith("#") or cells == names:
                continue
            row = dict(zip(names, cells))
            figures = {n: float(row[n]) for n in names if n in _NUMBERS}
            yield (row["qseqid"], row["sseqid"], row["qseq_gapped"],
                   row["sseq_gapped"], figures)
