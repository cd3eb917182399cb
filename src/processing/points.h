// Point thinning, y scaling, IR conversion, the output scale and the NMR
// integral step.
#pragma once

#include <string>

#include "core/program.h"

namespace tarnbeck {

// Fixes the output and plot scale from the kept points' extremes; the last
// step of each reader pass.
void setoutputscale(Spectrum& sp);

// Converts sp.pts[1..npts]: keeps one point in ikeep (counted across lines),
// scales and converts ordinates, runs the integral step, plots, and returns
// the output text in the chosen form.
std::string cvtpoints(Program& pg, int npts);

}  // namespace tarnbeck
