"""The README's Python example runs as written and prints what it shows."""

import re
import shutil
import subprocess
import sys

import pytest

from conftest import ROOT


def test_readme_example(tmp_path):
    pytest.importorskip("Bio", reason="the example uses Biopython")
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    section = readme.split("\n## From Python\n", 1)[1].split("\n## ", 1)[0]
    code = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    shown = re.search(r"```text\n(.*?)```", section, re.S).group(1)
    shutil.copytree(ROOT / "examples", tmp_path / "examples")
    run = subprocess.run([sys.executable, "-c", code], cwd=tmp_path,
                         stdout=subprocess.PIPE, check=True)
    assert run.stdout.decode() == shown
    assert (tmp_path / "results.txt").read_bytes().count(b"\n") == 4
