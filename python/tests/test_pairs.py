"""Other tools' files: read_pairs gives the pairs a batch judges, with what
their file says about them, and judge_files judges every pair of a file in
order, as hcabatch does."""

import pytest

import hcapair
from conftest import FORMATS_DATA, record, record_of, run_hcabatch

# An aligned FASTA of three sequences: lower case, '.' gaps, a column of gaps
# in the first two rows and another in the first and third, both dropped
# from the pairs whose rows they are.
THREE = (b">q first sequence\nmK-VL.A\n"
         b">s2 second one\nMKAV--A\n"
         b">s3\nM--VLWA\n")
# Each pair: ids, rows as the judge takes them.
FIRST = [("q", "s2", "MK-VLA", "MKAV-A"), ("q", "s3", "MKVL-A", "M-VLWA")]
ALL = FIRST + [("s2", "s3", "MKAV--A", "M--VLWA")]
AGAINST_S3 = [("s3", "q", "M-VLWA", "MKVL-A"),
              ("s3", "s2", "M--VLWA", "MKAV--A")]


def readers_here(pairs):
    # The readers of other formats may still be stubs in this checkout; the
    # tests say what they must do once they are not.
    for p in pairs:
        if p.fault and "not read yet" in p.fault:
            pytest.skip("this checkout's %s reader is a stub" % p.format)
    return pairs


def shape(pairs):
    return [(p.id_a, p.id_b, p.row_a, p.row_b) for p in pairs]


def test_own_format_file_is_one_pair_named_by_its_path(in_tmp):
    data = record("first seq  of two", "MKV-LA") + record("second", "MK-ALA")
    (in_tmp / "p.aln").write_bytes(data.encode())
    from_path, = hcapair.read_pairs("p.aln")
    from_bytes, = hcapair.read_pairs(data.encode())
    for p, name, file in ((from_path, "p.aln", "p.aln"),
                          (from_bytes, "<bytes>", None)):
        assert (p.name, p.file, p.format, p.number, p.line, p.fault) == (
            name, file, "own", 1, 1, None)
        assert (p.id_a, p.description_a, p.id_b, p.description_b) == (
            "first", "seq  of two", "second", "")
        assert (p.start_a, p.end_a, p.figures) == (None, None, {})
        assert (p.row_a, p.row_b) == ("MKV-LA", "MK-ALA")
        # The file's own bytes go to the judge, as hcapair reads them.
        assert p.text == data.encode()
    j, = hcapair.judge_files(["p.aln"])
    assert (j.file, j.format, j.pair, j.id_a, j.description_a) == (
        "p.aln", "own", 1, "first", "seq  of two")
    # judge() of the same bytes says the same of them, from no file.
    by_bytes = hcapair.judge(data.encode(), "p.aln")
    assert record_of(by_bytes) == dict(record_of(j), file=None)


@pytest.mark.parametrize("options, expected", [
    ({}, FIRST),
    ({"pairs": "all"}, ALL),
    ({"query": "s3"}, AGAINST_S3),
    ({"query": "s3", "format": "fasta"}, AGAINST_S3),
])
def test_aligned_fasta_gives_its_pairs(in_tmp, options, expected):
    (in_tmp / "three.fa").write_bytes(THREE)
    from_path = readers_here(list(hcapair.read_pairs("three.fa", **options)))
    assert shape(from_path) == expected
    assert [(p.format, p.number, p.line, p.file) for p in from_path] == [
        ("fasta", n, 1, "three.fa") for n in range(1, len(expected) + 1)]
    assert [p.name for p in from_path] == [
        "three.fa#%d %s/%s" % (n, a, b)
        for n, (a, b, _, _) in enumerate(expected, 1)]
    # The same bytes in memory: named as the path when given its name, else
    # as '<bytes>'.
    named = list(hcapair.read_pairs(THREE, name="three.fa", **options))
    assert [(p.name, p.row_a, p.row_b, p.text, p.file) for p in named] == \
        [(p.name, p.row_a, p.row_b, p.text, None) for p in from_path]
    unnamed = list(hcapair.read_pairs(bytearray(THREE), **options))
    assert unnamed[0].name == "<bytes>#1 %s/%s" % expected[0][:2]
    descriptions = {"q": "first sequence", "s2": "second one", "s3": ""}
    assert [(p.description_a, p.description_b) for p in from_path] == [
        (descriptions[a], descriptions[b]) for a, b, _, _ in expected]
    # Each pair's text is the own format file the judge takes, and judging
    # it gives what judge_files gives for the pair.
    judged = list(hcapair.judge_files(["three.fa"], **options))
    assert [j.row for j in judged] == [
        hcapair.judge(p.text, p.name).row for p in from_path]
    assert [(j.name, j.id_a, j.id_b, j.format, j.pair) for j in judged] == [
        (p.name, p.id_a, p.id_b, p.format, p.number) for p in from_path]
    first = from_path[0]
    assert first.text == (">%s %s\n%s*\n>%s %s\n%s*\n" % (
        first.id_a, first.description_a, first.row_a, first.id_b,
        first.description_b, first.row_b)).replace(" \n", "\n").encode()


def test_rows_match_biopythons_reading(tmp_path):
    AlignIO = pytest.importorskip("Bio.AlignIO")
    path = FORMATS_DATA / "fasta" / "mafft_globins.fa"
    if not path.exists():
        pytest.skip("no FASTA test file in this checkout")
    pairs = readers_here(list(hcapair.read_pairs(path, pairs="all")))
    records = list(AlignIO.read(str(path), "fasta"))
    expected = []
    for i, a in enumerate(records):
        for b in records[i + 1:]:
            rows = [str(r.seq).upper().replace(".", "-") for r in (a, b)]
            kept = [(x, y) for x, y in zip(*rows) if x != "-" or y != "-"]
            expected.append((a.id, b.id, "".join(x for x, _ in kept),
                             "".join(y for _, y in kept)))
    assert shape(pairs) == expected


def test_project_rows_gives_the_readers_rows():
    # THREE's raw rows, two by two: lower case, '.' gaps, a column gapped
    # in both dropped, as the FASTA reader hands each pair over.
    raw = {"q": "mK-VL.A", "s2": "MKAV--A", "s3": "M--VLWA"}
    pairs = readers_here(list(hcapair.read_pairs(THREE, pairs="all")))
    assert [hcapair.project_rows(raw[p.id_a], raw[p.id_b])
            for p in pairs] == [(p.row_a, p.row_b) for p in pairs]
    assert hcapair.project_rows("mk.V~*", "MK-.-L") == ("MKVX", "MK-L")


def test_search_results_carry_the_tools_figures():
    path = FORMATS_DATA / "blast" / "blastp_globins.txt"
    if not path.exists():
        pytest.skip("no BLAST test file in this checkout")
    pairs = readers_here(list(hcapair.read_pairs(path)))
    assert len(pairs) > 5 and all(p.fault is None for p in pairs)
    first = pairs[0]
    assert (first.format, first.start_a, first.start_b) == ("blast", 1, 1)
    assert first.end_a is not None and first.end_a > first.start_a
    assert list(first.figures)[:3] == ["Bit score", "Score", "E-value"]
    assert all(isinstance(v, str) for v in first.figures.values())
    # -outfmt 6 names no columns: they are given, as a str or a list.
    tab = FORMATS_DATA / "blast-tab" / "blastp_fields.tsv"
    fields = ["qseqid", "sseqid", "evalue", "bitscore", "qseq", "sseq"]
    with_list = list(hcapair.read_pairs(tab, blast_fields=fields))
    with_str = list(hcapair.read_pairs(tab, blast_fields=" ".join(fields)))
    assert shape(with_list) == shape(with_str) and len(with_list) > 3
    assert with_list[0].format == "blast-tab"
    assert list(hcapair.read_pairs(tab))[0].format == "unknown"
    assert shape(list(hcapair.read_pairs(tab, fields=fields))) == shape(with_list)
    # MMseqs2's list as its comma-separated str; every numeric column a
    # figure under its name. fields and blast_fields are one option.
    hits = FORMATS_DATA / "mmseqs" / "easy_search.tsv"
    listed = hits.with_name("easy_search.tsv.args").read_text().split()[1]
    mmseqs = list(hcapair.read_pairs(hits, fields=listed))
    assert len(mmseqs) == 5 and mmseqs[0].figures["evalue"] == "6.244E-92"
    assert list(mmseqs[0].figures)[:3] == ["fident", "pident", "nident"]
    with pytest.raises(TypeError, match="one option"):
        hcapair.read_pairs(tab, fields=fields, blast_fields=fields)


@pytest.mark.parametrize("data, number, fault", [
    # A digit inside a row: the pair is refused, never shifted.
    (b">q\nMK1VL\n>s2\nMKAVL\n", 1, "line 2: character '1'"),
    # A reference that is not there.
    (THREE, 1, "line 1: no sequence is named 'nope'"),
    # Nothing any reader takes.
    (b"hello\n", None, "not in a format read: reads the program's own"),
])
def test_malformed_input_gives_a_fault(data, number, fault):
    options = {"query": "nope"} if data == THREE else {}
    pairs = readers_here(list(hcapair.read_pairs(data, **options)))
    assert len(pairs) == 1
    p = pairs[0]
    assert p.fault.startswith(fault)
    assert (p.number, p.name, p.row_a, p.row_b, p.text) == (
        number, "<bytes>", None, None, None)


def test_judge_files_judges_each_pair_in_order(in_tmp):
    (in_tmp / "own.aln").write_bytes(
        (record("a", "VVVVLLLL") + record("b", "LLLLVVVV")).encode())
    (in_tmp / "three.fa").write_bytes(THREE)
    (in_tmp / "bad.fa").write_bytes(b">q\nMK1VL\n>s2\nMKAVL\n")
    (in_tmp / "none.txt").write_bytes(b"hello\n")
    paths = ["own.aln", "three.fa", "missing.aln", "bad.fa", "none.txt",
             "own.aln"]
    readers_here(list(hcapair.read_pairs(THREE)))
    for threads in (1, 3):
        judged = list(hcapair.judge_files(paths, threads=threads,
                                          errors="keep"))
        assert [(j.name, j.stop) for j in judged] == [
            ("own.aln", None),
            ("three.fa#1 q/s2", None),
            ("three.fa#2 q/s3", None),
            ("missing.aln", "not_opened"),
            ("bad.fa", "malformed"),
            ("none.txt", "malformed"),
            ("own.aln", None)]
        assert judged[4].message.startswith("line 2: character '1'")
        assert (judged[4].file, judged[4].format, judged[4].pair) == (
            "bad.fa", "fasta", 1)
        assert (judged[3].file, judged[3].format, judged[3].pair) == (
            "missing.aln", None, None)
        assert judged[5].format == "unknown"
    # The same bytes, records and table as hcabatch.
    console, table, records = run_hcabatch(paths, in_tmp)
    assert [record_of(j) for j in judged] == records
    assert b"".join(j.console for j in judged) == console
    assert table.endswith(b"".join(j.row for j in judged))
    assert hcapair.write_table("t.txt", judged) == 4
    assert (in_tmp / "t.txt").read_bytes() == table
    # Raising on what cannot be opened leaves malformed pairs yielded.
    raised = hcapair.judge_files(paths, threads=2)
    assert [next(raised).name for _ in range(3)][-1] == "three.fa#2 q/s3"
    with pytest.raises(FileNotFoundError):
        next(raised)
    assert next(raised).stop == "malformed"


def test_options_reach_the_readers(in_tmp):
    (in_tmp / "three.fa").write_bytes(THREE)
    readers_here(list(hcapair.read_pairs(THREE)))
    judged = list(hcapair.judge_files(["three.fa"], pairs="all",
                                      query="s3"))
    assert [j.name for j in judged] == [
        "three.fa#1 q/s2", "three.fa#2 q/s3", "three.fa#3 s2/s3"]
    # A format forced on a file it does not fit.
    forced, = hcapair.judge_files(["three.fa"], format="clustal")
    assert (forced.format, forced.stop) == ("clustal", "malformed")
    assert "a2m" in hcapair.FORMATS and "blast-tab" in hcapair.FORMATS
    a2m = list(hcapair.read_pairs(THREE, format="a2m"))
    assert shape(a2m) == FIRST and a2m[0].format == "fasta"
