"""Biopython's reading of the files in tests/formats/data/pir/: Bio.SeqIO
("pir"), the first record against each later one. Only alignments (rows of
one length) are in that folder.
"""
import os

from Bio import SeqIO


def readable(path):
    return os.path.basename(path).endswith(".pir")


def pairs(path):
    records = list(SeqIO.parse(path, "pir"))
    first = records[0]
    for other in records[1:]:
        yield first.id, other.id, str(first.seq), str(other.seq)
