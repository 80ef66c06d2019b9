"""Biopython's reading of BLAST+ pairwise text (-outfmt 0), for
biopython_check.py: one pair per HSP, query then subject, in file order.
Biopython does not read PSI-BLAST's text of several rounds: its pairs are
those Biopython reads in the XML of the same run (../blast-xml/NAME.xml)."""
import os
import re
import warnings

from Bio import BiopythonDeprecationWarning, SearchIO

# The first line of a BLAST+ text report names the program and its version.
_PROGRAM = re.compile(r"^(T?BLAST[PNX]|PSIBLAST|DELTABLAST|RPS(T)?BLASTN?) 2\.")


def readable(path):
    with open(path, encoding="latin-1") as f:
        return bool(_PROGRAM.match(f.readline()))


def pairs(path, searchio_format="blast-text"):
    if searchio_format == "blast-text":
        with open(path, encoding="latin-1") as f:
            if f.readline().startswith("PSIBLAST "):
                folder, name = os.path.split(path)
                path = os.path.join(folder, "..", "blast-xml",
                                    os.path.splitext(name)[0] + ".xml")
                searchio_format = "blast-xml"
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", BiopythonDeprecationWarning)
        for query in SearchIO.parse(path, searchio_format):
            for hit in query:
                for hsp in hit:
                    yield (query.id, hit.id, str(hsp.query.seq),
                           str(hsp.hit.seq))
