"""Tarnbeck's reader, converter and compact writer of JCAMP-DX spectra.

    import tarnbeck
    s = tarnbeck.read("h1.jdx")              # s.x, s.y: numpy arrays
    tarnbeck.convert("h1.jdx", keep=1, form="XYY")
    tarnbeck.write("copy.jdx", s.x, s.y, title=s.title, datatype=s.datatype,
                   xunits=s.xunits, yunits=s.yunits)
"""

from ._tarnbeck import Message, Result, Spectrum, WriteReport, convert, read, write

__all__ = ["Message", "Result", "Spectrum", "WriteReport", "convert", "read", "write"]
