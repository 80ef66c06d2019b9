"""Shared inputs for the module's tests: alignment files of many shapes and
what the native programs make of them.

The native programs come from the build directory named by HCAPAIR_BUILD
(default: build/ at the top of the repository); the tests fail rather than
skip when they are missing, since every comparison needs them.
"""

import codecs
import gzip
import json
import math
import os
import random
import re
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


# Files of other tools' formats, made by the real tools (see the make.sh
# beside them), a folder for each format: several pairs each, some of one
# pair, and some that need their options given (in FILE.args beside them).
FORMATS_DATA = ROOT / "tests" / "formats" / "data"


def _options(line):
    # One line of hcabatch's options; a field list takes the rest of the
    # line as its one argument.
    words = line.split()
    for i, word in enumerate(words):
        if word in ("--fields", "--blast-fields"):
            return words[:i + 1] + [line.split(word, 1)[1].strip()]
    return words


def real_tool_files():
    """Every file of every format's folder of the format tests, as
    (relative path, bytes, hcabatch's options for it)."""
    files = []
    for p in sorted(FORMATS_DATA.glob("*/*")):
        if p.suffix in (".sh", ".args"):
            continue
        args = p.with_name(p.name + ".args")
        options = _options(args.read_text()) if args.exists() else []
        files.append(("formats/%s/%s" % (p.parent.name, p.name),
                      p.read_bytes(), options))
    return files


def formats_files():
    """The format readers' test files as (relative path, bytes)."""
    return [(name, data) for name, data, _ in real_tool_files()]


def module_options(options):
    """hcabatch's options for a file as the module's keyword arguments."""
    names = {"--fields": "fields", "--blast-fields": "blast_fields",
             "--format": "format", "--query": "query", "--pairs": "pairs"}
    if len(options) % 2 or any(o not in names for o in options[::2]):
        pytest.fail("options the module does not take: %r" % (options,))
    return {names[o]: v for o, v in zip(options[::2], options[1::2])}


def crlf_twin(data):
    """`data` with each LF not already after a CR as CR LF; a gzip file's
    content so, compressed again."""
    if data[:2] == b"\x1f\x8b":
        return gzip.compress(crlf_twin(gzip.decompress(data)), mtime=0)
    return re.sub(rb"(?<!\r)\n", b"\r\n", data)


def run_hcabatch(paths, cwd, *options):
    """hcabatch -j2 --trace over `paths` in `cwd`: its console bytes, the
    table it wrote (b'' for none) and its JSON Lines records."""
    console = subprocess.run(
        [native("hcabatch"), "-q", "-j2", "--trace", "--table", "batch.txt",
         "--jsonl", "batch.jsonl", *options, *paths],
        cwd=cwd, stdout=subprocess.PIPE, check=False).stdout
    table = cwd / "batch.txt"
    rows = table.read_bytes() if table.exists() else b""
    lines = (cwd / "batch.jsonl").read_text(encoding="utf-8").split("\n")[:-1]
    for name in ("batch.txt", "batch.jsonl"):
        if (cwd / name).exists():
            (cwd / name).unlink()
    return console, rows, [json.loads(line) for line in lines]


def _figure(text):
    # A tool's figure as the JSON Lines record gives it: a number when the
    # whole text is one.
    try:
        value = float(text)
    except ValueError:
        return text
    if math.isfinite(value) and not any(c in text for c in "xXnN"):
        return value
    return text


def _number(value):
    if value is None or not math.isfinite(value):
        return None
    return value


def _latin1_bytes(error):
    bad = error.object[error.start:error.end]
    return "".join(chr(b) for b in bad), error.end


codecs.register_error("hcapair-latin1", _latin1_bytes)


def _json_text(value):
    # Names come from files as any bytes: the module gives them as str with
    # surrogate escapes, the JSON Lines as UTF-8 with what is not UTF-8
    # taken byte by byte as Latin-1.
    if isinstance(value, str):
        raw = value.encode("utf-8", "surrogateescape")
        return raw.decode("utf-8", "hcapair-latin1")
    if isinstance(value, dict):
        return {_json_text(k): _json_text(v) for k, v in value.items()}
    return value


def record_of(j):
    """What hcabatch --jsonl writes for the pair of a Judgement, from the
    Judgement's own fields."""
    stop = j.stop
    if stop is None:
        status = "judged"
    elif stop in ("malformed", "not_opened", "path_breaks_row"):
        status, stop = stop, None
    else:
        status = "stopped"
    record = {"name": j.name, "file": j.file, "format": j.format,
              "pair": j.pair, "status": status, "stop": stop,
              "message": j.message, "warnings": j.warnings}
    for r in "ab":
        record[r] = None if getattr(j, "id_" + r) is None else {
            k: getattr(j, "%s_%s" % (k, r))
            for k in ("id", "description", "start", "end")}
    record["figures"] = {k: _figure(v) for k, v in j.figures.items()}
    record = _json_text(record)
    if status == "judged":
        w = j.window
        record["window"] = {"start": w.start, "end": w.end,
                            "length": w.length}
        record["align_length"] = j.stored_length_b
        record["length_a"] = j.residue_count_a
        record["length_b"] = j.residue_count_b
        for name in ("identities", "hydrophobic_a", "hydrophobic_b",
                     "shared_hydrophobic", "total_hydrophobic_a",
                     "total_hydrophobic_b", "proline_a", "proline_b",
                     "shared_proline", "charged_a", "charged_b",
                     "shared_charged", "ungapped_columns"):
            record[name] = getattr(j, name)
        for name in ("hca_score", "proline_score", "charged_score",
                     "ungapped_fraction", "share", "significance",
                     "observed_log", "expected_count", "threshold"):
            record[name] = _number(getattr(j, name))
        record["verdict"] = j.verdict
    return record
