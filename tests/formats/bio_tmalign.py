"""An independent reader of TM-align's report, which Biopython does not
read, for biopython_check.py. Written from the layout the tool documents and
prints: "Name of Chain_1: NAME" and "Name of Chain_2: NAME" lines, then a
line that opens with '(":" denotes' and, under it, the first chain's row,
the line of distance marks and the second chain's row. One pair per report.
"""


def readable(path):
    return path.endswith(".txt")


def pairs(path):
    with open(path, encoding="latin-1") as f:
        lines = [line.rstrip("\r\n") for line in f]
    names = {}
    for i, line in enumerate(lines):
        for n in ("1", "2"):
            prefix = "Name of Chain_" + n + ":"
            if line.startswith(prefix):
                names[n] = line[len(prefix):].split()[0]
        if line.startswith('(":" denotes'):
            yield names["1"], names["2"], lines[i + 1].strip(), \
                lines[i + 3].strip()
            names = {}
