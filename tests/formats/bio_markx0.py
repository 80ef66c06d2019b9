"""The reference for EMBOSS markx0 files, which Biopython does not read, for
biopython_check.py: the same run written as -aformat pair (NAME.pair beside
NAME.markx0, see data/markx0/make.sh), read by Biopython's "emboss" parser.
"""
from Bio import Align


def readable(path):
    return path.endswith(".markx0")


def pairs(path):
    for alignment in Align.parse(path[: -len(".markx0")] + ".pair", "emboss"):
        a, b = alignment.sequences
        yield a.id, b.id, alignment[0], alignment[1]
