"""The figures a Judgement carries, on the worked cases whose values are
known by hand, and the Biopython entry point."""

import math

import pytest

import hcapair
from conftest import WORKED

COUNTS = ("identities", "hydrophobic_a", "hydrophobic_b", "shared_hydrophobic",
          "total_hydrophobic_a", "total_hydrophobic_b", "proline_a",
          "proline_b", "shared_proline", "charged_a", "charged_b",
          "shared_charged", "ungapped_columns")


@pytest.mark.parametrize("name, window, counts, figures", [
    ("small.aln", (0, 9, 10), (0, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 10),
     dict(hca_score=1.0, proline_score=0.0, charged_score=0.0,
          significance=(5.42, 2), threshold=(15.74, 2), share=1.0,
          observed_log=(-5.529429, 6), expected_count=2,
          verdict="Below threshold")),
    ("mixed.aln", (2, 11, 10), (4, 4, 3, 3, 4, 3, 1, 1, 0, 3, 3, 2, 8),
     dict(hca_score=0.75, proline_score=0.0,
          charged_score=float.fromhex("0x1.555556p-1"),  # 2/3 in single
          significance=(3.22, 2), threshold=(15.74, 2), share=0.8,
          ungapped_fraction=float.fromhex("0x1.99999ap-1"),  # 0.8 in single
          verdict="Below threshold")),
    ("above.aln", (0, 99, 100), None,
     dict(significance=(64.248176, 6), threshold=(20.10, 2),
          observed_log=(-64.790562, 6), expected_count=16,
          verdict="Above threshold")),
    ("gappy.aln", (0, 99, 100), None,
     dict(significance=(61.30, 2), ungapped_fraction=0.75, expected_count=21,
          verdict="Too many gaps, but still above threshold")),
    ("edge-gaps.aln", (0, 99, 100), None,
     dict(significance=(62.17, 2), verdict="Above threshold")),
    ("none-shared.aln", (0, 7, 8), None,
     dict(significance=-9999.999000000002, observed_log=None,
          expected_count=None, verdict="Below threshold")),
    ("apart.aln", (6, 2, -3), (0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
     dict(verdict="Below threshold")),
])
def test_worked_cases(name, window, counts, figures):
    j = hcapair.judge(WORKED[name], name)
    assert (j.stop, j.message, j.stopped_record) == (None, None, 0)
    assert (j.window.start, j.window.end, j.window.length) == window
    if counts:
        assert tuple(getattr(j, c) for c in COUNTS) == counts
    for field, want in figures.items():
        got = getattr(j, field)
        if isinstance(want, tuple):  # a value known to so many decimals
            assert round(got, want[1]) == pytest.approx(want[0], abs=1e-12)
        else:
            assert got == want, field


def test_records_and_signs():
    j = hcapair.judge(WORKED["mixed.aln"], "mixed.aln")
    assert (j.header_a, j.header_b) == ("m1", "m2")
    assert (j.first_non_gap_a, j.last_non_gap_a) == (2, 11)
    assert (j.first_non_gap_b, j.last_non_gap_b) == (0, 11)
    assert (j.residue_count_a, j.residue_count_b) == (9, 11)
    assert (j.stored_length_a, j.stored_length_b) == (12, 13)
    # Equal tails: an exact zero made negative, printed -0.00.
    j = hcapair.judge(WORKED["all-shared.aln"])
    assert j.significance == 0 and math.copysign(1, j.significance) < 0
    assert b"\t -0.00 \t" in j.row
    # An empty window's share is 0/0.
    j = hcapair.judge(b">a\nAAV---*>b\n---VAA*")
    assert j.window.length == 0 and math.isnan(j.share)


@pytest.mark.parametrize("data, stop, record, message", [
    (b"", "ended_before_header", 1,
     "Alignment file ended before record 1 was complete"),
    (b">a\nMK*>b", "ended_in_header", 2,
     "Alignment file ended before record 2 was complete"),
    (b">a\nMK*>b\nMK", "ended_in_body", 2,
     "Alignment file ended before record 2 was complete"),
    (b">a\n" + b"A" * 2800 + b"*>b\nA*", "too_long", 1,
     "Record 1 is longer than 2799 characters"),
    (b">a\nMK*>b\n---*", "no_residue", 2, "Record 2 holds no residue"),
])
def test_stops(data, stop, record, message):
    j = hcapair.judge(data)
    assert (j.stop, j.stopped_record, j.message) == (stop, record, message)
    assert j.row == b"" and j.console.endswith(message.encode() + b"\n")
    assert j.verdict is None and j.window is None and j.identities is None
    # The first record was read whole when the second stopped.
    assert (j.header_a, j.first_non_gap_a) == (
        ("a", 0) if record == 2 else (None if stop != "too_long" else "a", None))


def test_help_names_every_field():
    fields = [f for f in dir(hcapair.Judgement) if not f.startswith("_")]
    assert len(fields) > 30
    assert [f for f in fields if f not in hcapair.judge.__doc__] == []


def test_fields_are_the_records_under_the_same_names(tmp_path):
    # One list names a judgement's fields in hcabatch's JSON Lines record
    # and on a Judgement: the record's keys after the file's figures, in
    # order, and each attribute's value as the record writes it.
    from conftest import ROOT, run_hcabatch
    fields = list(hcapair.FIELDS)
    example = ROOT / "examples" / "close-pair.aln"
    _, _, records = run_hcabatch([str(example)], tmp_path)
    keys = list(records[0])
    assert keys[keys.index("figures") + 1:] == fields
    j = hcapair.judge(example.read_bytes(), str(example))
    w = j.window
    assert {"start": w.start, "end": w.end, "length": w.length} == \
        records[0]["window"]
    assert [getattr(j, f) for f in fields[1:]] == \
        [records[0][f] for f in fields[1:]]


def test_from_biopython_is_judge_pair_of_its_rows():
    Align = pytest.importorskip("Bio.Align", reason="Biopython not installed")
    from Bio.Align import substitution_matrices
    from Bio.Seq import Seq
    from Bio.SeqRecord import SeqRecord
    aligner = Align.PairwiseAligner()
    aligner.substitution_matrix = substitution_matrices.load("BLOSUM62")
    aligner.open_gap_score, aligner.extend_gap_score = -10, -0.5
    pairs = [("MKVLAAGIVGLLLAWQ", "MKALAGGIVLAWQ"),
             ("PEPTIDEKRHVILFYWM", "PEPDEKRHHVLFW"),
             ("MVLSPADKTNVKAAWGKVGAHAGEYGAEALERMFLSFPTTKTYFPHF",
              "MVHLTPEEKSAVTALWGKVNVDEVGGEALGRLLVVYPWTQRFFESF")]
    for a, b in pairs:
        alignment = aligner.align(a, b)[0]
        j = hcapair.from_biopython(alignment, name="bio.aln")
        same = hcapair.judge_pair(alignment[0], alignment[1], name="bio.aln")
        assert (j.console, j.row) == (same.console, same.row)
        assert "-" in alignment[0] + alignment[1] or a == b
    # Two rows of a multiple alignment, their descriptions as headers:
    # projected as hcabatch's readers project them, lower case and '.' gaps
    # included, and the column gapped in both dropped.
    msa = Align.MultipleSeqAlignment([
        SeqRecord(Seq("mK.V-LW"), id="x", description="x first"),
        SeqRecord(Seq("MKA--LW"), id="y")])
    j = hcapair.from_biopython(msa)
    assert (j.header_a, j.header_b, j.warnings) == ("x first", "y", [])
    assert j.row == hcapair.judge_pair("MK-VLW", "MKA-LW").row
    three = Align.MultipleSeqAlignment([SeqRecord(Seq("MK"), id=i)
                                        for i in "xyz"])
    with pytest.raises(ValueError, match="3 records, not 2"):
        hcapair.from_biopython(three)
    digit = Align.MultipleSeqAlignment([SeqRecord(Seq("MK1"), id="x"),
                                        SeqRecord(Seq("MKV"), id="y")])
    with pytest.raises(ValueError, match="character '1' in a sequence row"):
        hcapair.from_biopython(digit)


def test_stubs_describe_what_the_module_has():
    import ast
    from pathlib import Path
    stub = Path(hcapair.__file__).with_suffix(".pyi")
    assert (stub.parent / "py.typed").exists()
    tree = ast.parse(stub.read_text())
    top = {n.name for n in tree.body if isinstance(n, (ast.FunctionDef,
                                                       ast.ClassDef))}
    top |= {n.target.id for n in tree.body if isinstance(n, ast.AnnAssign)}
    assert top == set(hcapair.__all__)
    for kind in (hcapair.Judgement, hcapair.Pair):
        stubbed = next(n for n in tree.body
                       if isinstance(n, ast.ClassDef) and n.name == kind.__name__)
        typed = {n.name for n in stubbed.body
                 if isinstance(n, ast.FunctionDef)}
        assert typed == {f for f in dir(kind) if not f.startswith("_")}
