"""Whatever the module is given, it answers with a Judgement or one of the
documented exceptions, and never takes the interpreter down."""

import errno
import os
import random
import re
import subprocess
import threading
from concurrent.futures import ThreadPoolExecutor

import pytest

import hcapair
from conftest import native


def test_random_bytes_give_pairs_or_faults():
    rng = random.Random(19)
    pieces = [b">q d\n", b">s\n", b"MKV-", b"mkv.", b"*\n", b"\n", b"1",
              b"CLUSTAL W\n\n", b"q  MK-V\n", b"# STOCKHOLM 1.0\n", b"//\n",
              b"\xff\xaa", b"\t", b"\r\n", b"BLASTP 2.14\n", b"Query= q\n"]
    for _ in range(2000):
        data = b"".join(rng.choice(pieces) for _ in range(rng.randrange(12)))
        for p in hcapair.read_pairs(data, pairs=rng.choice(["first", "all"])):
            assert (p.fault is None) == (p.text is not None)
            repr(p)
            if p.fault is None:
                # Own format records may differ in length; others' rows not.
                assert p.format == "own" or len(p.row_a) == len(p.row_b)
                j = hcapair.judge(p.text, p.name)
                assert (j.stop is None) == (j.row != b"")
                repr(j)


def test_random_bytes_are_judged_or_stopped():
    rng = random.Random(18)
    alphabet = b">*\n\r-AVLPDEKX \t.\x00\x1a\xb4\xff"
    for n in range(3000):
        size = rng.choice([0, 1, 5, 50, 500, 5000])
        if n % 2:
            data = bytes(rng.choice(alphabet) for _ in range(size))
        else:
            data = rng.randbytes(size)
        j = hcapair.judge(data, "r.aln")
        assert (j.stop is None) == (j.row != b"")
        assert j.console.endswith(b"\n")


def test_huge_records_stop_at_the_limit():
    j = hcapair.judge(b">a\n" + b"A" * 10_000_000 + b"*>b\nA*")
    assert (j.stop, j.stopped_record) == ("too_long", 1)
    j = hcapair.judge(b">" + b"h" * 10_000_000 + b"\nMKV*>b\nMKV*")
    assert j.stop is None and len(j.header_a) == 10_000_000
    j = hcapair.judge_pair("V" * 2799, "L" * 2799)
    assert j.window.length == 2799 and j.significance == 0
    assert hcapair.judge_pair("V" * 2800, "L").stop == "too_long"


@pytest.mark.parametrize("call, error, text", [
    (lambda: hcapair.judge(123), TypeError, "bytes"),
    (lambda: hcapair.judge(None), TypeError, "bytes"),
    (lambda: hcapair.judge([b">a"]), TypeError, "bytes"),
    (lambda: hcapair.judge(b">a\nM*>b\nM*", 5), TypeError, "name"),
    (lambda: hcapair.judge(b"", "a\tb.aln"), ValueError, "tab or line break"),
    (lambda: hcapair.judge(b"", "a\nb.aln"), ValueError, "tab or line break"),
    (lambda: hcapair.judge(b"", "a\0b.aln"), ValueError, "NUL"),
    (lambda: hcapair.judge_pair(b"MKV", "MKV"), TypeError, "seq_a"),
    (lambda: hcapair.judge_pair("MKV", None), TypeError, "seq_b"),
    (lambda: hcapair.judge_pair("MKV", "MKV", 1), TypeError, "header_a"),
    (lambda: hcapair.judge_pair("mKV", "MKV"), ValueError,
     r"'m' at position 0: .*project_rows\(seq_a, seq_b\) upper-cases"),
    (lambda: hcapair.judge_pair("MKV", "MK.V"), ValueError,
     r"seq_b holds '\.' .*project_rows\(seq_a, seq_b\) writes '\.' as '-'"),
    (lambda: hcapair.judge_pair("MK*V", "MKV"), ValueError, "'\\*' at position 2"),
    (lambda: hcapair.judge_pair("MK V", "MKV"), ValueError, "only capital"),
    (lambda: hcapair.judge_pair("MKV", "MKV", "a\nb"), ValueError, "line feed"),
    (lambda: hcapair.from_biopython("MKV"), TypeError, "Bio.Align"),
    (lambda: hcapair.project_rows("MKV", "MK"), ValueError,
     r"seq_a and seq_b: the two rows differ in length \(3 and 2 columns\)"),
    (lambda: hcapair.project_rows("MKV", "MK1"), ValueError,
     "character '1' in a sequence row, column 3"),
    (lambda: hcapair.project_rows("MK\u00e9", "MKV"), ValueError,
     "seq_a holds '\u00e9' at position 2"),
    (lambda: hcapair.project_rows("MKV", 3), TypeError, "seq_b"),
    (lambda: hcapair.judge_files("a.aln"), TypeError, "not one path"),
    (lambda: hcapair.judge_files([1]), TypeError, "path"),
    (lambda: hcapair.judge_files(5), TypeError, "not iterable"),
    (lambda: hcapair.judge_files([], threads=-1), ValueError, "threads"),
    (lambda: hcapair.judge_files([], threads=1.5), TypeError, "threads"),
    (lambda: hcapair.judge_files([], errors="skip"), ValueError, "errors"),
    (lambda: hcapair.judge_files([], format="fastq"), ValueError,
     "unknown format 'fastq'; formats: own, pir, fasta, a2m"),
    (lambda: hcapair.judge_files([], format=b"fasta"), TypeError, "format"),
    (lambda: hcapair.judge_files([], pairs="each"), ValueError, "'first' or 'all'"),
    (lambda: hcapair.judge_files([], query=""), ValueError, "query"),
    (lambda: hcapair.judge_files([], query=3), TypeError, "query"),
    (lambda: hcapair.judge_files([], blast_fields="qseqid sseqid"),
     ValueError, "fields: "),
    (lambda: hcapair.judge_files([], blast_fields=b"qseq sseq"), TypeError,
     "blast_fields"),
    (lambda: hcapair.read_pairs(5), TypeError, "source"),
    (lambda: hcapair.read_pairs(["a.fa"]), TypeError, "source"),
    (lambda: hcapair.read_pairs("missing.fa"), FileNotFoundError, "missing"),
    (lambda: hcapair.read_pairs("a\tb.fa"), ValueError, "tab or line break"),
    (lambda: hcapair.read_pairs(b">a\nM*>b\nM*", name="a\nb"), ValueError,
     "tab or line break"),
    (lambda: hcapair.read_pairs(b"", format="nope"), ValueError, "unknown format"),
    (lambda: hcapair.read_pairs(b"", pairs=None), ValueError, "pairs"),
    (lambda: hcapair.write_table("t.txt", [b"row\n"]), TypeError, "Judgement"),
    (lambda: hcapair.write_table(3, []), TypeError, "path"),
    (lambda: hcapair.read_table(0), TypeError, "path"),
])
def test_wrong_arguments(in_tmp, call, error, text):
    with pytest.raises(error, match=text):
        call()
    assert os.listdir(in_tmp) == []


def test_an_unknown_format_is_told_in_the_programs_words(in_tmp):
    told = subprocess.run([native("hcabatch"), "--format", "fastq", "x.aln"],
                          stderr=subprocess.PIPE, check=False).stderr
    for call in (lambda: hcapair.read_pairs(b"", format="fastq"),
                 lambda: hcapair.judge_files([], format="fastq")):
        with pytest.raises(ValueError) as raised:
            call()
        assert told.startswith(b"hcabatch: %s\n" % str(raised.value).encode())


def test_files_that_cannot_be_opened(in_tmp):
    (in_tmp / "ok.aln").write_bytes(b">a\nMKV*>b\nMKV*")
    (in_tmp / "dir.aln").mkdir()
    paths = ["ok.aln", "missing.aln", "dir.aln", "tab\there.aln", "ok.aln"]
    judged = hcapair.judge_files(paths, threads=2)
    assert next(judged).stop is None
    with pytest.raises(FileNotFoundError) as raised:
        next(judged)
    assert raised.value.filename == "missing.aln"
    # Iterating on after an error goes on with the next path.
    with pytest.raises(IsADirectoryError):
        next(judged)
    with pytest.raises(ValueError, match="tab or line break"):
        next(judged)
    assert next(judged).name == "ok.aln"
    with pytest.raises(StopIteration):
        next(judged)
    kept = list(hcapair.judge_files(paths, threads=2, errors="keep"))
    assert [(j.stop, j.message) for j in kept] == [
        (None, None), ("not_opened", "File failed to open"),
        ("not_opened", "File failed to open"),
        ("path_breaks_row", "File name contains a tab or line break"),
        (None, None)]
    # Files never opened leave no table behind, as with hcapair.
    assert hcapair.write_table("t.txt", kept[1:4]) == 0
    assert not os.path.exists("t.txt")
    with pytest.raises(FileNotFoundError) as raised:
        hcapair.read_table(in_tmp / "none.txt")
    assert raised.value.filename == str(in_tmp / "none.txt")


def test_tables_that_cannot_be_written(in_tmp):
    j = hcapair.judge_pair("VVVV", "LLLL")
    with pytest.raises(OSError, match="Results file failed to open") as raised:
        hcapair.write_table("no/such/dir/t.txt", [j])
    assert raised.value.filename == "no/such/dir/t.txt"
    if not os.path.exists("/dev/full"):
        pytest.skip("no /dev/full to make a write fail")
    # Every write to /dev/full fails: no row is counted as written.
    with pytest.raises(OSError, match=r"could not be written \(0 of 2") as raised:
        hcapair.write_table("/dev/full", [j, j])
    assert raised.value.errno == errno.EIO


def test_abandoned_iteration_stops_its_threads(corpus, in_tmp):
    top, files = corpus
    paths = [str(top / name) for name, _ in files] * 20
    before = threading.active_count()
    for _ in range(5):
        judged = hcapair.judge_files(paths, threads=4, errors="keep")
        next(judged)
        judged.close()
        del judged
    started = hcapair.judge_files(paths, threads=4, errors="keep")
    assert next(started).name == paths[0]
    del started  # dropped without close()
    # Python threads only: the pipeline's own are not counted, but a hang in
    # joining them would never get here.
    assert threading.active_count() == before


def test_judging_from_many_python_threads(corpus):
    _, files = corpus
    expected = [hcapair.judge(data, name).row for name, data in files]
    with ThreadPoolExecutor(4) as pool:
        for _ in range(3):
            rows = list(pool.map(lambda f: hcapair.judge(f[1], f[0]).row, files))
            assert rows == expected


# The module states no limit, rule or message of its own: each is the
# extension's, which is the programs'. Checked against what the programs do.
def test_limits_rules_and_messages_are_the_programs(in_tmp):
    refused = subprocess.run([native("hcabatch"), "-j", "100000", "x.aln"],
                             capture_output=True)
    limit = int(re.search(rb"from 0 to (\d+)", refused.stderr).group(1))
    assert hcapair.MAX_THREADS == limit
    with pytest.raises(ValueError, match="threads must be 0 to %d, not %d"
                       % (limit, limit + 1)):
        hcapair.judge_files([], threads=limit + 1)
    assert list(hcapair.judge_files([], threads=limit)) == []

    # The names hcabatch will not put in a row are those judge() refuses.
    text = b">a\nMKV*\n>b\nMKV*\n"
    for c in "\t\n\r\v\f\x1b ":
        name = "a%sb.aln" % c
        (in_tmp / name).write_bytes(text)
        batch = subprocess.run([native("hcabatch"), "-q", "--table", "t.txt",
                                name], capture_output=True)
        try:
            hcapair.judge(text, name)
            judged = True
        except ValueError as error:
            judged = False
            assert str(error) == "%r: %s" % (name, hcapair._core.path_breaks_row)
        assert judged == (batch.returncode == 0), repr(name)
        assert (hcapair._core.path_breaks_row.encode() in batch.stderr) != judged

    said = subprocess.run([native("hcapair"), "missing.aln"], capture_output=True)
    assert said.stdout == hcapair._core.file_failed_to_open.encode() + b"\n"
