"""Biopython's reading of EMBOSS pair and srspair files, for biopython_check.py.

Bio.Align's "emboss" parser: Bio.AlignIO's older one refuses the pair
format's row lines of gaps only ("1 ---- 0").
"""
from Bio import Align


def readable(path):
    return path.endswith(".txt")


def pairs(path):
    for alignment in Align.parse(path, "emboss"):
        a, b = alignment.sequences
        yield a.id, b.id, alignment[0], alignment[1]
