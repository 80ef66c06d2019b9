#!/usr/bin/env bash
# The README's one-line loads of results.txt, run as shown in pandas and in
# R on a table hcapair wrote: the names and cells they give, and the same
# table saved again by each (and with the verdict in a cell of its own, as a
# DataFrame from read_table(...).to_pandas() is saved), which hcaplot must
# draw as the very picture of the table hcapair wrote.
#
# usage: table_loads_test.sh HCAPLOT HCAPAIR SOURCE_DIR
# Runs the part for each of pandas and Rscript that is installed, then exits
# 77 (skipped) naming the one that is missing; .ci/run installs both
# (python3-pandas, r-base-core).
set -euo pipefail

absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
hcaplot=$(absolute "$1")
hcapair=$(absolute "$2")
source_dir=$(cd "$3" && pwd)

. "$(dirname "$0")/test_lib.sh"
make_work_dir

# Debian's pandas is installed for Debian's python3, which need not be the
# first on PATH.
python=
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c 'import pandas' 2>/dev/null; then
    python=$candidate
    break
  fi
done
missing=()
[ -n "$python" ] || missing+=("pandas (apt-get install python3-pandas)")
command -v Rscript >/dev/null || missing+=("Rscript (apt-get install r-base-core)")

# The two lines as the README shows them.
block() {  # language
  awk -v lang="$1" '/^<!-- table loading commands -->/ { on = 1; next }
                    on && $0 == "```" lang { inside = 1; next }
                    inside && /^```/ { exit }
                    inside { print }' "$source_dir/README.md"
}
pandas_line=$(block python)
r_line=$(block r)
[ -n "$pandas_line" ] && [ -n "$r_line" ] || fail "README.md shows no table loading commands"

# A table of every verdict and the strip's value, with numbers whose last
# digits are zeros.
mkdir "$work/table"
cp "$source_dir"/examples/*.aln "$work/table/"
printf '>a\nVVVVAAAA*\n>b\nGGGGAAAA*\n' >"$work/table/none.aln"
(cd "$work/table" && for f in *.aln; do "$hcapair" "$f"; done >/dev/null)
grep -q -- ' -10000.00 ' "$work/table/results.txt" || fail "no row without a shared column"
rows=$(($(wc -l <"$work/table/results.txt") - 1))

# The picture of the table hcapair wrote, and of a copy saved by another
# program, drawn under the same name: byte for byte the same.
"$hcaplot" table "$work/table/results.txt" -o "$work/table/picture.svg" 2>"$work/errors" ||
  fail "hcaplot cannot draw the table hcapair wrote"
same_picture() {  # saved-table description
  mkdir -p "$work/saved"
  cp "$1" "$work/saved/results.txt"
  "$hcaplot" table "$work/saved/results.txt" -o "$work/saved/picture.svg" 2>"$work/errors" ||
    fail "hcaplot refuses the table $2: $(cat "$work/errors")"
  [ ! -s "$work/errors" ] || fail "hcaplot skips lines of the table $2: $(cat "$work/errors")"
  sed "s|$work/saved/|$work/table/|" "$work/saved/picture.svg" | cmp -s - "$work/table/picture.svg" ||
    fail "the table $2 draws another picture"
}

if [ -n "$python" ]; then
  (cd "$work/table" && "$python" - "$pandas_line" "$rows" <<'EOF') || fail "the README's pandas line"
import sys
import pandas
line, rows = sys.argv[1], int(sys.argv[2])
exec(line)
header = open("results.txt", encoding="latin1").readline().rstrip("\n")
names = [name.strip() for name in header.split("\t")]
assert list(t.columns) == names and len(t) == rows, (list(t.columns), len(t))
first = t.iloc[0]
assert first["FILE.ALN"] == "close-pair.aln", first["FILE.ALN"]
assert first["Align length"] == 240 and first["-log P\u00b4"] == 117.75, first
assert first["Threshold"] == "Above threshold: 26.88", first["Threshold"]
assert (t["-log P\u00b4"] == -10000).sum() == 1
t.to_csv("pandas.tsv", sep="\t", index=False)
# The columns read_table gives, the verdict apart.
apart = t.copy()
verdict = apart.pop("Threshold").str.rsplit(": ", n=1, expand=True)
apart["Verdict"], apart["Threshold"] = verdict[0], verdict[1].astype(float)
apart.to_csv("apart.tsv", sep="\t", index=False)
# Read as tab-separated Latin-1 alone: blanks kept in names and cells.
pandas.read_csv("results.txt", sep="\t", encoding="latin1").to_csv(
    "plain.tsv", sep="\t", index=False)
EOF
  grep -q $'\tVerdict\tThreshold$' "$work/table/apart.tsv" || fail "no verdict column"
  grep -q $'\t-10000.0\t' "$work/table/pandas.tsv" || fail "pandas kept every decimal"
  same_picture "$work/table/pandas.tsv" "saved by pandas"
  same_picture "$work/table/apart.tsv" "saved by pandas with the verdict apart"
  same_picture "$work/table/plain.tsv" "read by pandas as plain Latin-1 and saved"
fi

if command -v Rscript >/dev/null; then
  (cd "$work/table" && Rscript -e "$r_line" -e "
    header <- trimws(strsplit(readLines('results.txt', n = 1, encoding = 'latin1'), '\t')[[1]])
    stopifnot(length(names(t)) == length(header), names(t) == header, nrow(t) == $rows)
    stopifnot(t[1, 'FILE.ALN'] == 'close-pair.aln', t[1, 'Align length'] == 240)
    stopifnot(t[1, '-log P\u00b4'] == 117.75, t[1, 'Threshold'] == 'Above threshold: 26.88')
    write.table(t, 'r.tsv', sep = '\t', quote = FALSE, row.names = FALSE)
  " >"$work/r.log" 2>&1) || fail "the README's R line: $(cat "$work/r.log")"
  grep -q $'\t-10000\t' "$work/table/r.tsv" || fail "R kept every decimal"
  same_picture "$work/table/r.tsv" "saved by R"
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "not checked, missing: ${missing[*]}"
  exit 77
fi
echo "table loads: the README's pandas and R lines, and tables they save, read back"
