#!/usr/bin/env bash
# The README's "Preparing input" commands, copied from README.md as a user
# copies them: hcabatch judges the shipped aligned-FASTA file to the row of
# the shipped alignment of the same pair, under the FASTA file's own name,
# and --write-pairs makes of it a file on which hcapair writes that row and
# prints that trace; hcapair alone cannot read the FASTA file, as the README
# says.
#
# usage: preparing_input_test.sh HCAPAIR_BINARY HCABATCH_BINARY SOURCE_DIR
set -euo pipefail

hcapair=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
hcabatch=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
source_dir=$(cd "$3" && pwd)
readme=$source_dir/README.md
expected=$source_dir/examples/expected-results.txt

. "$(dirname "$0")/test_lib.sh"
make_work_dir
# A README command without its comment, as the shell would run it.
command_of() {
  awk -v start="$1" 'index($0, start) == 1 { sub(/ *#.*/, ""); print; exit }' "$readme"
}
judge=$(command_of 'hcabatch examples/gapped-pair.fasta')
write=$(command_of 'hcabatch --write-pairs . examples/gapped-pair.fasta')
[ -n "$judge" ] && [ -n "$write" ] ||
  fail "README.md does not show both hcabatch commands for examples/gapped-pair.fasta"

mkdir "$work/examples"
cp "$source_dir/examples/gapped-pair.fasta" "$source_dir/examples/gapped-pair.aln" "$work/examples/"
cd "$work"
row_of() { grep "^$1 " "$expected" | sed "s|^$1 |$2 |"; }

PATH=$(dirname "$hcabatch"):$PATH bash -c "$judge" 2>/dev/null
cmp results.txt <(head -n 1 "$expected"; row_of 'gapped-pair\.aln' examples/gapped-pair.fasta) ||
  fail "hcabatch judges the FASTA file to another row than examples/gapped-pair.aln"

rm results.txt
PATH=$(dirname "$hcabatch"):$PATH bash -c "$write" 2>/dev/null
written=examples_gapped-pair.fasta.aln
[ -f "$written" ] || fail "--write-pairs made no $written"
rm results.txt
"$hcapair" "$written" >written.txt
"$hcapair" examples/gapped-pair.aln >shipped.txt
cmp results.txt <(head -n 1 "$expected"; row_of 'gapped-pair\.aln' "$written"; row_of 'gapped-pair\.aln' examples/gapped-pair.aln) ||
  fail "hcapair judges the written pair to another row than examples/gapped-pair.aln"
# The header lines are the FASTA file's; the rest of the trace is the same.
diff <(grep -v '^seq' written.txt) <(grep -v '^seq' shipped.txt) >/dev/null ||
  fail "hcapair's trace of the written pair differs from the shipped pair's"

# hcapair itself reads only its own format: the FASTA file has no closing star.
rm results.txt
"$hcapair" examples/gapped-pair.fasta >unconverted.txt
grep -q '^Alignment file ended before record 1 was complete$' unconverted.txt ||
  fail "the unconverted file gave: $(tail -n 1 unconverted.txt)"
grep -qF 'Alignment file ended before record 1 was complete' "$readme" ||
  fail "README.md does not say what hcapair says of the FASTA file"


# The README's worked example of "Reading a verdict": a pair of the same fold
# below the threshold, with the figures the README quotes.
verdict=$(command_of 'hcabatch --table verdict.txt examples/myoglobin-alpha.needle')
[ -n "$verdict" ] || fail "README.md does not show the myoglobin example's command"
cp "$source_dir/examples/myoglobin-alpha.needle" "$work/examples/"
shown=$(PATH=$(dirname "$hcabatch"):$PATH bash -c "$verdict" 2>/dev/null)
[ "$shown" = $'examples/myoglobin-alpha.needle \t 21.07 \t Below threshold: 22.52 ' ] ||
  fail "the myoglobin example shows: $shown"

echo "preparing input: the README's commands judge examples/gapped-pair.fasta"
