// Checking a file before conversion: the line ends repaired, the header
// shown, compound blocks and NTUPLES variables offered in the window's
// lists, the option frame for the spectrum's kind shown and the range boxes
// filled with the file's abscissa range.
#pragma once

#include <string>

#include "input/blocks.h"  // blockrefusal
#include "input/inputcheck.h"
#include "ui/program.h"

namespace tarnbeck {

// Checks sfile for block pg.sp.iblock (-1 a new file) with checkinput and
// shows what it found (showinputcheck). The options start
// as the file's kind wants them: for NMR the preset ranges and the
// integral box only for protons (the integral as the defaults say), for IR
// "IR as Transmittance" as the defaults ask or else as the file holds its
// ordinates. Returns true when
// the file was checked and is ready for conversion, or its block list was
// offered; false when it is not a JCAMP-DX file (refused before its line
// ends are touched), could not be read or has no usable NTUPLES data
// (reported). A new compound file ends with its first block holding data
// selected and checked.
bool checkfile(Program& pg, const std::string& sfile);

// True when the first record of the file (within its first 100 bytes,
// after anything before the first "##", such as blank lines or a byte-order
// mark) is ##TITLE=. A missing file gives false.
bool isjdxfile(const std::string& sfile);

// The block list's click handling: iblock becomes the selected entry's
// index (0 "HEADER") and the file named in txtFile is checked again. A block
// without a data table of its own is not read: its header is shown, the
// controls of a loaded spectrum are hidden (nothing is previewed) and
// blockrefusal says why.
void blocklistclick(Program& pg);

// Shows a check's findings in the controls: the information box, the
// block list (its chosen block shown as well), the data sets, the option
// frame of the file's kind with what it proposes, and the range boxes.
void showinputcheck(Program& pg, const InputCheck& r);

}  // namespace tarnbeck
