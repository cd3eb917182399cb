// What a finished conversion says: its report, and the warning when it kept
// no point. The window, batch mode and the console program say it alike.
#pragma once

#include <string>

#include "core/spectrum.h"

namespace tarnbeck {

// No table label was met that the reader takes (a file of peak tables).
bool holdsnotable(const Spectrum& sp);

// The convert report of a finished conversion: "File <out> was created (N
// bytes; P% of the original file size)." + CR LF + notes, or "Error creating
// <out>" when a size cannot be read.
std::string convertreport(const Spectrum& sp);

// True when the last conversion kept no point (a range without one, or no
// table that is converted): its output holds an empty data table or none.
bool keptnopoint(const Spectrum& sp);

// How a message names the two limits of the range: as the command line's
// "from=" and "to=", or as the window's range boxes under the plot.
enum class RangeLimits { Parameters, Boxes };

// What a conversion that kept no point of sfile says, as a warning: "No
// point of <sfile> was converted in the range <lo> to <hi> <units>", with
// which limit is which when lo lies above hi, or that the file holds no table
// that is converted; then, when outfile is not "", that it holds an empty
// data table (or none). lo and hi are in the units the user gave them (ppm
// for NMR).
std::string nopointreport(const Spectrum& sp, const std::string& sfile, double lo, double hi,
                          RangeLimits limits, const std::string& outfile);

}  // namespace tarnbeck
