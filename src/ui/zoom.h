// The zoom box, the cursor readout and the preset range labels on the plot.
// Plot coordinates are the plot area's units (twips), W its inner width;
// the user's x at position x is fromx + (1 - x / W) * (tox - fromx), in ppm
// for NMR spectra.
#pragma once

#include <string>

#include "ui/program.h"

namespace tarnbeck {

// The user x at plot position x: NMR with two decimals ("6.00"), otherwise
// a whole number ("600").
std::string cvttouserx(Program& pg, double x);

// What the left mouse button did on the plot.
enum class MouseBox {
  Down,  // pressed
  Drag,  // moved while held
  Up,    // released
};

// Does nothing
// before a conversion has set a range. A drag further than about 31.6 units
// (squared distance 1000) shows the box; the release writes the box's right
// edge into txtminx and its left edge into txtmaxx and previews the range.
void domousebox(Program& pg, MouseBox event, double x, double y);

// The cursor box's text for plot position x, two decimals ("600.00").
void showcursor(Program& pg, double x);

// Preset label index 0..2 fills txtmaxx, 3..5 txtminx, with its caption.
void presetclick(Program& pg, int index);

}  // namespace tarnbeck
