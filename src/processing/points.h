// Point thinning, y scaling, IR conversion, the output scale and the NMR
// integral step.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "core/engine.h"
#include "core/numtext.h"
#include "processing/linepoints.h"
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

// The integral curve's written whole ordinate, roundeven(outputordinate(sp,
// integralcurve(sp))), without its three divisions: the curve is taken as
// the running sum times the reciprocal of the total and times one scale
// factor. Those roundings move the value by far less than a margin of
// 2^-40 of its largest term, so where the margin either way rounds to the
// same whole number, that is the written one; otherwise (a value at a half,
// or scales outside 2^-100 to 2^100) the caller computes it as written.
class WholeIntegralCurve {
 public:
  // Not usable: for a pass that writes no curve.
  WholeIntegralCurve() = default;
  explicit WholeIntegralCurve(const Spectrum& sp);
  bool usable() const { return usable_; }
  // True with the written ordinate in v, for the running sum integral (the
  // spectrum's sp.integral), where the margin proves it; inline, as it runs
  // for every point of the curve.
  bool written(double integral, std::int64_t& v) const;

 private:
  bool usable_ = false;
  bool rising_ = false;  // the curve rises with the sum (decreasing abscissas)
  double invtotal_ = 0;
  double scale_ = 0;
  double offset_ = 0;  // the spectrum's intoffset and intfactor
  double factor_ = 0;
  // The margin for every sum up to the total (the sum's fraction of it at
  // most 1 in magnitude), taken for a fraction of 1, which bounds the term
  // of any smaller one; 0 when that term reaches 2^50.
  double unitmargin_ = 0;
};

inline bool WholeIntegralCurve::written(double integral, std::int64_t& v) const {
  const double f = integral * invtotal_;
  const double c = rising_ ? offset_ + factor_ * f : offset_ + factor_ * (1 - f);
  const double value = c * scale_;
  // Every rounding of either computation is within 2^-53 of a term no larger
  // than bound; a few dozen of them stay far inside the margin of 2^-40.
  double margin = unitmargin_;
  if (!(std::fabs(f) <= 1 && unitmargin_ > 0)) {
    const double bound =
        (std::fabs(offset_) + std::fabs(factor_) * (1 + std::fabs(f))) * std::fabs(scale_);
    if (!(bound < 0x1p50)) return false;  // also NaN and infinities
    margin = 0x1p-40 * bound + 0x1p-100;
  }
  const std::int64_t low = roundeven(value - margin);
  if (low != roundeven(value + margin)) return false;
  v = low;
  return true;
}

// Converts sp.pts[1..npts]: keeps one point in ikeep (counted across lines),
// scales and converts ordinates, runs the integral step, plots, and returns
// the text the writer of the output form makes of the kept points.
std::string cvtpoints(Engine& en, int npts, PointWriter& writer);

// The same, appended to out as the conversion writes it: with the line end
// that a "real X Y Y" line lacks. Nothing is made per point: the text goes
// straight into out.
void appendpoints(Engine& en, int npts, PointWriter& writer, std::string& out);

// The same for a line loaded into line (npts points, loaddataline's result):
// its whole points are converted where they lie and, where they are written
// as they are, handed to the writer as integers.
void appendpoints(Engine& en, const LinePoints& line, int npts, PointWriter& writer,
                  std::string& out);

// The integral of the kept raw ordinates ys of the spectrum's pass, taken
// on in their order from the running sum sp.integral, which ends at the
// last: as the point conversion sums them.
void integralsum(Spectrum& sp, std::span<const std::int32_t> ys);

// The integral curve's pass for the kept raw ordinates ys: the running sum
// sp.integral taken on as above, and the curve's ordinates as the point
// conversion writes them in DIFDUP, whole, as runs of one ordinate each:
// counts[r] points of values[r] (room for ys.size() runs in each). Returns
// the number of runs.
std::size_t integralruns(Spectrum& sp, std::span<const std::int32_t> ys, std::int64_t* values,
                         std::int64_t* counts);

}  // namespace tarnbeck
