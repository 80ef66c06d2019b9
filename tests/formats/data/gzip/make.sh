#!/bin/sh
# Makes the gzip files from pair.aln (examples/close-pair.aln) with gzip
# itself; -n keeps name and time stamp out of the header, so the bytes do not
# change. pair-dos.aln.gz holds the alignment with CR LF line ends and the
# 0x1A byte old DOS files end with (the tests derive those bytes from
# pair.aln, so the uncompressed file is not kept).
set -e
cd "$(dirname "$0")"
sed 's/$/\r/' pair.aln >pair-dos.aln
printf '\032' >>pair-dos.aln
gzip -n -9 -c pair.aln >pair.aln.gz
gzip -n -1 -c pair-dos.aln >pair-dos.aln.gz
rm pair-dos.aln
gzip -n -c /dev/null >empty.gz
# Three members one after another, the middle one empty: the first 200 bytes
# of pair.aln, nothing, and the rest.
head -c 200 pair.aln | gzip -n -c >members.aln.gz
gzip -n -c /dev/null >>members.aln.gz
tail -c +201 pair.aln | gzip -n -c >>members.aln.gz
