"""The module against the native programs: the same console bytes, rows and
tables for every alignment of the corpus."""

import os
import subprocess
import sys

import pytest

import hcapair
from conftest import (ROOT, copy_corpus, crlf_twin, formats_files,
                      module_options, native, real_tool_files, record_of,
                      run_hcabatch)


def header():
    return (b"FILE.ALN\t Align length\tIdentities\tHydrophobic A\tLength A\t"
            b"Hydrophobic B\tLength B\tCommon Hydrophobic\tHCA score\t"
            b"Proline score\tCharged aa score\t -log P\xb4 \t"
            b"Length (no gaps)\tLength\tThreshold\n")


def test_judge_gives_hcapairs_console_and_rows(corpus, native_runs):
    _, files = corpus
    consoles, table = native_runs
    judged = [hcapair.judge(data, name) for name, data in files]
    wrong = [name for (name, _), j, c in zip(files, judged, consoles)
             if j.console != c]
    assert wrong == []
    assert header() + b"".join(j.row for j in judged) == table
    # The corpus reaches every outcome, so the comparison covers them all.
    assert {j.stop for j in judged} == {
        None, "ended_before_header", "ended_in_header", "ended_in_body",
        "too_long", "no_residue"}
    assert {j.verdict for j in judged} >= {
        "Below threshold", "Above threshold",
        "Too many gaps, but still above threshold"}


@pytest.mark.parametrize("threads", [1, 4])
def test_judge_files_gives_what_hcabatch_gives(corpus, native_runs, in_tmp,
                                               threads):
    names = copy_corpus(corpus, in_tmp)
    for name, data in formats_files():
        (in_tmp / name).parent.mkdir(parents=True, exist_ok=True)
        (in_tmp / name).write_bytes(data)
    others = [name for name, _ in formats_files()]
    # Files of many pairs among those of one, and a missing file, kept: it
    # says what hcabatch says.
    paths = names[:50] + others + ["missing.aln"] + names[50:]
    judged = list(hcapair.judge_files(paths, threads=threads, errors="keep"))
    console, table, records = run_hcabatch(paths, in_tmp)
    assert [record_of(j) for j in judged] == records
    assert b"".join(j.console for j in judged) == console
    assert header() + b"".join(j.row for j in judged) == table
    missing = next(j for j in judged if j.file == "missing.aln")
    assert (missing.stop, missing.message, missing.console, missing.row) == (
        "not_opened", "File failed to open", b"File failed to open\n", b"")
    # A file in the program's own format is judged as hcapair judges it.
    consoles, _ = native_runs
    own = {j.file: j.console for j in judged if j.format == "own"}
    assert len(own) > 300
    assert [own[name] for name in names if name in own] == \
        [c for name, c in zip(names, consoles) if name in own]
    # The readers' files give many pairs each, every format among them.
    assert {j.format for j in judged} >= {
        "own", "fasta", "a3m", "pir", "clustal", "stockholm", "blast",
        "blast-tab", "unknown"}
    assert len(judged) > len(paths) + 60


@pytest.mark.parametrize("line_ends", ["as written", "CR LF"])
def test_every_real_tool_file_is_read_as_hcabatch_reads_it(
        tmp_path, monkeypatch, line_ends):
    # Each file by path and as bytes, with its options, against hcabatch's
    # records, rows and messages for the file as it is.
    reference, given = tmp_path / "reference", tmp_path / "given"
    for name, data, options in real_tool_files():
        if line_ends == "CR LF":
            data, original = crlf_twin(data), data
        else:
            original = data
        for top, content in ((reference, original), (given, data)):
            (top / name).parent.mkdir(parents=True, exist_ok=True)
            (top / name).write_bytes(content)
        _, table, records = run_hcabatch([name], reference, *options)
        monkeypatch.chdir(given)
        chosen = module_options(options)
        judged = list(hcapair.judge_files([name], errors="keep", **chosen))
        assert [record_of(j) for j in judged] == records, name
        assert header() + b"".join(j.row for j in judged) == table, name
        # As bytes, each pair judged from its own two records, each fault
        # said as hcabatch says it.
        from_bytes = [
            (p.name, p.fault, b"" if p.fault else hcapair.judge(p.text, p.name).row)
            for p in hcapair.read_pairs(data, name=name, **chosen)]
        assert from_bytes == [
            (j.name, j.message if j.stop == "malformed" else None, j.row)
            for j in judged], name


def test_write_table_writes_what_hcabatch_writes(corpus, in_tmp):
    names = copy_corpus(corpus, in_tmp)
    subprocess.run([native("hcabatch"), "-q", "-j2", "--table", "batch.txt",
                    *names], check=False)
    table = (in_tmp / "batch.txt").read_bytes()
    judged = list(hcapair.judge_files(names, threads=2))
    rows = table.count(b"\n") - 1
    assert hcapair.write_table("module.txt", judged) == rows
    assert (in_tmp / "module.txt").read_bytes() == table
    # A second batch adds rows and no second header.
    assert hcapair.write_table(in_tmp / "module.txt", judged[:3]) == 3
    assert (in_tmp / "module.txt").read_bytes() == \
        table + b"".join(j.row for j in judged[:3])


def test_write_table_opens_the_table_as_hcapair_does(in_tmp):
    stopped = hcapair.judge(b">cut short\nMKV")
    # Nothing judged at all: no table appears.
    assert hcapair.write_table("none.txt", []) == 0
    assert not (in_tmp / "none.txt").exists()
    # An alignment that stops writes no row, but hcapair has opened the
    # table for it by then, so a new one holds its header.
    assert hcapair.write_table("stopped.txt", [stopped]) == 0
    assert (in_tmp / "stopped.txt").read_bytes() == header()
    # An existing empty table gains rows only.
    (in_tmp / "empty.txt").write_bytes(b"")
    j = hcapair.judge_pair("VVVV", "LLLL", name="x.aln")
    hcapair.write_table("empty.txt", [j])
    assert (in_tmp / "empty.txt").read_bytes() == j.row


def test_judge_pair_is_judge_of_the_written_file():
    import random
    from conftest import random_pair, record
    rng = random.Random(7)
    for n in range(100):
        a, b = random_pair(rng, rng.randrange(1, 400))
        by_pair = hcapair.judge_pair(a, b, "first %d" % n, "second",
                                     name="p.aln")
        by_file = hcapair.judge((record("first %d" % n, a) +
                                 record("second", b)).encode(), "p.aln")
        assert (by_pair.console, by_pair.row, by_pair.stop) == \
            (by_file.console, by_file.row, by_file.stop)


def test_every_pair_of_a_family_has_hcabatchs_figures_to_the_bit(in_tmp):
    # 79,800 pairs i<j: their significance and observed log to the last
    # bit, as the programs and the page compute them (one exp and log).
    # The generator in an interpreter of its own, without the sanitizer
    # runtime the sanitized runs preload into this one.
    clean = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    family = subprocess.run(
        [sys.executable, str(ROOT / "bench" / "make_family.py"), "400", "300",
         "0.6", "7", "f"], stdout=subprocess.PIPE, check=True,
        env=clean).stdout
    (in_tmp / "family.sto").write_bytes(family)
    _, _, records = run_hcabatch(["family.sto"], in_tmp, "--pairs", "all")
    judged = list(hcapair.judge_files(["family.sto"], threads=2, pairs="all"))
    assert len(judged) == len(records) == 400 * 399 // 2
    assert [record_of(j) for j in judged] == records
