#!/usr/bin/env python3
"""A family of related protein sequences as one Stockholm alignment, the same
bytes on every machine: each row a copy of one random root in which a share of
the columns is replaced by a random residue or a gap.

usage: make_family.py ROWS COLUMNS KEEP SEED PREFIX > family.sto
  KEEP: the share of each row's columns kept from the root (0 to 1)
  PREFIX: the rows are named PREFIX0, PREFIX1, ...
"""
import random
import sys

rows, columns, keep, seed, prefix = sys.argv[1:6]
rng = random.Random(int(seed))
letters = "ACDEFGHIKLMNPQRSTVWY"
root = [rng.choice(letters) for _ in range(int(columns))]
print("# STOCKHOLM 1.0")
for i in range(int(rows)):
    row = [c if rng.random() < float(keep) else rng.choice(letters + "--")
           for c in root]
    print("%s%d %s" % (prefix, i, "".join(row)))
print("//")
