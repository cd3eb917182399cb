// Applying the parameter language (read once by Options::parse, see
// tarnbeck/options.h) to the settings and the window's boxes.
#pragma once

#include "tarnbeck/options.h"
#include "ui/program.h"

namespace tarnbeck {

// Applies the options to the settings (conversion/settings.h: keep, the NMR
// options, the IR direction, for a named file only those of its kind, the
// output form), selects the NTUPLES data set they name, fills the range boxes
// with "from" and "to", and sets whether each output is verified.
// named: a file is being converted (its kind decides), else start-up defaults.
void applyparameters(Program& pg, const Options& o, bool named);

}  // namespace tarnbeck
