"""The warnings on what the judge reads otherwise than the file most likely
means: the module gives, from bytes and from files, the lines hcabatch
writes on standard error, and the judgement stands as it is."""

import subprocess

import hcapair
from conftest import ROOT, native

HINT = "; read it as FASTA with --format fasta to keep them"


def lower_case_close_pair():
    text = (ROOT / "examples" / "close-pair.aln").read_bytes()
    body = text.index(b"\n") + 1
    return text[:body] + text[body:body + 5].lower() + text[body + 5:]


CASES = [
    (lower_case_close_pair(),
     ["record 1 skips 5 lower-case letters" + HINT,
      "records differ in stored length: 235 and 240"]),
    (b">a\nMKVLAAGIVGLLVVLW*\n>b\nMKALAGGIVLAW*\n",
     ["records differ in stored length: 16 and 12"]),
    (b">a\nVVVV12LLLL*\n>b\nVVVVLLLL*\n", ["record 1 skips 2 digits"]),
    (b">a\nVVVV*\n>b\nLLLL*\n", []),
]


def test_module_warns_as_hcabatch_does(tmp_path):
    paths = []
    for n, (data, expected) in enumerate(CASES):
        j = hcapair.judge(data, "x.aln")
        assert j.warnings == expected
        path = tmp_path / ("%d.aln" % n)
        path.write_bytes(data)
        paths.append(str(path))
    judged = list(hcapair.judge_files(paths))
    assert [j.warnings for j in judged] == [w for _, w in CASES]
    assert judged[0].verdict == "Below threshold"  # judged as read
    errors = subprocess.run(
        [native("hcabatch"), "--table", str(tmp_path / "t.txt")] + paths,
        capture_output=True, check=True).stderr.decode()
    lines = ["hcabatch: %s: warning: %s" % (p, w)
             for p, (_, ws) in zip(paths, CASES) for w in ws]
    assert errors.splitlines()[:-1] == lines
