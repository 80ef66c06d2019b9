"""Shared inputs for the module's tests: alignment files of many shapes and
what the native programs make of them.

The native programs come from the build directory named by HCAPAIR_BUILD
(default: build/ at the top of the repository); the tests fail rather than
skip when they are missing, since every comparison needs them.
"""

import os
import random
import shutil
import subprocess
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("HCAPAIR_BUILD", ROOT / "build"))

LETTERS = "ACDEFGHIKLMNPQRSTVWXY"
HYDROPHOBIC = "VILFYWM"


def native(program):
    path = BUILD / program
    if not path.is_file():
        pytest.fail("%s not built: set HCAPAIR_BUILD to a build directory "
                    "holding hcapair and hcabatch" % path)
    return str(path)


def record(header, body, wrap=60, line_end="\n"):
    lines = [body[i:i + wrap] for i in range(0, len(body), wrap)] or [""]
    return ">" + header + line_end + line_end.join(lines) + "*" + line_end


def random_pair(rng, length):
    """Two aligned rows of `length` columns: a shared ancestor, mutations,
    runs of gaps (leading and trailing too) and a hydrophobic bias that
    varies from pair to pair."""
    bias = rng.random()

    def residue():
        if rng.random() < bias * 0.6:
            return rng.choice(HYDROPHOBIC)
        return rng.choice(LETTERS)

    a = [residue() for _ in range(length)]
    identity = rng.random()
    b = [c if rng.random() < identity else residue() for c in a]
    for row in (a, b):
        for _ in range(rng.randrange(0, 4)):
            start = rng.randrange(length)
            for i in range(start, min(length, start + rng.randrange(1, 30))):
                row[i] = "-"
    return "".join(a), "".join(b)


def generated(rng, count):
    """`count` alignment files as (file name, bytes): mostly well-formed
    pairs of 1 to 700 columns, some at the 2,799 limit, and some each of the
    shapes a reader must cope with."""
    files = []
    for n in range(count):
        length = rng.choice([rng.randrange(1, 40), rng.randrange(40, 700),
                             rng.randrange(40, 700), 2799])
        a, b = random_pair(rng, length)
        shape = n % 10
        line_end = "\r\n" if shape == 1 else "\n"
        text = ("preamble\n" if shape == 2 else "") + \
            record("seq%d_a description" % n, a, rng.choice([50, 60, 80]),
                   line_end) + \
            record("seq%d_b" % n, b, 60, line_end)
        if shape == 3:  # numbered blocks and blanks in the body
            text = text.replace(a[:10], a[:5] + " 10 " + a[5:10], 1)
        elif shape == 4:  # cut short somewhere
            text = text[:rng.randrange(len(text))]
        elif shape == 5 and n % 20 == 5:  # a record one too long
            text = record("long", "A" * 2800) + record("b", b)
        elif shape == 6:  # stretches that may not overlap
            text = record("left", a[: length // 2] + "-" * length) + \
                record("right", "-" * length + b[length // 2:])
        elif shape == 7:  # lower case and '.' gaps, dropped by the reader
            text = text.replace("A", "a").replace("-", ".", 3)
        files.append(("gen%03d.aln" % n, text.encode()))
    return files


# The alignments of the worked cases, as files.
WORKED = {
    "small.aln": record("s1", "VVVVVAAAAA") + record("s2", "LLLLLGGGGG"),
    "mixed.aln": record("m1", "--MKPLVDE-AW") + record("m2", "MMKP-IVEEXAW-"),
    "all-shared.aln": record("a", "VVVV") + record("b", "LLLL"),
    "apart.aln": record("a", "ABC------") + record("b", "------DEF"),
    "above.aln": record("a", "V" * 40 + "A" * 60) + record("b", "L" * 40 + "G" * 60),
    "gappy.aln": record("a", "V" * 40 + "-" * 25 + "A" * 35)
    + record("b", "L" * 40 + "G" * 60),
    "edge-gaps.aln": record("a", "V" * 40 + "-" * 20 + "A" * 40)
    + record("b", "L" * 40 + "G" * 60),
    "none-shared.aln": record("a", "VVVVAAAA") + record("b", "GGGGLLLL"),
    "gaps-only.aln": record("a", "----") + record("b", "VVVV"),
}


@pytest.fixture(scope="session")
def corpus(tmp_path_factory):
    """Every alignment file of the tests under one directory, as
    (relative path, bytes): the examples, the fuzzing seeds, the worked
    cases and a few hundred generated ones."""
    top = tmp_path_factory.mktemp("corpus")
    files = []
    for folder, pattern in (("examples", "*.aln"), ("examples", "*.fasta"),
                            ("tests/fuzzing/corpus/judge", "*")):
        for path in sorted((ROOT / folder).glob(pattern)):
            files.append(("%s/%s" % (folder.split("/")[-1], path.name),
                          path.read_bytes()))
    files += [("worked/" + name, text.encode()) for name, text in WORKED.items()]
    files += [("gen/" + name, data)
              for name, data in generated(random.Random(18), 300)]
    for name, data in files:
        (top / name).parent.mkdir(parents=True, exist_ok=True)
        (top / name).write_bytes(data)
    return top, files


@pytest.fixture(scope="session")
def native_runs(corpus):
    """hcapair run once per corpus file, in order, in the corpus directory:
    each file's console bytes and the results.txt they build."""
    top, files = corpus
    hcapair = native("hcapair")
    consoles = [subprocess.run([hcapair, name], cwd=top, check=True,
                               stdout=subprocess.PIPE).stdout
                for name, _ in files]
    table = (top / "results.txt").read_bytes()
    (top / "results.txt").unlink()
    return consoles, table


@pytest.fixture
def in_tmp(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    return tmp_path


def copy_corpus(corpus, target):
    top, files = corpus
    for name, _ in files:
        (target / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(top / name, target / name)
    return [name for name, _ in files]
