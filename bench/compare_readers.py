#!/usr/bin/env python3
"""Two builds of hcabatch read the same random multiple alignments, good and
malformed, and must give the same bytes: a check that a change for speed
leaves what is read alone.

usage: compare_readers.py BEFORE_HCABATCH AFTER_HCABATCH [FILES] [SEED]

FILES random files (default 2,400) of FASTA, A3M (lower-case insertions,
'.' padding), PIR, Clustal, MSF and PHYLIP (strict and relaxed, interleaved
and sequential), a third of them damaged (a byte changed, a line dropped or
doubled, a row cut). Both builds judge them all with --pairs first and all,
-j1 and -j4, with --query on some; the table, the JSON Lines, standard
output and error and the exit status are compared. Prints the files and
runs compared, or the first difference, and exits 1 on one.
"""
import os
import random
import subprocess
import sys
import tempfile

before, after = map(os.path.abspath, sys.argv[1:3])
count = int(sys.argv[3]) if len(sys.argv) > 3 else 2400
rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 37)
capitals = "ACDEFGHIKLMNPQRSTVWYX"
odd = "0123456789#!@[]{}/*~"


def residues(n, gaps="-"):
    return "".join(rng.choice(capitals) if rng.random() < 0.75 else
                   rng.choice(gaps) for _ in range(n))


def family(rows, columns, gaps="-"):
    root = residues(columns, gaps)
    out = []
    for _ in range(rows):
        out.append("".join(c if rng.random() < 0.7 else
                           rng.choice(capitals + gaps) for c in root))
    return out


def names(rows, width=None):
    out = []
    for i in range(rows):
        n = "s%d" % i if rng.random() < 0.8 else "seq_%d_%s" % (
            i, rng.choice(["x", "long_name", "a.b"]))
        out.append(n)
    return out


def pieces(text, width):
    return [text[i:i + width] for i in range(0, len(text), width)] or [""]


def fasta():
    rows = family(rng.randint(2, 7), rng.randint(1, 90),
                  rng.choice(["-", "-.", "-~"]))
    if rng.random() < 0.1:
        rows = [r.lower() if rng.random() < 0.3 else r for r in rows]
    width = rng.choice([10, 60, 1000])
    return "".join(">%s d\n%s\n" % (n, "\n".join(pieces(r, width)))
                   for n, r in zip(names(len(rows)), rows))


def a3m():
    rows = family(rng.randint(2, 7), rng.randint(1, 60))
    out = []
    for i, r in enumerate(rows):
        if i > 0 or rng.random() < 0.3:
            for _ in range(rng.randint(0, 4)):
                cut = rng.randint(0, len(r))
                ins = "".join(rng.choice("acdefghiklmnpqrstvwy.")
                              for _ in range(rng.randint(1, 12)))
                r = r[:cut] + ins + r[cut:]
        out.append(r)
    head = "#A3M#\n" if rng.random() < 0.2 else ""
    return head + "".join(">%s\n%s\n" % (n, r)
                          for n, r in zip(names(len(out)), out))


def pir():
    rows = family(rng.randint(2, 6), rng.randint(1, 80))
    return "".join(">P1;%s\nsequence:%s:::::::0.00: 0.00\n%s*\n\n" % (
        n, n, "\n".join(pieces(r, 60)))
        for n, r in zip(names(len(rows)), rows))


def clustal():
    rows = family(rng.randint(2, 6), rng.randint(1, 150))
    ids = names(len(rows))
    width = rng.choice([10, 60])
    out = ["CLUSTAL W (1.83) multiple sequence alignment\n\n\n"]
    for at in range(0, len(rows[0]), width):
        for n, r in zip(ids, rows):
            out.append("%-16s%s\n" % (n, r[at:at + width]))
        out.append("%16s%s\n\n" % ("", "*" * len(rows[0][at:at + width])))
    return "".join(out)


def msf():
    rows = family(rng.randint(2, 7), rng.randint(1, 160), rng.choice(
        [".", ".~", "-."]))
    ids = names(len(rows))
    columns = len(rows[0])
    out = ["!!AA_MULTIPLE_ALIGNMENT 1.0\n" if rng.random() < 0.7 else "",
           " x.msf  MSF: %d  Type: P  Check: 0  ..\n\n" % columns]
    kalign = rng.random() < 0.15
    for n in ids:
        out.append(" Name: %s  Len: %d  Check: 0  Weight: 1.00\n" %
                   (n, columns - 1 if kalign else columns))
    out.append("\n//\n\n")
    width = max(n for n in map(len, ids)) + 2
    for at in range(0, columns, 50):
        if not kalign:
            out.append("%s%d\n" % (" " * width, at + 1))
        for n, r in zip(ids, rows):
            part = r[at:at + 50]
            out.append("%-*s%s\n" % (width, n, " ".join(pieces(part, 10))))
        out.append("\n")
    return "".join(out)


def phylip():
    rows = family(rng.randint(2, 7), rng.randint(1, 120))
    strict = rng.random() < 0.5
    ids = [n[:10] for n in names(len(rows))]
    columns = len(rows[0])
    out = [" %d %d\n" % (len(rows), columns)]

    def name(n):
        if strict:
            return n.ljust(10) if rng.random() < 0.7 else n[:10].ljust(10)
        return n + " " * rng.randint(1, 4)

    if rng.random() < 0.6:  # interleaved
        width = rng.choice([10, 50, 60])
        for at in range(0, columns, width):
            for n, r in zip(ids, rows):
                part = " ".join(pieces(r[at:at + width], 10))
                out.append((name(n) if at == 0 else "") + part + "\n")
            out.append("\n")
    else:
        for n, r in zip(ids, rows):
            lines = pieces(r, rng.choice([10, 60, 1000]))
            out.append(name(n) + lines[0] + "\n")
            out.extend(line + "\n" for line in lines[1:])
    return "".join(out)


def damaged(text):
    lines = text.split("\n")
    kind = rng.randrange(5)
    if kind == 0 and text:
        at = rng.randrange(len(text))
        text = text[:at] + rng.choice(odd + "acgt \n") + text[at + 1:]
    elif kind == 1 and len(lines) > 2:
        del lines[rng.randrange(len(lines))]
        text = "\n".join(lines)
    elif kind == 2 and len(lines) > 2:
        i = rng.randrange(len(lines))
        lines.insert(i, lines[i])
        text = "\n".join(lines)
    elif kind == 3:
        text = text[:rng.randrange(len(text) + 1)]
    else:
        i = rng.randrange(len(lines))
        lines[i] = lines[i][:rng.randrange(len(lines[i]) + 1)]
        text = "\n".join(lines)
    return text


makers = [("fa", fasta), ("a3m", a3m), ("pir", pir), ("aln", clustal),
          ("msf", msf), ("phy", phylip)]
work = tempfile.mkdtemp()
paths = []
for i in range(count):
    ext, make = makers[i % len(makers)]
    text = make()
    if rng.random() < 0.35:
        text = damaged(text)
    if rng.random() < 0.1:
        text = text.replace("\n", "\r\n")
    path = os.path.join(work, "f%05d.%s" % (i, ext))
    with open(path, "w") as f:
        f.write(text)
    paths.append(path)

runs = 0
for options in (["--pairs", "first"], ["--pairs", "all"],
                ["--query", "s1"]):
    for jobs in ("1", "4"):
        for chunk in range(0, len(paths), 400):
            outs = []
            for build in (before, after):
                table = os.path.join(work, "table.txt")
                jsonl = os.path.join(work, "out.jsonl")
                for p in (table, jsonl):
                    if os.path.exists(p):
                        os.remove(p)
                run = subprocess.run(
                    [build, "-j", jobs, "--table", table, "--jsonl", jsonl]
                    + options + paths[chunk:chunk + 400],
                    capture_output=True, cwd=work)
                got = [run.returncode, run.stdout, run.stderr]
                for p in (table, jsonl):
                    with open(p, "rb") as f:
                        got.append(f.read())
                outs.append(got)
            runs += 1
            if outs[0] != outs[1]:
                what = ["status", "stdout", "stderr", "table", "jsonl"]
                for k, name in enumerate(what):
                    if outs[0][k] != outs[1][k]:
                        print("differ:", name, options, "-j", jobs, "files",
                              chunk, "to", chunk + 400, "in", work)
                sys.exit(1)
print("same bytes: %d files, %d runs of each build" % (len(paths), runs))
subprocess.run(["rm", "-rf", work])
