"""Biopython's reading of the FASTA package's -m 10 output (ssearch36,
fasta36), for biopython_check.py: SearchIO's "fasta-m10" parser, one pair
per HSP, the query's row then the hit's, cut to the aligned part.
Its cut takes the gaps at a row's ends for flanks, so ggsearch36's global
alignments, which open or close with gaps, are left to fasta_m10_test.cpp."""
import warnings

from Bio import BiopythonWarning, SearchIO


def readable(path):
    with open(path, encoding="latin-1") as f:
        return path.endswith(".m10") and not f.readline().startswith(
            ("# ggsearch36", "# glsearch36"))


def pairs(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", BiopythonWarning)
        for query in SearchIO.parse(path, "fasta-m10"):
            for hit in query:
                for hsp in hit:
                    yield (query.id, hit.id, str(hsp.query.seq),
                           str(hsp.hit.seq))
