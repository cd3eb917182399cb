#include "processing/integral.h"

#include <cmath>

namespace tarnbeck {

double integralstep(Spectrum& sp, double y) {
  integraladd(sp, y);
  return sp.integralpass ? integralcurve(sp) : y;
}

double integralcurve(const Spectrum& sp) {
  // Without any ordinate above the cut-off there is nothing to integrate: the
  // curve stays at its start.
  const double f = sp.integraltotal != 0 ? sp.integral / sp.integraltotal : 0;
  // The curve rises towards smaller abscissas whichever way the data run.
  if (sp.deltax < 0) return (sp.intoffset + sp.intfactor * f) * sp.integralmaxy;
  return (sp.intoffset + sp.intfactor * (1 - f)) * sp.integralmaxy;
}

}  // namespace tarnbeck
