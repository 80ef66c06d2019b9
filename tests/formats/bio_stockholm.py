"""Biopython's reading of a Stockholm file, for biopython_check.py: in each
alignment, in file order, the first row against each later one."""
from Bio import AlignIO


def readable(path):
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.strip():
                return line.startswith("# STOCKHOLM")
    return False


def pairs(path):
    for alignment in AlignIO.parse(path, "stockholm"):
        first = alignment[0]
        for other in alignment[1:]:
            yield first.id, other.id, str(first.seq), str(other.seq)
