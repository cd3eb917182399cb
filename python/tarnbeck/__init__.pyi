"""Types of the tarnbeck package (its functions are those of tarnbeck._tarnbeck)."""

import os
from typing import Iterable, Literal, Mapping, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
_Points = npt.ArrayLike

class Message:
    """One message of a read, a conversion or a write."""

    @property
    def file(self) -> str: ...
    @property
    def line(self) -> int: ...
    @property
    def severity(self) -> Literal["note", "warning", "error"]: ...
    @property
    def text(self) -> str: ...

class Spectrum:
    """A spectrum as read: one block of a compound file, one data set of an NTUPLES table."""

    @property
    def x(self) -> npt.NDArray[np.float64]: ...
    @property
    def y(self) -> npt.NDArray[np.float64]: ...
    @property
    def title(self) -> str: ...
    @property
    def datatype(self) -> str: ...
    @property
    def xunits(self) -> str: ...
    @property
    def yunits(self) -> str: ...
    @property
    def observe_frequency(self) -> Optional[float]: ...
    @property
    def records(self) -> list[Tuple[str, str]]: ...
    @property
    def messages(self) -> list[Message]: ...
    @property
    def block(self) -> int: ...

class Result:
    """What a conversion did."""

    @property
    def status(self) -> int: ...
    @property
    def written(self) -> list[str]: ...
    @property
    def messages(self) -> list[Message]: ...

class Finding:
    """One finding of a check: what is wrong with the file, and on which line."""

    @property
    def file(self) -> str: ...
    @property
    def line(self) -> int: ...
    @property
    def severity(self) -> Literal["warning", "error"]: ...
    @property
    def rule(self) -> str: ...
    @property
    def text(self) -> str: ...
    def __str__(self) -> str:
        """The line tarnbeck-cli FILE check prints: "<path>:<line>: <severity>: <text> [<rule>]"."""

class CheckResult:
    """What a check found."""

    @property
    def status(self) -> Literal[0, 1]: ...
    @property
    def findings(self) -> list[Finding]: ...
    @property
    def errors(self) -> int: ...
    @property
    def warnings(self) -> int: ...

class WriteReport:
    """What a write did."""

    @property
    def path(self) -> str: ...
    @property
    def xfactor(self) -> float: ...
    @property
    def yfactor(self) -> float: ...
    @property
    def precision(self) -> float: ...
    @property
    def largest_error(self) -> float: ...
    @property
    def largest_x_error(self) -> float: ...
    @property
    def messages(self) -> list[Message]: ...

def read(path: _Path, block: Optional[int] = None, ntuple: str = "R") -> Spectrum:
    """Reads one spectrum of a JCAMP-DX file."""

def read_text(
    text: Union[str, bytes, bytearray],
    block: Optional[int] = None,
    ntuple: str = "R",
    name: str = "(text)",
) -> Spectrum:
    """Reads one spectrum of JCAMP-DX text held in memory, as read reads a file."""

def convert(
    path: _Path,
    options: str = "",
    *,
    block: Optional[int] = ...,
    ntuple: Optional[str] = ...,
    keep: Optional[int] = ...,
    range: Optional[Tuple[Optional[float], Optional[float]]] = ...,
    intfactor: Optional[float] = ...,
    intoffset: Optional[float] = ...,
    intmin: Optional[float] = ...,
    outfile: Optional[_Path] = ...,
    form: Optional[Literal["DIFDUP", "XYY", "X,Y"]] = ...,
    ir: Optional[Literal["trans", "abs"]] = ...,
    integral: Optional[bool] = ...,
    fixintegral: Optional[bool] = ...,
    compound: Optional[bool] = ...,
    htm: Optional[bool] = ...,
    csv: Optional[bool] = ...,
    noauto: Optional[bool] = ...,
    ask: Optional[bool] = ...,
) -> Result:
    """Converts a file as tarnbeck-cli PATH OPTIONS does, writing the same bytes."""

def check(path: _Path, options: Optional[str] = None) -> CheckResult:
    """Checks a file as tarnbeck-cli PATH check does: what is wrong with it, and where."""

def write(
    path: _Path,
    x: _Points,
    y: _Points,
    *,
    form: Literal["DIFDUP", "XYY", "X,Y"] = "DIFDUP",
    title: str,
    datatype: str,
    xunits: str,
    yunits: str,
    observe_frequency: Optional[float] = None,
    records: Union[Iterable[Tuple[str, str]], Mapping[str, str], Sequence[Sequence[str]]] = (),
    precision: Optional[float] = None,
) -> WriteReport:
    """Writes one spectrum as a compact JCAMP-DX 5.01 file."""
