// The spectrum plot.
#pragma once

#include <cstdint>

#include "ui/program.h"

namespace tarnbeck {

// Draws point i of sp.pts at height value (in the converted ordinates).
void plotpoint(Program& pg, int i, double value);

// Starts a new curve in the RGB colour.
void startcurve(Program& pg, std::int32_t rgb);

// Clears the plot area.
void clearplot(Program& pg);

}  // namespace tarnbeck
