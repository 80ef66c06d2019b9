"""Biopython's reading of the files in tests/formats/data/fasta/.

Aligned FASTA is read with Bio.AlignIO ("fasta") and padded A2M with
Bio.Align ("a2m"). Biopython reads no A3M, and its A2M parser refuses
unpadded rows (hmmalign's A2M), so for those the independent rows are
hmmalign's own Stockholm output of the same run (FILE.sto beside FILE.a2m),
read with Bio.AlignIO ("stockholm"): it shows where hmmalign puts each
insertion. Other A3M files (HH-suite's) are not readable here.
"""
import os

from Bio import Align, AlignIO


def _twin(path):
    return os.path.splitext(path)[0] + ".sto"


def readable(path):
    name = os.path.basename(path)
    if name.endswith(".fa"):
        return True
    if name.endswith(".a2m"):
        if os.path.exists(_twin(path)):
            return True
        try:
            Align.read(path, "a2m")
            return True
        except Exception:
            return False
    return False


def _rows(path):
    if path.endswith(".fa"):
        return [(r.id, str(r.seq)) for r in AlignIO.read(path, "fasta")]
    if os.path.exists(_twin(path)):
        return [(r.id, str(r.seq))
                for r in AlignIO.read(_twin(path), "stockholm")]
    alignment = Align.read(path, "a2m")
    return [(s.id, alignment[i]) for i, s in enumerate(alignment.sequences)]


def pairs(path):
    rows = _rows(path)
    first_id, first_row = rows[0]
    for other_id, other_row in rows[1:]:
        yield first_id, other_id, first_row, other_row
