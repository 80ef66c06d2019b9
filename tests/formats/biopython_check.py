"""Checks the format readers against Biopython's parsers, file by file.

For every file under tests/formats/data/FORMAT/ that bio_FORMAT.py can read,
the pairs our reader gives (pairs_dump) must equal the pairs Biopython's
parser gives, after the projection rule: letters upper-cased, '*' as X,
'.' '-' '~' as '-', and the columns where both rows hold a gap dropped.
A file may carry its reader's options in FILE.args (one line; the words
after --fields or --blast-fields are its one argument). Where bio_FORMAT.py
gives a pair's figures too (name to number), ours must be the same figures,
in the same order, of the same values.

With --judge HCABATCH HCAPAIR, every pair's row is checked as well: the row
hcabatch writes for the file must equal, the name aside, the row hcapair
writes for the two-record file of Biopython's rows.

Usage: biopython_check.py PAIRS_DUMP DATA_DIR [--judge HCABATCH HCAPAIR]
"""
import importlib.util
import os
import subprocess
import sys
import tempfile


def project(a, b):
    gaps = set("-.~")
    def judged(c):
        if c in gaps:
            return "-"
        if c == "*":
            return "X"
        return c.upper()
    kept = [(judged(x), judged(y)) for x, y in zip(a, b)
            if not (x in gaps and y in gaps)]
    return "".join(x for x, _ in kept), "".join(y for _, y in kept)


def reader_args(path):
    args = []
    if os.path.exists(path + ".args"):
        with open(path + ".args") as f:
            line = f.read().strip()
        # --fields takes the rest of the line as its one argument.
        for name in ("--fields ", "--blast-fields "):
            head, option, rest = line.partition(name)
            if option:
                return head.split() + [name.strip(), rest.strip()]
        args = line.split()
    return args


def ours(dump, path):
    args = reader_args(path)
    out = subprocess.run([dump, *args, path], capture_output=True, check=True,
                         text=True, encoding="latin-1").stdout
    pairs = []
    for line in out.splitlines():
        cells = line.split("\t")
        if cells[1] in ("fault", "fatal"):
            pairs.append(("fault", line))
        else:
            figures = dict(f.split("=", 1) for f in cells[6].split(";")
                           if f)
            pairs.append((cells[2], cells[3], cells[4], cells[5], figures))
    return pairs


def same_figures(mine, theirs):
    """Whether our figures (as written) are theirs (as numbers)."""
    if list(mine) != list(theirs):
        return False
    return all(float(mine[name]) == float(theirs[name]) for name in mine)


def agree(mine, theirs):
    """Pairs equal, and their figures where `theirs` gives them."""
    if len(mine) != len(theirs):
        return False
    for m, t in zip(mine, theirs):
        if m[0] == "fault" or m[:4] != t[:4]:
            return False
        if len(t) > 4 and not same_figures(m[4], t[4]):
            return False
    return True


def cells(row):
    """A row's cells after the name."""
    return row.rstrip(b"\n").split(b"\t")[1:]


def judged_rows(hcabatch, hcapair, path, theirs, work):
    """Compares hcabatch's rows for `path` with hcapair's rows for the
    two-record files of Biopython's pairs; returns what differs, or None."""
    table = os.path.join(work, "batch.txt")
    if os.path.exists(table):
        os.remove(table)
    subprocess.run([hcabatch, "-q", "-j", "1", "--table", table,
                    *reader_args(path), path], check=False)
    with open(table, "rb") as f:
        batch = f.read().splitlines(keepends=True)[1:]
    single = os.path.join(work, "single")
    os.makedirs(single, exist_ok=True)
    expected = []
    for a_id, b_id, a, b, *_ in theirs:
        with open(os.path.join(single, "pair.aln"), "w") as f:
            f.write(f">{a_id}\n{a}*\n>{b_id}\n{b}*\n")
        results = os.path.join(single, "results.txt")
        if os.path.exists(results):
            os.remove(results)
        subprocess.run([hcapair, "pair.aln"], cwd=single, check=True,
                       capture_output=True)
        with open(results, "rb") as f:
            rows = f.read().splitlines(keepends=True)[1:]
        expected.append(rows[0] if rows else b"")
    if [cells(r) for r in batch] != [cells(r) for r in expected]:
        return f"{len(batch)} rows from hcabatch, {len(expected)} expected"
    return None


def main():
    try:
        import Bio  # noqa: F401
    except ImportError:
        print("skipped: Biopython is not installed (python3-biopython)")
        return 77
    dump, data = sys.argv[1], sys.argv[2]
    judge = [os.path.abspath(p) for p in sys.argv[4:6]] \
        if len(sys.argv) >= 6 and sys.argv[3] == "--judge" \
        else None
    work = tempfile.mkdtemp()
    checked = failed = 0
    for fmt in sorted(os.listdir(data)):
        module_path = os.path.join(os.path.dirname(__file__), f"bio_{fmt}.py")
        if not os.path.exists(module_path):
            continue
        found = importlib.util.spec_from_file_location(f"bio_{fmt}", module_path)
        module = importlib.util.module_from_spec(found)
        found.loader.exec_module(module)
        folder = os.path.join(data, fmt)
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if name.endswith(".args") or not module.readable(path):
                continue
            theirs = [(a_id, b_id, *project(a, b), *figures)
                      for a_id, b_id, a, b, *figures in module.pairs(path)]
            mine = ours(dump, path)
            checked += 1
            if judge and agree(mine, theirs):
                wrong = judged_rows(*judge, path, theirs, work)
                if wrong:
                    failed += 1
                    print(f"{fmt}/{name}: rows differ: {wrong}")
                    continue
            if not agree(mine, theirs):
                failed += 1
                print(f"{fmt}/{name}: {len(mine)} pairs ours, "
                      f"{len(theirs)} Biopython's")
                for i, (m, t) in enumerate(zip(mine, theirs)):
                    if not agree([m], [t]):
                        print(f"  pair {i + 1}:\n    ours   {m}\n    theirs {t}")
                        break
    print(f"{checked - failed} passed, {failed} failed")
    return 1 if failed or not checked else 0


if __name__ == "__main__":
    sys.exit(main())
