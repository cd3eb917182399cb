"""What the tests of the Python package share: the console program, a fresh
current folder with its own per-user folders for every test, and the peer
reader."""

import json
import os
import shutil
import subprocess
from pathlib import Path

import numpy as np
import pytest

from helpers import PEER, ROOT


@pytest.fixture(scope="session")
def cli():
    """The console program built from the same sources (build/tarnbeck-cli,
    or $TARNBECK_CLI)."""
    path = Path(os.environ.get("TARNBECK_CLI", ROOT / "build" / "tarnbeck-cli"))
    if not path.is_file():
        pytest.skip(f"no console program at {path} (build it, or set TARNBECK_CLI)")
    return path


@pytest.fixture(autouse=True)
def folder(tmp_path, monkeypatch):
    """A fresh current folder; the defaults file, the log and the temporary
    files of the library and of the console program go below it, so that no
    autoconvert.txt of the user's applies."""
    for name in ("XDG_CONFIG_HOME", "XDG_STATE_HOME", "TMPDIR"):
        (tmp_path / ".env" / name).mkdir(parents=True)
        monkeypatch.setenv(name, str(tmp_path / ".env" / name))
    work = tmp_path / "work"
    work.mkdir()
    monkeypatch.chdir(work)
    return work


@pytest.fixture(scope="session")
def peer():
    """Reads a file with another JCAMP-DX reader (the npm package
    jcampconverter that bench/e2e.sh installs into bench/peer/): returns its
    x and y."""
    if shutil.which("node") is None or not (PEER / "node_modules" / "jcampconverter").is_dir():
        pytest.skip(f"no jcampconverter in {PEER} (bench/e2e.sh installs it)")
    script = Path(__file__).with_name("peer_points.cjs")

    def read(path):
        out = subprocess.run(
            ["node", str(script), str(PEER), str(path)], capture_output=True, check=True
        )
        points = json.loads(out.stdout)
        return np.array(points["x"]), np.array(points["y"])

    return read
