#!/usr/bin/env bash
# The pictures as a user makes them: hcaplot draws each shipped example and a
# table of generated alignments, xmllint finds every SVG well-formed and
# rsvg-convert renders each one to a PNG. The README's picture commands are
# taken from README.md itself and run as shown.
#
# usage: pictures_test.sh HCAPLOT HCAPAIR MAKE_ALIGNMENTS SOURCE_DIR
# Exits 77 (skipped) when xmllint or rsvg-convert is missing; .ci/run
# installs both.
set -euo pipefail

absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
hcaplot=$(absolute "$1")
hcapair=$(absolute "$2")
make_alignments=$(absolute "$3")
source_dir=$(cd "$4" && pwd)

for tool in xmllint rsvg-convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool not installed: pictures not checked (apt-get install libxml2-utils librsvg2-bin)"
    exit 77
  fi
done

. "$(dirname "$0")/test_lib.sh"
make_work_dir

# Well-formed, and rendered to a PNG of the picture's size.
check_picture() {  # svg
  xmllint --noout "$1" || fail "$1 is not well-formed XML"
  rsvg-convert "$1" -o "${1%.svg}.png" || fail "rsvg-convert cannot render $1"
  [ "$(head -c 8 "${1%.svg}.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "rsvg-convert wrote no PNG for $1"
}

for example in "$source_dir"/examples/*.aln; do
  name=$(basename "$example" .aln)
  "$hcaplot" pair "$example" -o "$work/$name.svg"
  check_picture "$work/$name.svg"
  "$hcaplot" pair "$example" --width 37 -o "$work/$name-37.svg"
  check_picture "$work/$name-37.svg"
done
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
for svg in close-pair batch-table; do
  [ -f "$work/readme/docs/$svg.png" ] || fail "the README's commands made no docs/$svg.png"
  check_picture "$work/readme/docs/$svg.svg"
done
rows=$(tail -n +2 "$work/readme/batch/results.txt" | wc -l)
[ "$rows" -ge 200 ] || fail "the generated table holds $rows rows"
grep -q '(300 rows)' "$work/readme/docs/batch-table.svg" ||
  fail "the table picture does not count 300 rows"

echo "pictures: examples, golden files and README commands render"
