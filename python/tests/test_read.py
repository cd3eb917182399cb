"""tarnbeck.read: every point of a spectrum as numpy arrays, the header's
values, and the program's messages as exceptions."""

import os
import sys
from pathlib import Path

import numpy as np
import pytest

import tarnbeck
from helpers import CORPUS, EXAMPLE, copyinto, corpusfiles, pairs, runcli


def test_example_gives_its_points_and_header():
    s = tarnbeck.read(EXAMPLE)
    assert s.x.dtype == np.float64 and s.y.dtype == np.float64
    assert s.x.shape == s.y.shape == (1024,)
    assert s.x[0] == 4800 and s.x[1] == 4795 and s.x[-1] == -315
    assert s.y[0] == 20 and s.y.max() == 10536
    assert s.title == "Tarnbeck sample: synthetic 1H NMR spectrum (ethanol-like peaks)"
    assert (s.datatype, s.xunits, s.yunits) == ("NMR SPECTRUM", "HZ", "ARBITRARY UNITS")
    assert s.observe_frequency == 400.0
    assert s.records[:3] == [
        ("TITLE", s.title),
        ("JCAMP-DX", "4.24"),
        ("DATA TYPE", "NMR SPECTRUM"),
    ]
    assert ("XYDATA", "(X++(Y..Y))") in s.records and s.records[-1] == ("END", "")
    assert s.messages == [] and s.block == 0
    assert repr(s) == f"<tarnbeck.Spectrum {s.title!r}, 1024 points>"


def test_arrays_are_the_callers_own():
    a, b = tarnbeck.read(EXAMPLE), tarnbeck.read(EXAMPLE)
    a.y[:] = 0
    assert b.y.max() == 10536
    # Each array holds its points itself, not a view of a Python list.
    assert a.x.flags.owndata is False and a.x.base is not None
    assert a.x.flags.writeable and a.x.flags.c_contiguous


def test_paths_as_str_bytes_and_pathlike(folder):
    name = copyinto(folder, EXAMPLE).name
    for path in (name, name.encode(), Path(name), folder / name):
        assert tarnbeck.read(path).x.size == 1024


def test_no_observe_frequency_is_none(folder):
    text = EXAMPLE.read_bytes().replace(b"##.OBSERVE FREQUENCY= 400\r\n", b"")
    (folder / "a.jdx").write_bytes(text)
    assert tarnbeck.read("a.jdx").observe_frequency is None


def test_text_that_is_not_utf8_is_read_byte_for_character(folder):
    text = EXAMPLE.read_bytes().replace(b"(ethanol-like peaks)", b"(\xe9thanol, 25 \xb0C)")
    (folder / "a.jdx").write_bytes(text)
    assert tarnbeck.read("a.jdx").title.endswith("(\u00e9thanol, 25 \u00b0C)")


@pytest.mark.parametrize("path", corpusfiles("nmr", "nmr-ntuples", "ir"))
def test_same_points_as_the_console_program(cli, folder, path):
    """Every point the console program writes in "real X,Y", with a range that
    holds them all, is the point read returns: the same abscissas (in Hz where
    the program turns ppm into Hz) and ordinates in the same proportion (the
    program writes NMR and IR ordinates relative to their largest)."""
    copy = copyinto(folder / "cli", path)
    run = runcli(cli, copy.parent, copy.name, "X,Y", "keep=1", "nointegral", "noauto",
                 "from=-1e9", "to=1e9")
    if run.returncode != 0:
        # A table the program cannot read is refused by both alike.
        with pytest.raises(ValueError, match="holds no data table this program reads"):
            tarnbeck.read(path)
        return
    s = tarnbeck.read(path)
    written = pairs(copy.parent / "new" / copy.name)
    assert written.shape == (s.x.size, 2)
    xscale = written[np.argmax(np.abs(s.x)), 0] / s.x[np.argmax(np.abs(s.x))]
    if s.observe_frequency and s.xunits == "PPM":
        assert xscale == pytest.approx(s.observe_frequency, rel=1e-13)
    else:
        assert xscale == pytest.approx(1, rel=1e-13)
    np.testing.assert_allclose(written[:, 0], s.x * xscale, rtol=0,
                               atol=1e-13 * np.abs(written[:, 0]).max())
    top = np.argmax(np.abs(s.y))
    yscale = written[top, 1] / s.y[top]
    np.testing.assert_allclose(written[:, 1], s.y * yscale, rtol=0,
                               atol=1e-13 * np.abs(written[:, 1]).max())


def test_block_and_data_set_choose_what_is_read():
    link = CORPUS / "compound" / "compound.jdx"
    ntuples = CORPUS / "nmr-ntuples" / "BRUKNTUP.DX"
    if not link.is_file() or not ntuples.is_file():
        pytest.skip(f"no corpus at {CORPUS}")
    first, third = tarnbeck.read(link), tarnbeck.read(link, block=3)
    assert (first.block, third.block) == (1, 3)
    assert first.title != third.title and third.x.size > 0
    real, imaginary = tarnbeck.read(ntuples), tarnbeck.read(ntuples, ntuple="I")
    assert real.x.size == imaginary.x.size == 16384
    np.testing.assert_allclose(real.x, imaginary.x, rtol=1e-13)
    assert not np.array_equal(real.y, imaginary.y)
    with pytest.raises(ValueError, match="has 5 blocks: block 99 does not exist"):
        tarnbeck.read(link, block=99)
    with pytest.raises(ValueError, match="has no data set Q in its NTUPLES table"):
        tarnbeck.read(ntuples, ntuple="Q")


def test_failures_raise_with_the_programs_message(folder):
    (folder / "text.jdx").write_text("just some text\n")
    with pytest.raises(FileNotFoundError, match="nosuch.jdx") as e:
        tarnbeck.read("nosuch.jdx")
    assert e.value.filename == "nosuch.jdx"
    with pytest.raises(IsADirectoryError, match="is not a JCAMP-DX file"):
        tarnbeck.read(folder)
    with pytest.raises(ValueError, match=r"text.jdx is not a JCAMP-DX file"):
        tarnbeck.read("text.jdx")
    copyinto(folder, EXAMPLE)
    with pytest.raises(ValueError, match="block counts from 1"):
        tarnbeck.read("h1-sample.jdx", block=0)
    with pytest.raises(TypeError):
        tarnbeck.read("h1-sample.jdx", block="first")


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads every file")
def test_an_unreadable_file_is_a_permission_error(folder):
    path = copyinto(folder, EXAMPLE)
    path.chmod(0)
    with pytest.raises(PermissionError):
        tarnbeck.read(path)


def test_read_text_reads_as_the_file_of_its_bytes():
    data = Path(EXAMPLE).read_bytes()
    f = tarnbeck.read(EXAMPLE)
    for text in (data, bytearray(data), data.decode("latin-1"), data.replace(b"\r\n", b"\n")):
        s = tarnbeck.read_text(text)
        assert np.array_equal(s.x, f.x) and np.array_equal(s.y, f.y)
        assert s.records == f.records and s.title == f.title


def test_read_text_failures():
    with pytest.raises(ValueError, match="notes.txt is not a JCAMP-DX file"):
        tarnbeck.read_text(b"just some text\n", name="notes.txt")
    with pytest.raises(ValueError, match="is empty"):
        tarnbeck.read_text("")
    with pytest.raises(TypeError, match="str or bytes"):
        tarnbeck.read_text(42)
