"""tarnbeck.convert: the bytes of tarnbeck-cli for the same settings, given as
parameter text or as keywords."""

import pytest

import tarnbeck
from helpers import CORPUS, EXAMPLE, copyinto, masked, runcli

# (file, the console program's parameters, convert's text, convert's keywords)
CASES = [
    (EXAMPLE, "noauto", "noauto", {}),
    (EXAMPLE, "keep=1 XYY noauto", "keep=1 XYY noauto", {}),
    (EXAMPLE, "keep=1 XYY noauto", "", dict(keep=1, form="XYY", noauto=True)),
    (EXAMPLE, "keep=1 X,Y nointegral noauto", "noauto", dict(keep=1, form="X,Y", integral=False)),
    (EXAMPLE, "from=1 to=4.5 keep=3 noauto", "", dict(range=(1, 4.5), keep=3, noauto=True)),
    (EXAMPLE, "to=4.5 noauto", "noauto", dict(range=(None, 4.5))),
    (EXAMPLE, "compound intfactor=40 intoffset=20 intmin=0.5 nofixintegral noauto", "",
     dict(compound=True, intfactor=40, intoffset=20, intmin=0.5, fixintegral=False, noauto=True)),
    (EXAMPLE, "csv noauto outfile=out/copy.jdx", "noauto", dict(csv=True, outfile="out/copy.jdx")),
    # Keywords count before the text, as a command line before autoconvert.txt.
    (EXAMPLE, "keep=1 noauto", "keep=3 XYY noauto", dict(keep=1, form="DIFDUP")),
    (CORPUS / "ir" / "dupdec1.jdx", "abs noauto", "", dict(ir="abs", noauto=True)),
    (CORPUS / "ir" / "LABCALC.DX", "noauto", "noauto", {}),
    (CORPUS / "nmr-ntuples" / "BRUKNTUP.DX", "ntuple=I keep=1 noauto", "", dict(ntuple="I", keep=1, noauto=True)),
    (CORPUS / "compound" / "compound.jdx", "block=3 noauto", "noauto", dict(block=3)),
]


@pytest.mark.parametrize("path, parameters, text, keywords", CASES,
                         ids=[f"{c[0].name}: {c[1]}" for c in CASES])
def test_writes_the_bytes_of_the_console_program(cli, folder, monkeypatch, path, parameters,
                                                  text, keywords):
    if not path.is_file():
        pytest.skip(f"no {path}")
    theirs = copyinto(folder / "cli", path)
    run = runcli(cli, theirs.parent, theirs.name, *parameters.split())
    ours = copyinto(folder / "py", path)
    # The current folder holds the run's log, as for the console program.
    monkeypatch.chdir(ours.parent)
    r = tarnbeck.convert(ours.name, text, **keywords)
    assert r.status == run.returncode == 0, run.stderr
    written = [p.relative_to(ours.parent) for p in map(type(ours), r.written)]
    assert written and all((theirs.parent / w).is_file() for w in written)
    for w in written:
        assert masked(ours.parent / w, ours.parent) == masked(theirs.parent / w, theirs.parent), w
    # Nothing else was written on either side.
    assert sorted(p.relative_to(ours.parent) for p in ours.parent.rglob("*")) == sorted(
        p.relative_to(theirs.parent) for p in theirs.parent.rglob("*"))


def test_a_run_that_wrote_a_file_is_a_result_even_when_it_failed(folder):
    copyinto(folder, EXAMPLE)
    r = tarnbeck.convert("h1-sample.jdx", keep=1, range=(100, 200), noauto=True)
    assert r.status == 1
    assert r.written == [str(folder / "new" / "h1-sample.jdx")]
    assert [m.severity for m in r.messages] == ["error"]
    assert "No point of" in r.messages[0].text and str(r.messages[0]) == r.messages[0].text
    assert repr(r) == f"Result(status=1, written={r.written!r})"


def test_failures_raise_with_the_programs_message(folder):
    (folder / "text.jdx").write_text("no spectrum here\n")
    copyinto(folder, EXAMPLE)
    with pytest.raises(FileNotFoundError, match="nosuch.jdx: no such file") as e:
        tarnbeck.convert("nosuch.jdx", noauto=True)
    assert e.value.filename == "nosuch.jdx"
    with pytest.raises(ValueError, match="text.jdx is not a JCAMP-DX file"):
        tarnbeck.convert("text.jdx", noauto=True)
    with pytest.raises(ValueError, match="The parameter keep=x is not a number."):
        tarnbeck.convert("h1-sample.jdx", "keep=x")
    assert not (folder / "new").exists()


@pytest.mark.parametrize("keywords, error, says", [
    (dict(kep=1), TypeError, "unexpected keyword argument 'kep'"),
    (dict(keep=True), TypeError, "keep takes a whole number, not bool"),
    (dict(keep=1.5), TypeError, "keep takes a whole number, not float"),
    (dict(keep=0), ValueError, "keep takes 1 to 32767, not 0"),
    (dict(range=(1, "2")), TypeError, "range takes a number, not str"),
    (dict(range=5), TypeError, r"range takes two limits, \(from, to\)"),
    (dict(intmin=float("nan")), ValueError, "intmin takes a finite number"),
    (dict(form="XY"), ValueError, 'form is "DIFDUP", "XYY" or "X,Y", not "XY"'),
    (dict(ir="transmittance"), ValueError, 'ir is "trans" or "abs"'),
    (dict(outfile="my copy.jdx"), ValueError, "outfile takes one word without blanks"),
    (dict(integral="no"), TypeError, "integral takes True or False"),
])
def test_bad_keywords_are_refused(folder, keywords, error, says):
    copyinto(folder, EXAMPLE)
    with pytest.raises(error, match=says):
        tarnbeck.convert("h1-sample.jdx", **keywords)
    assert not (folder / "new").exists()
