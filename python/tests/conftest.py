"""Fixtures: quenwell-batch of the same tree, and its tables read back."""
import io
import os
import subprocess
from pathlib import Path

import pandas as pd
import pytest

SOURCE = Path(os.environ.get("QUENWELL_SOURCE", Path(__file__).resolve().parents[2]))
DOCS = SOURCE / "docs"


class Tool:
    """Runs quenwell-batch; its tables come back as cells of text."""

    def __init__(self, path):
        self.path = path

    def run(self, *args, check=True):
        r = subprocess.run([self.path, *map(str, args)], capture_output=True, text=True)
        if check and r.returncode not in (0, 1):
            raise AssertionError(f"quenwell-batch {args}: {r.stderr}")
        return r

    def table(self, *args, sep=","):
        """The output table, every cell as its text."""
        out = self.run(*args).stdout
        return pd.read_csv(io.StringIO(out), sep=sep, dtype=str, keep_default_na=False)

    def error(self, *args):
        """The one-line message of a usage error, without the program's name."""
        r = self.run(*args, check=False)
        assert r.returncode == 2, r
        line = r.stderr.strip().splitlines()[0]
        return line.split(": ", 1)[1]


@pytest.fixture(scope="session")
def tool():
    path = os.environ.get("QUENWELL_BATCH")
    if not path:
        pytest.skip("QUENWELL_BATCH names no quenwell-batch (ctest sets it)")
    return Tool(path)
