// The spectrum plot.
#pragma once

#include "core/program.h"

namespace tarnbeck {

// i >= 0: draws point i of sp.pts at height value; i < 0: starts a new curve
// in the RGB colour value.
void plotpoint(Program& pg, int i, double value);

// Clears the plot area.
void clearplot(Program& pg);

}  // namespace tarnbeck
