#!/bin/sh
# Makes this folder's EMBOSS markx0 files with Debian's emboss package
# (6.6.0), each beside the same run written as -aformat pair, which our
# EMBOSS reader and Biopython read: stretcher's and matcher's default layout,
# myoglobin against HBB_RABIT (matcher's three alternatives), and needle's
# against a fragment whose rows open and close with gaps. Sequences from
# HMMER's tutorial files (hmmer-examples). Run from any folder.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
sh "$here/../globins.sh" MYG_HORSE > myg.fa
sh "$here/../globins.sh" HBB_RABIT > hbb.fa
printf '>FRAG_OF_MYG_HORSE_LONGNAME a fragment\nHGTVVLTALGGILKKKGHHEAELKPLAQSHATKHKIPIKYLEFIS\n' > frag.fa
for format in markx0 pair; do
  stretcher -asequence myg.fa -bsequence hbb.fa -aformat $format \
    -outfile stretcher.$format -auto
  matcher -asequence myg.fa -bsequence hbb.fa -alternatives 3 \
    -aformat $format -outfile matcher.$format -auto
  needle -asequence myg.fa -bsequence frag.fa -gapopen 10 -gapextend 0.5 \
    -aformat $format -outfile needle_frag.$format -auto
done
cp stretcher.* matcher.* needle_frag.* "$here"
