// The spectrum plot.
#pragma once

#include "core/program.h"

namespace tarnbeck {

// Room above the top of the scale, in plot units (twips; 10 pixels): the
// tallest peak does not touch the plot's top edge.
inline constexpr int kPlotHeadroom = 150;

// i >= 0: draws point i of sp.pts at height value; i < 0: starts a new curve
// in the RGB colour value. The range runs from tox at the left edge to fromx
// at the right edge; plotymin lies 50 units above the bottom edge and
// plotymin + plotyrange kPlotHeadroom units below the top edge.
void plotpoint(Program& pg, int i, double value);

// Clears the plot area.
void clearplot(Program& pg);

}  // namespace tarnbeck
