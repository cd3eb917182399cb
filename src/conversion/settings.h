// The settings of a conversion taken from Options: what the parameter
// language asked for, put into the spectrum record by the kind of file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/spectrum.h"
#include "tarnbeck/options.h"

namespace tarnbeck {

// Puts the options into the record: the thinning step (below 1 keeps every
// point) and the output form always; the integral options for an NMR file,
// the IR ordinates for an IR file. named false (start-up defaults, no file
// yet): every setting.
void applysettings(Spectrum& sp, const Options& o, bool named);

// Of an NTUPLES table's data sets (each "S: NAME", S its symbol), the one the
// options name by its symbol; 0, the first, when they name no other.
int chosendataset(const std::vector<std::string>& datasets, const Options& o);

// A range limit the options give; -999 stands for none, as a value given
// so has always meant.
std::optional<double> rangelimit(const std::optional<double>& value);

}  // namespace tarnbeck
