#!/usr/bin/env bash
# The README's "Preparing input" command, copied from README.md as a user
# copies it: it turns the shipped aligned-FASTA file into the tool's format,
# which then judges to the same row as the shipped alignment of the same
# pair; the file as it stands cannot be judged, as the README says.
#
# usage: preparing_input_test.sh HCAPAIR_BINARY SOURCE_DIR
set -euo pipefail

hcapair=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
readme=$source_dir/README.md
expected=$source_dir/examples/expected-results.txt

. "$(dirname "$0")/test_lib.sh"
make_work_dir
command=$(awk 'index($0, "awk ") == 1 && /gapped-pair\.fasta/ { print; exit }' "$readme")
[ -n "$command" ] || fail "README.md shows no awk command for examples/gapped-pair.fasta"

mkdir "$work/examples"
cp "$source_dir/examples/gapped-pair.fasta" "$work/examples/"
cd "$work"
bash -c "$command"
[ -f gapped-pair.aln ] || fail "the command made no gapped-pair.aln"
"$hcapair" gapped-pair.aln >trace.txt
cmp results.txt <(head -n 1 "$expected"; grep '^gapped-pair\.aln ' "$expected") ||
  fail "the converted file judges to another row than examples/gapped-pair.aln"

# Unconverted, the file holds no closing star: nothing is judged.
rm results.txt
"$hcapair" examples/gapped-pair.fasta >unconverted.txt
grep -q '^Alignment file ended before record 1 was complete$' unconverted.txt ||
  fail "the unconverted file gave: $(tail -n 1 unconverted.txt)"
grep -qF 'Alignment file ended before record 1 was complete' "$readme" ||
  fail "README.md does not say what goes wrong without the conversion"

echo "preparing input: the README's command makes examples/gapped-pair.fasta judgeable"
