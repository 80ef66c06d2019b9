"""Writes the alignments the workflow tests judge, under alignments/ in the
working directory: seeded pairs in nested directories, names with blanks and
non-ASCII letters, two files that cannot be judged (cut.aln, lower.aln), and
files the default pattern leaves out (*.fa, notes.txt)."""
import os
import random

rng = random.Random(10)
pool = "AAARRNNDDCEEQQGGGHHIIILLLLKKKMMFFPPSSSTTVVVVWYY"
for i in range(300):
    folder = os.path.join("alignments", f"family {i % 7}", "deep" if i % 3 else "")
    os.makedirs(folder, exist_ok=True)
    a = "".join(rng.choice(pool) for _ in range(rng.randint(30, 400)))
    b = "".join(c if rng.random() < 0.5 else rng.choice(pool + "-") for c in a)
    name = f"pair {i}.aln" if i % 11 == 0 else f"p{i:03d}-\u00fc.aln"
    with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
        out.write(f">q{i}\n{a}*\n>s{i}\n{b}*\n")
with open("alignments/cut.aln", "w") as out:
    out.write(">a\nVVVV*\n>b\nLL")
with open("alignments/family 1/lower.aln", "w") as out:
    out.write(">a\nvvvv*\n>b\nLLLL*\n")
for i in range(5):
    with open(f"alignments/other-{i}.fa", "w") as out:
        out.write(">a\nVVVVVAAAAA*\n>b\nLLLLLGGGGG*\n")
with open("alignments/notes.txt", "w") as out:
    out.write("not an alignment\n")
