// Checking a file before conversion: the line ends repaired, the header
// shown, compound blocks and NTUPLES variables offered in the window's
// lists, the option frame for the spectrum's kind shown and the range boxes
// filled with the file's abscissa range.
#pragma once

#include <optional>
#include <string>

#include "input/blocks.h"  // blockrefusal
#include "ui/program.h"

namespace tarnbeck {

// Checks sfile for block pg.sp.iblock (-1 a new file). The options start
// as the file's kind wants them: for NMR the preset ranges and the
// integral box only for protons (the integral as the defaults say), for IR
// "IR as Transmittance" as the defaults ask or else as the file holds its
// ordinates. Returns true when
// the file was checked and is ready for conversion, or its block list was
// offered; false when it is not a JCAMP-DX file (refused before its line
// ends are touched), could not be read or has no usable NTUPLES data
// (reported). A new compound file ends with its first block holding data
// selected and checked through the block list's click handling.
bool checkfile(Program& pg, const std::string& sfile);

// The text for the information box: a file shorter than 10000 bytes checked
// as new entirely; otherwise its header (or block nblock's) up to the data
// table label, two data lines and "...". nullopt when the file cannot be
// opened (nothing is shown).
std::optional<std::string> headertext(Program& pg, const std::string& sfile, int nblock);

// True when the first record of the file (within its first 100 bytes,
// after anything before the first "##", such as blank lines or a byte-order
// mark) is ##TITLE=. A missing file gives false.
bool isjdxfile(const std::string& sfile);

// The NMR range boxes' values: lo rounded down and hi rounded up to
// hundredths, so the range holds every point; a value within 1e-9 of a
// hundredth counts as that hundredth.
double hundredthsdown(double v);
double hundredthsup(double v);

// True when an ##.OBSERVE NUCLEUS= value names the proton ("^1H", "1H",
// "H1"; blanks and "^" aside, any case), or names nothing.
bool isproton(const std::string& nucleus);

// The block list's click handling: iblock becomes the selected entry's
// index (0 "HEADER") and the file named in txtFile is checked again. A block
// without a data table of its own is not read: its header is shown, the
// controls of a loaded spectrum are hidden (nothing is previewed) and
// blockrefusal says why.
void blocklistclick(Program& pg);

// The block list's entry for block n: its nucleus and data type, or "block
// n" when it names neither.
std::string blockentry(const Spectrum& sp, int n);

}  // namespace tarnbeck
