#!/bin/sh
# Writes the globins of the HMMER tutorial (Debian's hmmer-examples) whose
# names $1 lists, blank-separated, to standard output in the file's order.
awk -v keep="$1" '
  BEGIN { n = split(keep, k, " "); for (i = 1; i <= n; i++) want[k[i]] = 1 }
  /^>/ { on = substr($1, 2) in want }
  on' /usr/share/doc/hmmer/examples/tutorial/globins45.fa
