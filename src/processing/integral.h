// The NMR integral: the text between the spectrum and its integral curve.
#pragma once

#include <string>

#include "core/engine.h"

namespace tarnbeck {

// The comment line that separates the spectrum from the integral curve in
// the table of a plain (not compound) output file.
inline constexpr const char* kIntegralMarker = "$$ TARNBECK INTEGRAL FOLLOWS";

// Integral step for one kept point's raw ordinate y: sums above the cut-off
// and, during the integral pass, returns the curve value instead of y.
double integralstep(Spectrum& sp, double y);

// The text written after the spectrum's last data line, before the integral
// pass (begins with crlf).
std::string integralstart(Engine& en);

}  // namespace tarnbeck
