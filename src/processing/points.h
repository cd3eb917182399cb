// Point thinning, y scaling, IR conversion, the output scale and the NMR
// integral step.
#pragma once

#include <string>

#include "core/engine.h"
#include "processing/pointwriter.h"

namespace tarnbeck {

// Fixes the output and plot scale from the kept points' extremes; the last
// step of each reader pass. For DIFDUP, small ordinates written in their raw
// unit get a unit 10000 times smaller: always for spectra neither NMR nor IR,
// for NMR and unconverted IR only when sp.isfractional.
void setoutputscale(Spectrum& sp);

// The output ordinate of one raw ordinate y before the integer conversion:
// NMR relative scale, IR transmittance or absorbance, or y × ymult. Where a
// conversion has no value (largest ordinate 0, zero transmittance to
// absorbance) y is returned unconverted (on the smaller unit where
// setoutputscale chose one). No integral step.
double outputordinate(const Spectrum& sp, double y);

// True when NMR ordinates are written on the relative scale whose unit is
// the raw unit (youtfactor = 10 / maxy, maxy between 2^-100 and 2^100 in
// magnitude): outputordinate(y) is then y / maxy * 10 / youtfactor, whose
// four roundings move a whole y of at most 2^48 in magnitude by less than
// 5 * 2^-53 * |y| < 0.5, so that such a y is written as itself.
bool wholeordinateskept(const Spectrum& sp);

// Converts sp.pts[1..npts]: keeps one point in ikeep (counted across lines),
// scales and converts ordinates, runs the integral step, plots, and returns
// the text the writer of the output form makes of the kept points.
std::string cvtpoints(Engine& en, int npts, PointWriter& writer);

// The same, appended to out as the conversion writes it: with the line end
// that a "real X Y Y" line lacks. Nothing is made per point: the text goes
// straight into out.
void appendpoints(Engine& en, int npts, PointWriter& writer, std::string& out);

}  // namespace tarnbeck
