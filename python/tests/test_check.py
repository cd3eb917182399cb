"""tarnbeck.check: the findings of tarnbeck-cli FILE check, line for line, and
nothing written."""

import pytest

import tarnbeck
from helpers import CORPUS, EXAMPLE, copyinto, corpusfiles, runcli

HEADER = (
    "##TITLE= test IR\r\n"
    "##JCAMP-DX= 4.24\r\n"
    "##DATA TYPE= INFRARED SPECTRUM\r\n"
    "##XUNITS= 1/CM\r\n"
    "##YUNITS= TRANSMITTANCE\r\n"
    "##XFACTOR= 1\r\n"
    "##YFACTOR= 0.001\r\n"
    "##FIRSTX= 400\r\n"
    "##LASTX= 475\r\n"
    "##DELTAX= 5\r\n"
    "##NPOINTS= 16\r\n"
    "##XYDATA= (X++(Y..Y))\r\n"
)
# Sixteen points, plain and in the DIF form with the check value that
# repeats a line's last ordinate at the start of the next.
PLAIN = HEADER + (
    "400 900 850 800 700 600 500 400 300\r\n"
    "440 350 450 550 650 750 850 900 950\r\n"
    "##END=\r\n"
)
DIF = HEADER + (
    "400I00n0n0j00j00j00j00j00\r\n"
    "435C00N0J00J00J00J00J00N0N0\r\n"
    "##END=\r\n"
)

# (file, its text, the lines and rules of its findings, the status)
CASES = [
    ("plain.jdx", PLAIN, [], 0),
    ("dif.jdx", DIF, [], 0),
    # The second line moved by one point: the header's LASTX, then the line.
    ("moved.jdx", PLAIN.replace("440 350", "445 350"), [(9, "last-x"), (14, "abscissa")], 1),
    # One DIF check value altered: the line it closes is named.
    ("ycheck.jdx", DIF.replace("435C00", "435C10"), [(13, "ycheck")], 1),
    # The same, with LF line ends: read as it is, not repaired.
    ("ycheck-lf.jdx", DIF.replace("435C00", "435C10").replace("\r\n", "\n"),
     [(13, "ycheck")], 1),
    # A warning only: the status stays 0.
    ("maxy.jdx", PLAIN.replace("##NPOINTS=", "##MAXY= 10\r\n##NPOINTS="), [(11, "max-y")], 0),
]


@pytest.mark.parametrize("name, text, expected, status", CASES, ids=[c[0] for c in CASES])
def test_findings_are_the_lines_of_the_console_program(cli, folder, name, text, expected,
                                                       status):
    path = folder / name
    path.write_bytes(text.encode("ascii"))
    r = tarnbeck.check(name)
    assert [(f.line, f.rule) for f in r.findings] == expected
    assert r.status == status
    for f in r.findings:
        assert f.file == name
        assert str(f) == f"{name}:{f.line}: {f.severity}: {f.text} [{f.rule}]"
    assert [f.severity for f in r.findings].count("error") == r.errors
    assert [f.severity for f in r.findings].count("warning") == r.warnings
    # Only read: the file as it was, and nothing beside it.
    assert path.read_bytes() == text.encode("ascii")
    assert [p.name for p in folder.iterdir()] == [name]

    run = runcli(cli, folder, name, "check")
    assert run.returncode == status, run.stderr
    assert run.stdout.decode().splitlines() == [str(f) for f in r.findings]


def test_the_findings_say_what_they_found(folder):
    (folder / "moved.jdx").write_text(PLAIN.replace("440 350", "445 350"), newline="")
    r = tarnbeck.check(folder / "moved.jdx", "keep=1")
    f = r.findings[1]
    assert (f.file, f.line, f.severity, f.rule) == (str(folder / "moved.jdx"), 14, "error",
                                                    "abscissa")
    assert f.text == ("the abscissa 445 does not follow from line 13: its 8 points from 400 "
                      "lead to 440 (a data line missing, repeated or damaged?)")
    assert repr(r) == "CheckResult(status=1, errors=2, warnings=0)"
    assert repr(f).startswith(f"Finding(file={f.file!r}, line=14, severity='error', "
                              "rule='abscissa', text='the abscissa 445")


@pytest.mark.parametrize("path", corpusfiles("ir", "nmr", "nmr-ntuples", "compound", "odd",
                                             "other"))
def test_corpus_files_give_the_lines_of_the_console_program(cli, folder, path):
    run = runcli(cli, folder, str(path), "check")
    r = tarnbeck.check(path)
    assert run.returncode == r.status, run.stderr
    assert run.stdout.decode("latin-1").splitlines() == [str(f) for f in r.findings]
    assert list(folder.iterdir()) == []


def test_failures_raise_as_for_read(folder):
    (folder / "text.jdx").write_text("no spectrum here\n")
    copyinto(folder, EXAMPLE)
    with pytest.raises(FileNotFoundError, match="nosuch.jdx") as e:
        tarnbeck.check("nosuch.jdx")
    assert e.value.filename == "nosuch.jdx"
    with pytest.raises(IsADirectoryError, match="is a directory"):
        tarnbeck.check(folder)
    with pytest.raises(ValueError, match="text.jdx: not a JCAMP-DX file"):
        tarnbeck.check("text.jdx")
    with pytest.raises(ValueError, match="The parameter keep=x is not a number."):
        tarnbeck.check("h1-sample.jdx", "keep=x")
    with pytest.raises(TypeError):
        tarnbeck.check("h1-sample.jdx", options=1)
    assert sorted(p.name for p in folder.iterdir()) == ["h1-sample.jdx", "text.jdx"]
    assert tarnbeck.check("h1-sample.jdx").status == 0
