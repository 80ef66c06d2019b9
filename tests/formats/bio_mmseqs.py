"""MMseqs2's tabular reports, for biopython_check.py, which Biopython does
not read: a small reader of the tool's documented layout, one
tab-separated line per hit, its columns named by --format-mode 4's header
line or by the --format-output list its FILE.args gives (query, target,
qaln and taln the aligned rows). Figures: the columns MMseqs2 documents as
numbers, under its names."""
import os

_NEEDED = ("query", "target", "qaln", "taln")
_NUMBERS = {"evalue", "gapopen", "pident", "fident", "nident", "qstart", "qend",
            "qlen", "tstart", "tend", "tlen", "alnlen", "raw", "bits", "qframe",
            "tframe", "mismatch", "qcov", "tcov", "qorfstart", "qorfend",
            "torfstart", "torfend"}


def _given(path):
    if os.path.exists(path + ".args"):
        with open(path + ".args") as f:
            words = f.read().split()
        if words[:1] == ["--fields"] and "," in words[1]:
            return words[1].split(",")
    return None


def _names(path):
    given = _given(path)
    if given:
        return given, False
    with open(path, encoding="latin-1") as f:
        return f.readline().rstrip("\n").split("\t"), True


def readable(path):
    names, _ = _names(path)
    return all(name in names for name in _NEEDED)


def pairs(path):
    names, header = _names(path)
    at = {name: names.index(name) for name in _NEEDED}
    with open(path, encoding="latin-1") as f:
        if header:
            f.readline()
        for line in f:
            cells = line.rstrip("\n").split("\t")
            figures = {n: float(c) for n, c in zip(names, cells)
                       if n in _NUMBERS}
            yield (cells[at["query"]], cells[at["target"]], cells[at["qaln"]],
                   cells[at["taln"]], figures)
