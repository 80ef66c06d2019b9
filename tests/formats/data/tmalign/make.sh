#!/bin/sh
# Makes this folder's TM-align reports with Debian's tm-align (20190822)
# from PDB files of Biopython's tests (python-biopython-doc's Tests/PDB):
# the HIV capsid domain 1A8O against a_structure, and 2XHE against 7DDO
# with -a, whose third TM-score is normalised by the average length. Run
# from any folder.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
pdb=/usr/share/doc/python-biopython-doc/Tests/PDB
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for name in 1A8O a_structure 2XHE 7DDO; do
  gzip -dc "$pdb/$name.pdb.gz" > "$name.pdb"
done
TMalign 1A8O.pdb a_structure.pdb > "$here/1A8O_a_structure.txt"
TMalign 2XHE.pdb 7DDO.pdb -a T > "$here/2XHE_7DDO_average.txt"
