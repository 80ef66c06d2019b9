"""Biopython's reading of BLAST+ tabular reports, for biopython_check.py:
-outfmt 7 from its comment lines, -outfmt 6 with the fields its FILE.args
gives; one pair per HSP, query then subject, in file order."""
import os

from Bio import SearchIO

_OPTION = "--blast-fields "


def _given_fields(path):
    if not os.path.exists(path + ".args"):
        return None
    with open(path + ".args") as f:
        line = f.read().strip()
    at = line.find(_OPTION)
    return line[at + len(_OPTION):].split() if at >= 0 else None


def readable(path):
    if _given_fields(path):
        return True
    with open(path, encoding="latin-1") as f:
        return f.readline().startswith("# ")


def pairs(path):
    fields = _given_fields(path)
    if fields:
        queries = SearchIO.parse(path, "blast-tab", fields=fields)
    else:
        queries = SearchIO.parse(path, "blast-tab", comments=True)
    for query in queries:
        for hit in query:
            for hsp in hit:
                yield (query.id, hit.id, str(hsp.query.seq), str(hsp.hit.seq))
