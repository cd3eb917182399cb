"""tarnbeck.write: numpy arrays into a compact file that the program's reader,
the console program and another reader read back within the precision
reported."""

import os
from pathlib import Path

import numpy as np
import pytest

import tarnbeck
from helpers import EXAMPLE, pairs, runcli

HEADER = dict(title="written", datatype="UV/VIS SPECTRUM", xunits="NANOMETERS",
              yunits="ABSORBANCE")
FORMS = ["DIFDUP", "XYY", "X,Y"]


def spectrum(kind, rng):
    """Points of several kinds: magnitudes, signs, shapes."""
    n = {"single point": 1, "two points": 2}.get(kind, 3000)
    x = np.linspace(800, 200, n)
    base = rng.normal(size=n)
    y = {
        "around 1": 0.5 + 0.1 * base,
        "tiny": 1e-11 * base,
        "huge": 3e13 * (1 + np.abs(base)),
        "negative": -40 - base,
        "both signs": 1e4 * base,
        "peaks on a baseline": 1e3 * np.exp(-((x - 500) / 3) ** 2) + 0.01 * base,
        "runs of equal values": np.round(base * 3) / 4,
        "constant": np.full(n, 7.25),
        "zeros": np.zeros(n),
        "single point": np.array([-3.5e-3]),
        "two points": np.array([1.0, -1.0]),
    }[kind]
    return x, y


KINDS = ["around 1", "tiny", "huge", "negative", "both signs", "peaks on a baseline",
         "runs of equal values", "constant", "zeros", "single point", "two points"]


def expect_within(report, x, y, back_x, back_y):
    """Points read back lie within the report's figures, which are the largest
    differences; the ordinates within the precision."""
    assert back_x.shape == x.shape and back_y.shape == y.shape
    assert np.max(np.abs(back_y - y)) == report.largest_error <= report.precision
    assert np.max(np.abs(back_x - x)) == report.largest_x_error


@pytest.mark.parametrize("form", FORMS)
@pytest.mark.parametrize("kind", KINDS)
def test_reads_back_within_the_precision(folder, form, kind):
    x, y = spectrum(kind, np.random.default_rng(len(kind)))
    r = tarnbeck.write("w.jdx", x, y, form=form, **HEADER)
    assert r.path == "w.jdx" and r.messages == []
    assert r.precision == 1e-7 * np.max(np.abs(y))
    assert r.xfactor == 1
    s = tarnbeck.read("w.jdx")
    expect_within(r, x, y, s.x, s.y)
    assert (s.title, s.datatype, s.xunits, s.yunits) == tuple(HEADER.values())
    lines = Path("w.jdx").read_bytes().split(b"\r\n")
    assert lines[-1] == b"" and lines[-2] == b"##END="
    assert max(len(line) for line in lines) <= 80


@pytest.mark.parametrize("precision", [1e-3, 0.5, 40.0])
def test_a_precision_given_is_kept_with_the_fewest_digits(folder, precision):
    rng = np.random.default_rng(7)
    x, y = np.arange(1000.0), rng.uniform(-100, 100, 1000)
    r = tarnbeck.write("w.jdx", x, y, precision=precision, **HEADER)
    assert r.precision == precision
    # The factor is within a tenth of twice the precision: every ordinate
    # is written as a whole number of at most about half the precision.
    assert 1.8 * precision <= r.yfactor <= 2 * precision
    s = tarnbeck.read("w.jdx")
    expect_within(r, x, y, s.x, s.y)


def test_data_of_a_step_of_their_own_are_written_in_it(folder):
    rng = np.random.default_rng(3)
    step = 0.0030517578125  # an instrument's resolution
    y = rng.integers(-32768, 32767, 4096) * step
    r = tarnbeck.write("w.jdx", np.arange(4096.0), y, **HEADER)
    assert r.yfactor == step and r.largest_error == 0


def test_the_console_program_reads_it_back(cli, folder):
    rng = np.random.default_rng(11)
    for form in FORMS:
        x, y = np.linspace(250, 750, 2001), rng.normal(size=2001) * 1e-2 + 1
        r = tarnbeck.write(folder / "w.jdx", x, y, form=form, **HEADER)
        # Neither NMR nor IR: the console program writes the real values.
        run = runcli(cli, folder, "w.jdx", "X,Y", "noauto")
        assert run.returncode == 0, run.stderr
        back = pairs(folder / "new" / "w.jdx")
        np.testing.assert_allclose(back[:, 0], x, rtol=1e-14)
        assert np.max(np.abs(back[:, 1] - y)) <= r.precision * (1 + 1e-9)


@pytest.mark.parametrize("form", ["DIFDUP", "XYY"])
def test_another_reader_reads_it_back(folder, peer, form):
    rng = np.random.default_rng(5)
    x = np.linspace(4000, 400, 3601)
    y = np.exp(-((x - 1700) / 20) ** 2) + 1e-3 * rng.normal(size=x.size)
    r = tarnbeck.write("w.jdx", x, y, form=form, **HEADER)
    back_x, back_y = peer("w.jdx")
    np.testing.assert_allclose(back_x, x, rtol=1e-12)
    assert np.max(np.abs(back_y - y)) <= r.precision * (1 + 1e-9)


def test_an_nmr_spectrum_read_and_written_again(folder):
    s = tarnbeck.read(EXAMPLE)
    records = [(label, value) for label, value in s.records
               if label in (".OBSERVE NUCLEUS", "ORIGIN", "OWNER")]
    r = tarnbeck.write("copy.jdx", s.x, s.y, title=s.title, datatype=s.datatype,
                       xunits=s.xunits, yunits=s.yunits,
                       observe_frequency=s.observe_frequency, records=records)
    assert r.yfactor == 1 and r.largest_error == 0
    back = tarnbeck.read("copy.jdx")
    np.testing.assert_array_equal(back.x, s.x)
    np.testing.assert_array_equal(back.y, s.y)
    assert back.observe_frequency == 400
    assert [rec for rec in back.records if rec in records] == [
        ("ORIGIN", "the Tarnbeck developers (generated, not measured)"),
        ("OWNER", "public domain"),
        (".OBSERVE NUCLEUS", "^1H"),
    ]
    assert Path("copy.jdx").stat().st_size < EXAMPLE.stat().st_size / 3


def test_inputs_are_taken_as_numpy_takes_them(folder):
    x32 = np.linspace(0, 10, 11, dtype=np.float32)
    r = tarnbeck.write("a.jdx", x32, list(range(11)), **HEADER)
    assert r.largest_error == 0
    np.testing.assert_array_equal(tarnbeck.read("a.jdx").y, np.arange(11.0))
    # A strided view is taken as the points it shows.
    y = np.arange(40.0)[::2]
    tarnbeck.write(Path("b.jdx"), np.arange(20.0), y, form="X,Y", **HEADER)
    np.testing.assert_array_equal(tarnbeck.read("b.jdx").y, y)


@pytest.mark.parametrize("x, y, form, says", [
    ([1, 2, 3], [1, np.nan, 3], "DIFDUP", r"y\[1\] is NaN: only finite numbers can be written"),
    ([1, 2, 3], [1, 2, np.inf], "X,Y", r"y\[2\] is infinite"),
    ([1, np.inf, 3], [1, 2, 3], "X,Y", r"x\[1\] is infinite"),
    ([1, 2, 3.5, 4], [1, 2, 3, 4], "DIFDUP", r'x\[2\] = 3.5 lies 0.50 of a step .*form="X,Y"'),
    ([1, 2, 3.5, 4], [1, 2, 3, 4], "XYY", 'form="X,Y"'),
    ([1, 2, 3], [1, 2], "X,Y", "x holds 3 values and y 2"),
    ([], [], "DIFDUP", "There is no point to write"),
    ([[1, 2], [3, 4]], [[1, 2], [3, 4]], "DIFDUP", "x must be one-dimensional"),
])
def test_points_that_cannot_be_written_are_refused(folder, x, y, form, says):
    Path("w.jdx").write_bytes(b"old")
    with pytest.raises(ValueError, match=says):
        tarnbeck.write("w.jdx", x, y, form=form, **HEADER)
    assert Path("w.jdx").read_bytes() == b"old"
    assert os.listdir(".") == ["w.jdx"]


@pytest.mark.parametrize("change, error, says", [
    (dict(form="XY"), ValueError, 'form is "DIFDUP", "XYY" or "X,Y", not "XY"'),
    (dict(title="two\nlines"), ValueError, "The title holds a line break"),
    (dict(precision=0), ValueError, "The precision 0 is not a positive number"),
    (dict(precision=1e-9), ValueError, "too fine for ordinates as large as 2"),
    (dict(observe_frequency=-1), ValueError, "not a positive number of MHz"),
    (dict(records=[("NPOINTS", "2")]), ValueError, "written from the points and settings"),
    (dict(records={"NOTE": "a\n##END="}), ValueError, 'begins with "##"'),
    (dict(records=["NOTE"]), TypeError, r"records holds \(label, value\) pairs"),
    (dict(records=[("TEMPERATURE", 298)]), TypeError, r"records holds \(label, value\) pairs"),
])
def test_settings_that_cannot_be_written_are_refused(folder, change, error, says):
    settings = dict(HEADER, **change)
    with pytest.raises(error, match=says):
        tarnbeck.write("w.jdx", [1, 2], [1.2345678, 2.00001], **settings)
    assert os.listdir(".") == []


def test_keywords_are_required_and_keyword_only(folder):
    with pytest.raises(TypeError):
        tarnbeck.write("w.jdx", [1, 2], [1, 2], title="t", datatype="d", xunits="x")
    with pytest.raises(TypeError):
        tarnbeck.write("w.jdx", [1, 2], [1, 2], "DIFDUP", **HEADER)


def test_a_file_that_cannot_be_written_is_an_os_error(folder):
    with pytest.raises(FileNotFoundError, match="nosuch/w.jdx") as e:
        tarnbeck.write("nosuch/w.jdx", [1, 2], [1, 2], **HEADER)
    assert e.value.filename == "nosuch/w.jdx"
    os.mkdir("taken.jdx")
    with pytest.raises(IsADirectoryError):
        tarnbeck.write("taken.jdx", [1, 2], [1, 2], **HEADER)
