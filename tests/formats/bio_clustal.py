"""Biopython's reading of a Clustal file, for biopython_check.py: the first
row against each later one; Kalign's and PROBCONS's too, under their own
first lines."""
from Bio import AlignIO


def readable(path):
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.strip():
                return line.startswith(("CLUSTAL", "MUSCLE", "Kalign (",
                                        "PROBCONS version "))
    return False


def pairs(path):
    alignment = AlignIO.read(path, "clustal")
    first = alignment[0]
    for other in alignment[1:]:
        yield first.id, other.id, str(first.seq), str(other.seq)
