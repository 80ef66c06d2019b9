#!/usr/bin/env bash
# The pictures as a user makes them: hcaplot draws each shipped example, the
# alignments in tests/pictures written to show one drawing problem each, and
# tables of generated alignments, with and without labels; xmllint finds
# every SVG well-formed, rsvg-convert renders each one to a PNG, and
# render_check.py looks at the pixels (nothing beyond the picture's edges, no
# cluster fill in a gap column, no label on another). The README's picture
# commands are taken from README.md itself and run as shown.
#
# usage: pictures_test.sh HCAPLOT HCAPAIR MAKE_ALIGNMENTS SOURCE_DIR
# Exits 77 (skipped) when xmllint, rsvg-convert, pngtopnm or python3 is
# missing; .ci/run installs them.
set -euo pipefail

absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
hcaplot=$(absolute "$1")
hcapair=$(absolute "$2")
make_alignments=$(absolute "$3")
source_dir=$(cd "$4" && pwd)

for tool in xmllint rsvg-convert pngtopnm python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool not installed: pictures not checked (apt-get install libxml2-utils librsvg2-bin netpbm python3)"
    exit 77
  fi
done

. "$(dirname "$0")/test_lib.sh"
make_work_dir

# Well-formed and rendered to a PNG now, and sound on its pixels at the end,
# where render_check.py looks at every picture at once, one on each core.
pictures=()
check_picture() {  # svg
  xmllint --noout "$1" || fail "$1 is not well-formed XML"
  rsvg-convert "$1" -o "${1%.svg}.png" || fail "rsvg-convert cannot render $1"
  [ "$(head -c 8 "${1%.svg}.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "rsvg-convert wrote no PNG for $1"
  pictures+=("$1")
}

# The pixel checks themselves find what they look for: text running past the
# right edge, and a cluster's fill across a gap column.
svg_head='<svg xmlns="http://www.w3.org/2000/svg" width="100" height="60" viewBox="0 0 100 60"><rect width="100%" height="100%" fill="#fff"/>'
echo "$svg_head<text x=\"10\" y=\"30\" font-size=\"14\">two words, then more</text><text x=\"10\" y=\"50\">cut</text></svg>" >"$work/cut.svg"
echo "$svg_head<g class=\"gaps\"><rect x=\"24\" width=\"24\" height=\"60\"/></g><g class=\"clusters\"><path d=\"M0 30h100\" stroke=\"#000\" stroke-width=\"8\"/></g></svg>" >"$work/filled-gap.svg"
echo "$svg_head<g class=\"labels\" font-size=\"11\"><text x=\"10\" y=\"30\">one.aln</text><text x=\"30\" y=\"34\">two.aln</text></g></svg>" >"$work/overlapping-labels.svg"
for bad in cut filled-gap overlapping-labels; do
  ! python3 "$source_dir/tests/render_check.py" "$work/$bad.svg" >/dev/null ||
    fail "render_check.py passes $bad.svg"
done

for example in "$source_dir"/examples/*.aln; do
  name=$(basename "$example" .aln)
  "$hcaplot" pair "$example" -o "$work/$name.svg"
  check_picture "$work/$name.svg"
  "$hcaplot" pair "$example" --width 37 -o "$work/$name-37.svg"
  check_picture "$work/$name-37.svg"
done
# An .hhr hit with its secondary structure tracks, at the width that cuts a
# strand of arrows and bars at block edges as well.
for width in 100 37; do
  "$hcaplot" pair "$source_dir/examples/globin-tracks.hhr" --width "$width" -o "$work/tracks-$width.svg"
  check_picture "$work/tracks-$width.svg"
  grep -q '<g class="tracks">' "$work/tracks-$width.svg" || fail "the .hhr hit's tracks are not drawn"
done
for shown in "$source_dir"/tests/pictures/*.aln; do
  name=$(basename "$shown" .aln)
  "$hcaplot" pair "$shown" -o "$work/$name.svg"
  check_picture "$work/$name.svg"
done
# The constructed family, whole and wrapped narrow, so that labels and
# conserved shading meet block edges; the shipped globins are drawn by the
# README's commands below.
"$hcaplot" msa "$source_dir/tests/pictures/family.fasta" -o "$work/msa-family.svg"
check_picture "$work/msa-family.svg"
"$hcaplot" msa "$source_dir/tests/pictures/family.fasta" --width 23 -o "$work/msa-family-23.svg"
check_picture "$work/msa-family-23.svg"
# 100 sequences of 300 columns at the defaults: 100 columns a block would be
# 81180 pixels tall, so hcaplot takes the width that fits and says so; a
# --width given is kept, and refused.
python3 "$source_dir/bench/make_family.py" 100 300 0.6 5 f >"$work/f100.sto"
"$hcaplot" msa "$work/f100.sto" -o "$work/msa-100.svg" 2>"$work/msa-100.err" ||
  fail "hcaplot msa does not draw 100 sequences at its defaults"
[ "$(cat "$work/msa-100.err")" = "hcaplot: $work/f100.sto: drawn with --width 300 so that the picture fits (27984 pixels tall)" ] ||
  fail "hcaplot msa says $(cat "$work/msa-100.err")"
grep -q '^<svg [^>]* height="27984"' "$work/msa-100.svg" ||
  fail "the 100 sequences' picture is not 27984 pixels tall"
check_picture "$work/msa-100.svg"
status=0
"$hcaplot" msa "$work/f100.sto" --width 100 -o "$work/msa-100-w100.svg" 2>/dev/null || status=$?
[ "$status" -eq 2 ] && [ ! -e "$work/msa-100-w100.svg" ] ||
  fail "hcaplot msa --width 100 draws a picture too tall (status $status)"
# One sequence's plot: a FASTA of one sequence, and a Stockholm row chosen
# by --id wrapped narrow, its residue numbers at block edges.
printf '>one a single sequence\nMKVLAAGIVLPTSWLLFACDEKLIVWGHIKLMVFSTLLIVAPG\n' >"$work/one.fa"
"$hcaplot" seq "$work/one.fa" -o "$work/seq-one.svg"
check_picture "$work/seq-one.svg"
"$hcaplot" seq "$source_dir/tests/golden/small-seq.sto" --id P0ABC2/12-44 --width 11 -o "$work/seq-row-11.svg"
check_picture "$work/seq-row-11.svg"
grep -q '<g class="residue-numbers">' "$work/seq-row-11.svg" ||
  fail "the sequence's residues are not numbered"
grep -q '<g class="conserved" data-group="1">' "$work/msa-family.svg" ||
  fail "the family's shared cluster is not marked conserved"
grep -q '<g class="connectors">' "$work/gap-in-cluster.svg" ||
  fail "the cluster across a gap is drawn without a connector"
grep -q 'clip-path="url(#band[3-9])"' "$work/tall-cluster.svg" ||
  fail "the cluster taller than a turn gets no third copy"
grep -q "$(printf '\xe2\x80\xa6')<title>" "$work/long-header.svg" ||
  fail "the long header is not shortened with its whole text as a tooltip"
for golden in "$source_dir"/tests/golden/*.svg; do
  cp "$golden" "$work/"
  check_picture "$work/$(basename "$golden")"
done

# The README's commands, in a copy of the layout they expect.
mkdir -p "$work/readme/build/bench" "$work/readme/docs"
cp -r "$source_dir/examples" "$work/readme/"
ln -s "$hcaplot" "$work/readme/build/hcaplot"
ln -s "$hcapair" "$work/readme/build/hcapair"
ln -s "$make_alignments" "$work/readme/build/bench/hcapair_make_alignments"
commands=$(awk '/^<!-- picture commands -->/ { on = 1; next }
                on && /^```sh/ { next }
                on && /^```/ { exit }
                on { print }' "$source_dir/README.md")
[ -n "$commands" ] || fail "README.md shows no picture commands"
(cd "$work/readme" && bash -euo pipefail -c "$commands") ||
  fail "the README's picture commands failed"
for svg in close-pair batch-table hhr-tracks family-msa sequence; do
  [ -f "$work/readme/docs/$svg.png" ] || fail "the README's commands made no docs/$svg.png"
  check_picture "$work/readme/docs/$svg.svg"
done
[ -f "$work/readme/docs/family-matrix.png" ] || fail "the README's commands made no docs/family-matrix.png"
check_picture "$work/readme/docs/family-matrix.svg"
rows=$(tail -n +2 "$work/readme/build/pictures/results.txt" | wc -l)
[ "$rows" -ge 200 ] || fail "the generated table holds $rows rows"
grep -q '(300 rows)' "$work/readme/docs/batch-table.svg" ||
  fail "the table picture does not count 300 rows"

# The same table on a logarithmic length axis, and 67 copies of it: 20,100
# rows, whose points fall on the 300 pixels of the first, each drawn once.
"$hcaplot" table --log-length "$work/readme/build/pictures/results.txt" -o "$work/log-table.svg"
check_picture "$work/log-table.svg"
# With the names of the rows farthest from the line: no label on another or
# past the picture's edge, on either axis.
"$hcaplot" table --label 10 "$work/readme/build/pictures/results.txt" -o "$work/labelled-table.svg"
"$hcaplot" table --log-length --label 5 "$work/readme/build/pictures/results.txt" -o "$work/labelled-log-table.svg"
for svg in labelled-table labelled-log-table; do
  check_picture "$work/$svg.svg"
done
[ "$(grep -c '<text x=.*paint-order' "$work/labelled-table.svg")" -eq 20 ] ||
  fail "--label 10 does not name 20 rows"
big="$work/big-results.txt"
head -n 1 "$work/readme/build/pictures/results.txt" >"$big"
for _ in $(seq 67); do tail -n +2 "$work/readme/build/pictures/results.txt"; done >>"$big"
"$hcaplot" table "$big" -o "$work/big-table.svg"
check_picture "$work/big-table.svg"
grep -q '(20100 rows)' "$work/big-table.svg" || fail "the large table's rows are not counted"
points=$(grep -c '<circle cx.*<title>' "$work/big-table.svg")
[ "$points" -le 300 ] || fail "the large table draws $points points for 300 places"
grep -q '67 rows at this point' "$work/big-table.svg" ||
  fail "merged points do not count their rows"

# The matrix of every pair: shapes with tooltips for a small family, one
# embedded PNG past 100 sequences, whose size stops growing past 1,000.
for order in file cluster; do
  "$hcaplot" matrix --order "$order" "$source_dir/examples/globins.sto" -o "$work/globins-$order.svg"
  check_picture "$work/globins-$order.svg"
done
[ "$(grep -c '<rect [^>]*data-value=' "$work/globins-file.svg")" -eq 90 ] ||
  fail "the globins' matrix does not draw 90 cells"
family() {  # N FILE: N related sequences of 120 columns, the same each run
  python3 "$source_dir/bench/make_family.py" "$1" 120 0.6 7 s >"$2"
}
for n in 500 1000 1500; do
  family "$n" "$work/family-$n.sto"
  "$hcaplot" matrix --order cluster "$work/family-$n.sto" -o "$work/family-$n.svg"
  grep -q 'xlink:href="data:image/png;base64,' "$work/family-$n.svg" ||
    fail "the matrix of $n sequences embeds no image"
done
# Each name drawn alone makes the full check slow: the other two are only
# rendered.
check_picture "$work/family-500.svg"
for n in 1000 1500; do
  rsvg-convert "$work/family-$n.svg" -o "$work/family-$n.png" ||
    fail "rsvg-convert cannot render the matrix of $n sequences"
done
size500=$(wc -c <"$work/family-500.svg")
size1000=$(wc -c <"$work/family-1000.svg")
size1500=$(wc -c <"$work/family-1500.svg")
[ "$size500" -lt 3000000 ] && [ "$size1000" -lt 3000000 ] ||
  fail "matrix pictures of $size500 and $size1000 bytes for 500 and 1,000 sequences"
[ "$size1500" -le $((size1000 + size1000 / 10)) ] ||
  fail "the matrix picture grows from $size1000 to $size1500 bytes past 1,000 sequences"
# 2,000 sequences with long ids alike but for their ends: under 3 MB, their
# names shortened in the middle, every one it shows told apart, none on
# another.
python3 "$source_dir/bench/make_family.py" 2000 120 0.6 7 'tr|A0A2K5QXF4|A0A2K5QXF4_CEBIM/member-' \
  >"$work/family-2000.sto"
"$hcaplot" matrix "$work/family-2000.sto" -o "$work/family-2000.svg"
size2000=$(wc -c <"$work/family-2000.svg")
[ "$size2000" -lt 3000000 ] || fail "the matrix of 2,000 sequences takes $size2000 bytes"
check_picture "$work/family-2000.svg"
sed -n 's/^<text x="[0-9]*" y="[0-9]*">\([^<]*\)<title>.*/\1/p' "$work/family-2000.svg" \
  >"$work/family-2000.labels"
named=$(wc -l <"$work/family-2000.labels")
shortened=$(grep -c "$(printf '\xe2\x80\xa6')" "$work/family-2000.labels")
alike=$(sort "$work/family-2000.labels" | uniq -d | wc -l)
[ "$named" -gt 50 ] && [ "$shortened" -eq "$named" ] && [ "$alike" -eq 0 ] ||
  fail "of the 2,000 sequences' $named row names, $shortened are shortened and $alike shown alike"

# The map: strips as shapes for a small family and real alignments, one
# embedded PNG for 1,000 sequences, under 5 MB and within 32,767 pixels.
"$hcaplot" map "$source_dir/tests/pictures/family.fasta" -o "$work/map-family.svg"
"$hcaplot" map "$source_dir/tests/formats/data/fasta/hmmalign_fn3.sto" -o "$work/map-fn3.svg"
"$hcaplot" map "$source_dir/tests/formats/data/fasta/hmmalign_globins.sto" -o "$work/map-globins.sto.svg"
for svg in map-family map-fn3 map-globins.sto; do
  check_picture "$work/$svg.svg"
  ! grep -q '<image' "$work/$svg.svg" || fail "$svg.svg embeds an image for a few strips"
done
python3 "$source_dir/bench/make_family.py" 1000 300 0.6 11 m >"$work/m1000.sto"
"$hcaplot" map "$work/m1000.sto" -o "$work/map-1000.svg"
check_picture "$work/map-1000.svg"
grep -q '<image class="strips" [^>]*xlink:href="data:image/png;base64,' "$work/map-1000.svg" ||
  fail "the map of 1,000 sequences embeds no image"
grep -q '^<svg [^>]* height="12156"' "$work/map-1000.svg" ||
  fail "the map of 1,000 sequences is not 12156 pixels tall"
[ "$(wc -c <"$work/map-1000.svg")" -lt 5000000 ] ||
  fail "the map of 1,000 sequences is $(wc -c <"$work/map-1000.svg") bytes"

python3 "$source_dir/tests/render_check.py" "${pictures[@]}" ||
  fail "pictures do not render soundly"
echo "pictures: examples, golden files and README commands render"
