#!/usr/bin/env python3
"""Large files of every format read, for timing the readers: the same bytes
on every machine.

usage: make_formats.py DATA_DIR MEGABYTES OUT_DIR

The multiple alignments (pir, fasta, a3m, clustal, stockholm, msf, phylip)
are one family of 300 columns as long as MEGABYTES needs, in each format's
usual layout: FASTA and PIR rows in lines of 60, Clustal in blocks of 60,
MSF in blocks of 50 in groups of 10, PHYLIP interleaved, Stockholm each row
on one line (as hmmalign writes it), A3M with lower-case insertions. The
files of pairs (emboss, hhr, blast, blast-tab, hmmer, blast-xml) repeat a
real tool's output from DATA_DIR (tests/formats/data) until they are as
large; hhr is bench/make_hhr.py's hits of 300 columns. own is one pair, read
over and over by the benchmark.
"""
import os
import random
import subprocess
import sys

data, megabytes, out = sys.argv[1], float(sys.argv[2]), sys.argv[3]
size = int(megabytes * 1e6)
columns = 300
letters = "ACDEFGHIKLMNPQRSTVWY"
os.makedirs(out, exist_ok=True)


def family(rows, seed=11):
    rng = random.Random(seed)
    root = [rng.choice(letters) for _ in range(columns)]
    for i in range(rows):
        if i == 0:
            yield "".join(root)
            continue
        yield "".join(c if rng.random() < 0.6 else rng.choice(letters + "--")
                      for c in root)


def rows_for(bytes_per_row):
    return max(2, size // bytes_per_row)


def pieces(text, width):
    return [text[i:i + width] for i in range(0, len(text), width)]


def write(name, chunks):
    with open(os.path.join(out, name), "w") as f:
        for chunk in chunks:
            f.write(chunk)


def name(i):
    return "s%08d" % i


def fasta():
    for i, row in enumerate(family(rows_for(330))):
        yield ">%s sequence %d\n%s\n" % (name(i), i, "\n".join(pieces(row, 60)))


def pir():
    for i, row in enumerate(family(rows_for(340))):
        yield ">P1;%s\n%s, %d bases\n%s*\n" % (name(i), name(i), columns,
                                              "\n".join(pieces(row, 60)))


def a3m():
    rng = random.Random(5)
    for i, row in enumerate(family(rows_for(320))):
        if i > 0:
            cut = rng.randrange(1, columns - 1)
            row = row[:cut] + "".join(
                rng.choice(letters).lower() for _ in range(rng.randrange(4))) \
                + row[cut:]
        yield ">%s\n%s\n" % (name(i), row)


def stockholm():
    yield "# STOCKHOLM 1.0\n"
    for i, row in enumerate(family(rows_for(320))):
        yield "%s/1-%d %s\n" % (name(i), columns, row)
    yield "//\n"


def blocks(width, line):
    rows = list(family(rows_for(330)))
    for at in range(0, columns, width):
        yield from (line(i, row[at:at + width]) for i, row in enumerate(rows))
        yield "\n"


def clustal():
    yield "CLUSTAL W (1.83) multiple sequence alignment\n\n\n"
    width = 60
    rows = list(family(rows_for(340)))
    for at in range(0, columns, width):
        for i, row in enumerate(rows):
            yield "%-16s%s\n" % (name(i), row[at:at + width])
        yield " " * 16 + "*" * width + "\n\n"


def msf():
    rows = list(family(rows_for(400)))
    yield "!!AA_MULTIPLE_ALIGNMENT 1.0\n"
    yield " big.msf  MSF: %d  Type: P  January 03, 2027 18:41  Check: 0  ..\n\n" \
        % columns
    for i in range(len(rows)):
        yield " Name: %s  Len:    %d  Check: 0  Weight: 1.00\n" % (name(i),
                                                                  columns)
    yield "\n//\n\n"
    for at in range(0, columns, 50):
        yield "            %-5d%*d\n" % (at + 1, 45, at + 50)
        for i, row in enumerate(rows):
            block = row[at:at + 50].replace("-", ".")
            yield "%-12s%s\n" % (name(i), " ".join(pieces(block, 10)))
        yield "\n"


def phylip():
    rows = list(family(rows_for(320)))
    yield " %d %d\n" % (len(rows), columns)
    for at in range(0, columns, 50):
        for i, row in enumerate(rows):
            yield "%s%s\n" % ("%-10s" % name(i) if at == 0 else "",
                              row[at:at + 50])
        yield "\n"


def repeated(path):
    with open(path) as f:
        text = f.read()
    for _ in range(max(1, size // len(text))):
        yield text


for fmt, make in [("fasta.fa", fasta), ("pir.pir", pir), ("a3m.a3m", a3m),
                  ("stockholm.sto", stockholm), ("clustal.aln", clustal),
                  ("msf.msf", msf), ("phylip.phy", phylip)]:
    write(fmt, make())
for fmt, source in [("emboss.txt", "emboss/needle_pair.txt"),
                    ("blast.txt", "blast/blastp_globins.txt"),
                    ("blast-tab.tab", "blast-tab/blastp_std.tab"),
                    ("hmmer.out", "hmmer/jackhmmer.out"),
                    ("blast-xml.xml", "blast-xml/blastp_globins.xml")]:
    write(fmt, repeated(os.path.join(data, source)))
with open(os.path.join(out, "hhr.hhr"), "w") as f:
    subprocess.run([sys.executable,
                    os.path.join(os.path.dirname(__file__), "make_hhr.py"),
                    str(size // 2600), str(columns), "7"], stdout=f, check=True)
with open(os.path.join(out, "own.aln"), "w") as f:
    rows = list(family(2))
    f.write(">%s\n%s*\n>%s\n%s*\n" % (name(0), "\n".join(pieces(rows[0], 60)),
                                       name(1), "\n".join(pieces(rows[1], 60))))
