"""Biopython's reading of HH-suite .hhr files, for biopython_check.py.

Bio.SearchIO's "hhsuite2-text" parser: it groups the HSPs by template, so
they are put back in file order by their output_index. (Bio.Align's "hhr"
parser names a template by its cut 'T' row name rather than its '>' line,
and refuses a '>' line without a description, as hhalign writes for a
template read from a bare FASTA name.)
"""
import warnings

from Bio import BiopythonParserWarning, SearchIO


def pairs(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", BiopythonParserWarning)
        for result in SearchIO.parse(path, "hhsuite2-text"):
            hsps = sorted((hsp for hit in result for hsp in hit),
                          key=lambda hsp: hsp.output_index)
            for hsp in hsps:
                # The query's id is the whole "Query" line.
                yield (result.id.split()[0], hsp.hit_id, str(hsp.query.seq),
                       str(hsp.hit.seq))


def readable(path):
    if not path.endswith(".hhr"):
        return False
    try:
        for _ in pairs(path):
            pass
    except RuntimeError:  # a file without hits
        return False
    return True
