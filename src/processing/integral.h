// The NMR integral: the step that sums the spectrum and draws the curve.
#pragma once

#include "core/engine.h"

namespace tarnbeck {

// Integral step for one kept point's raw ordinate y: sums above the cut-off
// and, during the integral pass, returns the curve value instead of y.
double integralstep(Spectrum& sp, double y);

// The two halves of integralstep: the sum of y when above the cut-off, and
// the curve value of the running sum during the integral pass.
inline void integraladd(Spectrum& sp, double y) {
  if (y > sp.integralcutoff) sp.integral += y;
}
double integralcurve(const Spectrum& sp);

}  // namespace tarnbeck
