"""Biopython's reading of BLAST+ tabular reports, for biopython_check.py:
-outfmt 7 from its comment lines, -outfmt 6 and 10 (commas between the
cells) with the fields its FILE.args gives; one pair per HSP, query then
subject, in file order, with the figures: every column Biopython reads as
a number, under BLAST's field name."""
import io
import os
import re

from Bio.SearchIO import parse
from Bio.SearchIO.BlastIO import blast_tab

_OPTION = re.compile(r"--(?:blast-)?fields (.*)")


def _given_fields(path):
    if not os.path.exists(path + ".args"):
        return None
    with open(path + ".args") as f:
        found = _OPTION.search(f.read().strip())
    return found.group(1).split() if found else None


def _comment_fields(path):
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.startswith("# Fields: "):
                names = line[len("# Fields: "):].rstrip("\n").split(", ")
                return [blast_tab._LONG_SHORT_MAP[n] for n in names]
    return []


def readable(path):
    fields = _given_fields(path)
    if fields:
        # BLAST's names; DIAMOND's and MMseqs2's files have their own reader.
        return all(f in blast_tab._SUPPORTED_FIELDS or f in ("6", "10")
                   for f in fields)
    with open(path, encoding="latin-1") as f:
        return f.readline().startswith("# BLAST")


# Where Biopython keeps each numeric field, and what it adds to BLAST's
# value (its starts count from 0).
def _figure(name, qresult, hit, hsp):
    for table, owner in ((blast_tab._COLUMN_QRESULT, qresult),
                         (blast_tab._COLUMN_HIT, hit),
                         (blast_tab._COLUMN_HSP, hsp),
                         (blast_tab._COLUMN_FRAG, hsp)):
        if name in table:
            attr, caster = table[name]
            if caster not in (int, float):
                return None
            value = getattr(owner, attr)
            return value + 1 if attr in ("query_start", "hit_start") else value
    return None


def pairs(path):
    fields = _given_fields(path)
    if fields:
        comma = fields[0] == "10"
        if fields[0] in ("6", "10"):
            fields = fields[1:]
        with open(path, encoding="latin-1") as f:
            text = f.read()
        if comma:
            text = text.replace(",", "\t")
        queries = parse(io.StringIO(text), "blast-tab", fields=fields)
    else:
        fields = _comment_fields(path)
        queries = parse(path, "blast-tab", comments=True)
    for query in queries:
        for hit in query:
            for hsp in hit:
                figures = {}
                for name in fields:
                    value = _figure(name, query, hit, hsp)
                    if value is not None:
                        figures[name] = value
                yield (query.id, hit.id, str(hsp.query.seq), str(hsp.hit.seq),
                       figures)
