"""Tarnbeck's reader, converter, checker and compact writer of JCAMP-DX spectra.

    import tarnbeck
    s = tarnbeck.read("h1.jdx")              # s.x, s.y: numpy arrays
    s = tarnbeck.read_text(data)             # the same from bytes or str in memory
    tarnbeck.convert("h1.jdx", keep=1, form="XYY")
    tarnbeck.write("copy.jdx", s.x, s.y, title=s.title, datatype=s.datatype,
                   xunits=s.xunits, yunits=s.yunits)
    for finding in tarnbeck.check("h1.jdx").findings:
        print(finding)                       # h1.jdx:30: error: ... [ycheck]
"""

from ._tarnbeck import (
    CheckResult,
    Finding,
    Message,
    Result,
    Spectrum,
    WriteReport,
    check,
    convert,
    read,
    read_text,
    write,
)

__all__ = [
    "CheckResult",
    "Finding",
    "Message",
    "Result",
    "Spectrum",
    "WriteReport",
    "check",
    "convert",
    "read",
    "read_text",
    "write",
]
