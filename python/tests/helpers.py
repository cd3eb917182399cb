"""Plain helpers of the tests: paths, the console program, the files it
writes."""

import os
import re
import shutil
import subprocess
from pathlib import Path

import numpy as np
import pytest

ROOT = Path(__file__).resolve().parents[2]
EXAMPLE = ROOT / "examples" / "h1-sample.jdx"
CORPUS = Path(os.environ.get("TARNBECK_CORPUS", ROOT.parent / "shared" / "corpus"))
PEER = Path(os.environ.get("TARNBECK_PEER", ROOT / "bench" / "peer"))


def corpusfiles(*folders):
    """The corpus files of the folders, as pytest parameters named by file."""
    files = []
    for folder in folders:
        if (CORPUS / folder).is_dir():
            files += sorted(p for p in (CORPUS / folder).iterdir() if p.is_file())
    return [pytest.param(p, id=f"{p.parent.name}/{p.name}") for p in files]


def runcli(cli, folder, *args):
    """Runs the console program in folder as a script would: no terminal, the
    environment of the test."""
    return subprocess.run(
        [str(cli), *args], cwd=folder, stdin=subprocess.DEVNULL, capture_output=True
    )


def copyinto(folder, path):
    folder.mkdir(parents=True, exist_ok=True)
    return Path(shutil.copy(path, folder))


def masked(path, folder):
    """A converted file with what differs from run to run taken out: the
    build stamp, the date, and the folder it was written in."""
    text = Path(path).read_bytes()
    text = re.sub(rb"(##JCAMPDX= .* version [^ \r]*)[^\r]*", rb"\1", text)
    text = re.sub(rb"\$\$ created by TARNBECK [^\r]*", b"$$ created", text)
    return text.replace(bytes(folder), b"RUN")


def pairs(path):
    """The (x, y) points of a file the console program wrote as "real X,Y"."""
    text = Path(path).read_bytes().decode("latin-1")
    table = text.split("##XYPOINTS= (XY..XY)\r\n", 1)[1].split("##END=", 1)[0]
    return np.array([[float(v) for v in line.split(",")] for line in table.split("\r\n") if line])
