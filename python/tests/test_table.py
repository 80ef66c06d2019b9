"""Reading tables back, and appending to one table from many processes."""

import math
import subprocess
import sys

import pytest

import hcapair


def printed(value, decimals):
    # Within half a unit of the last printed digit; a tie rounds either way.
    return pytest.approx(value, abs=0.5 * 10 ** -decimals * (1 + 1e-9))


def test_read_table_round_trips_every_column(corpus, native_runs, in_tmp):
    _, files = corpus
    _, table = native_runs
    judged = [j for j in (hcapair.judge(data, name) for name, data in files)
              if j.stop is None]
    (in_tmp / "lf.txt").write_bytes(table)
    (in_tmp / "crlf.txt").write_bytes(table.replace(b"\n", b"\r\n"))
    assert len(hcapair.COLUMNS) == 16
    assert hcapair.COLUMNS[::5] == ("FILE.ALN", "Hydrophobic B",
                                     "Charged aa score", "Threshold")
    assert hcapair.COLUMNS[11:15] == ("-log P\u00b4", "Length (no gaps)",
                                      "Length", "Verdict")
    rows = hcapair.read_table(in_tmp / "lf.txt")
    assert hcapair.read_table("crlf.txt") == rows
    assert len(rows) == len(judged)
    for row, j in zip(rows, judged):
        assert list(row) == list(hcapair.COLUMNS)
        assert [row[c] for c in hcapair.COLUMNS] == [
            j.name, j.stored_length_b, j.identities, j.hydrophobic_a,
            j.residue_count_a, j.hydrophobic_b, j.residue_count_b,
            j.shared_hydrophobic, printed(j.hca_score, 2),
            printed(j.proline_score, 6), printed(j.charged_score, 6),
            printed(j.significance, 2), j.ungapped_columns, j.window.length,
            j.verdict, printed(j.threshold, 2)]
        # Every number is the one its own cell prints, not only close to the
        # judgement's: the nearest double to the cell's text, its sign and a
        # nan included.
        cells = j.row.decode("utf-8", "surrogateescape").split("\t")
        threshold = cells.pop().split(": ")[1]
        for column, cell in zip(hcapair.COLUMNS[1:14] + ("Threshold",),
                                cells[1:] + [threshold]):
            value = row[column]
            assert repr(type(value)(cell.strip())) == repr(value), column


def test_read_table_header_rows_and_types(in_tmp):
    j = hcapair.judge_pair("VVVVVAAAAA", "LLLLLGGGGG", name="a b.aln")
    hcapair.write_table("t.txt", [j, j])
    # A header appended below rows (a table made anew by another tool) and
    # the header's UTF-8 form are skipped like the first one.
    with open("t.txt", "ab") as f:
        f.write(b"FILE.ALN\t Align length\n" + j.row)
    rows = hcapair.read_table("t.txt")
    assert len(rows) == 3
    row = rows[0]
    assert row["FILE.ALN"] == "a b.aln"
    assert (type(row["Length"]), type(row["HCA score"]),
            type(row["-log P\u00b4"])) == (int, float, float)
    assert (row["Verdict"], row["Threshold"]) == ("Below threshold", 15.74)
    assert hcapair.read_table(in_tmp / "t.txt")[2] == row
    (in_tmp / "empty.txt").write_bytes(b"")
    assert hcapair.read_table("empty.txt") == []


@pytest.mark.parametrize("text, fault", [
    (b"x.aln \t 1\n", "line 1: expected 15 tab-separated cells, or 16 with the "
     "verdict apart, found 2"),
    (b"\n", "line 1: empty line"),
])
def test_read_table_names_a_broken_line(in_tmp, text, fault):
    good = hcapair.judge_pair("VVVV", "LLLL").row
    (in_tmp / "t.txt").write_bytes(good + text + good)
    with pytest.raises(ValueError) as raised:
        hcapair.read_table("t.txt")
    assert str(raised.value) == "t.txt: " + fault.replace("line 1", "line 2")


def test_read_table_keeps_nan_and_inf(in_tmp):
    row = hcapair.judge_pair("VVVV", "LLLL").row
    cells = row.split(b"\t")
    rows = b""
    for value in (b" nan ", b" inf ", b" -inf "):
        cells[11] = value
        rows += b"\t".join(cells)
    (in_tmp / "t.txt").write_bytes(rows)
    values = [r["-log P\u00b4"] for r in hcapair.read_table("t.txt")]
    assert math.isnan(values[0]) and values[1:] == [math.inf, -math.inf]


def test_to_pandas(in_tmp):
    pandas = pytest.importorskip("pandas", reason="pandas not installed")
    hcapair.write_table("t.txt", [hcapair.judge_pair("VVVV", "LLLL")])
    frame = hcapair.read_table("t.txt").to_pandas()
    assert list(frame.columns) == list(hcapair.COLUMNS)
    assert frame["Length"].tolist() == [4]
    assert isinstance(frame, pandas.DataFrame)


def test_a_table_saved_from_pandas_reads_back_as_the_same_rows(in_tmp):
    # Numbers lose their trailing zeros (-10000.0, 0.0) and the verdict
    # stands in a column of its own; read_table takes both.
    pytest.importorskip("pandas", reason="pandas not installed")
    hcapair.write_table("t.txt", [
        hcapair.judge_pair("VVVVVAAAAA", "LLLLLGGGGG", name="a b.aln"),
        hcapair.judge_pair("VVVVAAAA", "GGGGAAAA", name="none.aln")])
    rows = hcapair.read_table("t.txt")
    assert rows[1]["-log P\u00b4"] == -10000
    rows.to_pandas().to_csv("saved.tsv", sep="\t", index=False)
    saved = (in_tmp / "saved.tsv").read_text(encoding="utf-8")
    assert "\t-10000.0\t" in saved and "\tVerdict\tThreshold\n" in saved
    assert hcapair.read_table("saved.tsv") == rows


WRITER = """
import sys, hcapair
rows = [hcapair.judge_pair("VVVVVAAAAA", "LLLLLGGGGG",
                           name="w%s-%d.aln" % (sys.argv[1], n))
        for n in range(int(sys.argv[2]))]
for start in range(0, len(rows), 50):
    hcapair.write_table("results.txt", rows[start:start + 50])
"""


def test_concurrent_writers_lose_and_tear_nothing(in_tmp):
    # Eight processes race to create the table and append to it; the header
    # appears once and every row lands whole.
    writers, rows = 8, 400
    procs = [subprocess.Popen([sys.executable, "-c", WRITER, str(w),
                               str(rows)]) for w in range(writers)]
    assert [p.wait() for p in procs] == [0] * writers
    lines = (in_tmp / "results.txt").read_bytes().split(b"\n")
    assert lines.pop() == b""
    assert lines[0].startswith(b"FILE.ALN\t")
    expected = {hcapair.judge_pair("VVVVVAAAAA", "LLLLLGGGGG",
                                   name="w%d-%d.aln" % (w, n)).row[:-1]
                for w in range(writers) for n in range(rows)}
    assert len(lines) == 1 + writers * rows
    assert set(lines[1:]) == expected
    # And the rows of each writer stay in its order.
    for w in range(writers):
        mine = [line for line in lines if line.startswith(b"w%d-" % w)]
        assert mine == sorted(mine, key=lambda l: int(l.split(b"-")[1].split(b".")[0]))
