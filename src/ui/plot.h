// The spectrum plot.
#pragma once

#include <cstdint>

#include "ui/program.h"

namespace tarnbeck {

// Room above the top of the scale, in plot units (twips; 10 pixels): the
// tallest peak does not touch the plot's top edge.
inline constexpr int kPlotHeadroom = 150;

// Draws point i of sp.pts at height value (in the converted ordinates). The
// range runs from tox at the left edge to fromx at the right edge; plotymin
// lies 50 units above the bottom edge and plotymin + plotyrange
// kPlotHeadroom units below the top edge.
void plotpoint(Program& pg, int i, double value);

// Starts a new curve in the RGB colour.
void startcurve(Program& pg, std::int32_t rgb);

// Clears the plot area.
void clearplot(Program& pg);

}  // namespace tarnbeck
