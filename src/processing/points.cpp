#include "processing/points.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "core/numtext.h"
#include "processing/integral.h"
#include "processing/pointwriter.h"

namespace tarnbeck {

namespace {

bool difdupform(const Spectrum& sp) {
  return sp.form == OutputForm::DifDup;
}

// The ordinate scaling divides by the largest kept ordinate; a spectrum whose
// largest ordinate is 0 has no such scale and is written on its own.
bool scalable(const Spectrum& sp) {
  return sp.maxy != 0 && std::isfinite(sp.maxy);
}

// Makes the written ordinate unit a ten-thousandth of what it was, so that
// small ordinates keep four more decimals as integers.
void smallerunit(Spectrum& sp) {
  sp.youtfactor /= 10000;
  sp.plotyrange *= 10000;
  sp.plotymin *= 10000;
}

// NMR ordinates, and IR ordinates written without conversion, are written in
// the raw unit of the input: whole-number input loses nothing, but fractions
// of that unit would be rounded away. Only where some kept ordinate has one,
// and the span leaves room for the smaller unit, does the unit change, so
// that whole-number input is written exactly as before.
bool losesfractions(const Spectrum& sp) {
  const bool rawunit = sp.isnmr || (sp.isir && sp.totrans != kTrue && !sp.toabs);
  return rawunit && sp.isfractional && difdupform(sp) && sp.maxy - sp.miny < 10000;
}

}  // namespace

void setoutputscale(Spectrum& sp) {
  if (sp.xfactor == 0) sp.xfactor = 1;
  if (sp.yfactor == 0) sp.yfactor = 1;

  sp.plotymin = sp.miny;
  sp.plotyrange = sp.maxy - sp.miny;
  sp.youtfactor = sp.yfactor;
  sp.ymult = 1;
  sp.outmaxy = sp.maxy * sp.yfactor;
  sp.outminy = sp.miny * sp.yfactor;
  // A negative factor turns the order of the ordinates around: MINY and MAXY
  // are the smallest and largest real ordinate. A table without a point
  // keeps its unset extremes as they are.
  if (sp.yfactor < 0 && sp.miny <= sp.maxy) std::swap(sp.outminy, sp.outmaxy);

  if (sp.isnmr) {
    sp.integralmaxy = sp.maxy;
    sp.integralcutoff = sp.maxy * sp.intmin;
    sp.integraltotal = 0;
    if (scalable(sp)) {
      sp.youtfactor = 10 / sp.maxy;
      sp.outmaxy = 10;
      sp.outminy = 0;
    }
  } else if (sp.isir) {
    sp.ikeep = 1;
    if (sp.totrans == kTrue || sp.toabs) {
      // Both conversions give a fixed scale: a real ordinate of 1 is 10000.
      sp.plotymin = 0;
      sp.plotyrange = 10000;
      sp.youtfactor = 0.0001;
      sp.outmaxy = 1;
      sp.outminy = 0;
    } else if (scalable(sp)) {
      if (sp.istransdata) {
        sp.youtfactor = 100 / sp.maxy;
        sp.outmaxy = 100;
      } else {
        sp.youtfactor = 1 / sp.maxy;
        sp.outmaxy = 1;
      }
      sp.outminy = 0;
    }
  } else {
    sp.ikeep = 1;
    if (difdupform(sp) && sp.maxy - sp.miny < 10000) {
      smallerunit(sp);
      sp.ymult = 10000;
    }
  }
  if (losesfractions(sp)) {
    smallerunit(sp);
    // NMR ordinates are written as their real value over youtfactor and
    // follow the smaller unit by themselves.
    if (sp.isir) sp.ymult = 10000;
  }
  sp.integrating = asflag(sp.isnmr && sp.dointegral);
}

double outputordinate(const Spectrum& sp, double y) {
  double v = y;
  if (sp.isnmr) {
    // Without a relative scale the real value is y × yfactor; written over
    // youtfactor it is y itself unless the unit was made smaller.
    v = scalable(sp) ? y / sp.maxy * 10 / sp.youtfactor : y * (sp.yfactor / sp.youtfactor);
  } else if (sp.isir && sp.totrans == kTrue) {
    if (scalable(sp)) v = std::exp(-y / sp.maxy) * 10000;
  } else if (sp.isir && sp.toabs) {
    if (scalable(sp) && y != 0) v = -std::log(std::fabs(y / sp.maxy)) * 1000;
  } else {
    v = y * sp.ymult;
  }
  // Where the conversion has no value (an overflowing exponential, say), the
  // ordinate is written as it was read.
  if (!std::isfinite(v)) v = std::isfinite(y) ? y : 0;
  return v;
}

bool wholeordinateskept(const Spectrum& sp) {
  const double m = std::fabs(sp.maxy);
  return sp.isnmr && m >= 0x1p-100 && m <= 0x1p100 && sp.youtfactor == 10 / sp.maxy;
}

namespace {

// Finite, between 2^-100 and 2^100 in magnitude.
bool moderate(double v) {
  const double a = std::fabs(v);
  return a >= 0x1p-100 && a <= 0x1p100;
}

}  // namespace

WholeIntegralCurve::WholeIntegralCurve(const Spectrum& sp) {
  const double total = std::fabs(sp.integraltotal);
  usable_ = sp.isnmr && scalable(sp) && moderate(sp.maxy) && moderate(sp.youtfactor) &&
            moderate(sp.integralmaxy) && std::fabs(sp.intoffset) <= 0x1p100 &&
            std::fabs(sp.intfactor) <= 0x1p100 &&
            (total == 0 || (total >= 0x1p-900 && total <= 0x1p900));
  if (!usable_) return;
  rising_ = sp.deltax < 0;
  invtotal_ = total == 0 ? 0 : 1 / sp.integraltotal;
  scale_ = sp.integralmaxy / sp.maxy * 10 / sp.youtfactor;
  offset_ = sp.intoffset;
  factor_ = sp.intfactor;
  const double unitbound = (std::fabs(offset_) + std::fabs(factor_) * 2) * std::fabs(scale_);
  if (unitbound < 0x1p50) unitmargin_ = 0x1p-40 * unitbound + 0x1p-100;
}

namespace {

// Where the points of a data line come from: the line buffer sp.pts[1..n],
// or the whole points of a LinePoints.
struct BufferPoints {
  const Spectrum& sp;
  double x(int i) const { return sp.pts[static_cast<std::size_t>(i)].x; }
  double y(int i) const { return sp.pts[static_cast<std::size_t>(i)].y; }
};
struct WholePoints {
  const LinePoints& line;
  double x(int i) const { return line.xs[static_cast<std::size_t>(i - 1)]; }
  double y(int i) const { return static_cast<double>(line.ys[static_cast<std::size_t>(i - 1)]); }
};

// The integral curve of the pass under way. What it is made of stays for
// the whole pass and every line asks for it: it is made again (three
// divisions) only when that changes. One for each thread.
const WholeIntegralCurve& passcurve(const Spectrum& sp) {
  struct Made {
    std::array<double, 7> from{};
    bool valid = false;
    WholeIntegralCurve curve;
  };
  static thread_local Made made;
  const std::array<double, 7> from = {sp.integraltotal,
                                      sp.maxy,
                                      sp.youtfactor,
                                      sp.integralmaxy,
                                      sp.intoffset,
                                      sp.intfactor,
                                      sp.isnmr ? (sp.deltax < 0 ? 2.0 : 1.0) : 0.0};
  if (!made.valid || std::memcmp(from.data(), made.from.data(), sizeof from) != 0) {
    made.curve = WholeIntegralCurve(sp);
    made.from = from;
    made.valid = true;
  }
  return made.curve;
}

// What integraladd adds to the running sum for y: y above the cut-off, else
// 0, added without a branch on data that cross the cut-off at random. Adding
// 0 leaves the sum as it is, bit for bit: the sum begins at +0 and adds
// whole numbers or y, so it is never -0 (the one value 0 would change).
inline double above(double y, double cutoff) {
  // The test's 0 or 1 made a mask of all bits: y's bits, or +0.
  const std::uint64_t keep = 0 - static_cast<std::uint64_t>(y > cutoff);
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(y) & keep);
}

// A raw ordinate written as itself, where wholeordinateskept holds: a whole
// number of at most 2^48 in magnitude.
bool writtenasitself(double y, std::int64_t& v) {
  if (!(std::fabs(y) <= 0x1p48)) return false;
  v = static_cast<std::int64_t>(y);
  return static_cast<double>(v) == y;
}

// Converts the points 1..npts of src and hands the kept points to the
// writer, which appends their text to out; lineend: the data line is
// complete. While every kept ordinate is written as a whole number they go
// to the writer as integers.
template <class Source>
void points(Engine& en, const Source& src, int npts, PointWriter& writer, std::string& out,
            bool lineend) {
  Spectrum& sp = en.sp;
  if (npts <= 0) return;
  // A keep choice below 1 cannot thin; it keeps every point.
  const std::int32_t keep = sp.ikeep < 1 ? 1 : sp.ikeep;
  std::int32_t phase = sp.ipoint % keep;  // 0: the next point is kept
  const bool plot = sp.showplot && en.display->plotting();
  const bool integral = sp.isnmr && sp.integrating;
  // DIFDUP of the spectrum's own ordinates (not the integral curve's), where
  // a whole raw ordinate is written as itself: no arithmetic for it.
  const bool whole = !plot && sp.form == OutputForm::DifDup && !(integral && sp.integralpass) &&
                     wholeordinateskept(sp);
  // The integral curve in DIFDUP: its whole ordinates without divisions
  // where WholeIntegralCurve proves them.
  const bool wholecurve = !plot && sp.form == OutputForm::DifDup && integral && sp.integralpass;
  static const WholeIntegralCurve none;
  const WholeIntegralCurve& curve = wholecurve ? passcurve(sp) : none;
  std::vector<xypoint>& kept = writer.kept;
  std::vector<double>& keptx = writer.keptx;
  std::vector<std::int64_t>& kepty = writer.kepty;
  kept.clear();
  if (keptx.size() < static_cast<std::size_t>(npts)) {
    keptx.resize(static_cast<std::size_t>(npts));
    kepty.resize(static_cast<std::size_t>(npts));
  }
  // The points kept so far, while each is written as a whole number, are
  // keptx and kepty up to count; then all of them are in kept.
  std::size_t count = 0;
  bool asintegers = true;
  // The running integral in a register; sp.integral is brought up to date
  // wherever it is read.
  double sum = sp.integral;
  const double cutoff = sp.integralcutoff;
  for (int i = 1; i <= npts; ++i) {
    if (phase == 0) {
      const double x = src.x(i);
      double y = src.y(i);
      std::int64_t v = 0;
      bool integer;
      if (integral) sum += above(y, cutoff);  // integraladd
      if (wholecurve && curve.usable()) {
        integer = curve.written(sum, v);
        if (!integer) {
          sp.integral = sum;
          y = outputordinate(sp, integralcurve(sp));
        }
      } else {
        if (integral && sp.integralpass) {
          sp.integral = sum;
          y = integralcurve(sp);
        }
        integer = whole && writtenasitself(y, v);
        if (!integer) {
          y = outputordinate(sp, y);
          if (plot) en.display->plotpoint(i, y);
        }
      }
      if (asintegers && integer) {
        keptx[count] = x;
        kepty[count] = v;
        ++count;
      } else {
        if (asintegers) {
          asintegers = false;
          for (std::size_t k = 0; k < count; ++k)
            kept.push_back({keptx[k], static_cast<double>(kepty[k])});
        }
        kept.push_back({x, integer ? static_cast<double>(v) : y});
      }
    }
    if (++phase == keep) phase = 0;
    ++sp.ipoint;
  }
  sp.integral = sum;
  if (asintegers) {
    writer.writewhole(std::span<const double>(keptx.data(), count),
                      std::span<const std::int64_t>(kepty.data(), count), lineend, out);
  } else {
    writer.writepoints(kept, lineend, out);
  }
}

// The points of sp.pts[1..npts], no more than the buffer holds.
void bufferpoints(Engine& en, int npts, PointWriter& writer, std::string& out, bool lineend) {
  const int last = static_cast<int>(
      std::min<std::size_t>(static_cast<std::size_t>(std::max(npts, 0)), en.sp.pts.size() - 1));
  points(en, BufferPoints{en.sp}, last, writer, out, lineend);
}

}  // namespace

std::string cvtpoints(Engine& en, int npts, PointWriter& writer) {
  std::string text;
  bufferpoints(en, npts, writer, text, false);
  return text;
}

void appendpoints(Engine& en, int npts, PointWriter& writer, std::string& out) {
  bufferpoints(en, npts, writer, out, true);
}

void appendpoints(Engine& en, const LinePoints& line, int npts, PointWriter& writer,
                  std::string& out) {
  Spectrum& sp = en.sp;
  if (!line.whole) {
    bufferpoints(en, npts, writer, out, true);
    return;
  }
  // A plot draws from the line buffer.
  if (sp.showplot && en.display->plotting()) {
    const std::size_t n = line.xs.size();
    if (n >= sp.pts.size()) sp.pts.resize(n + 1);
    for (std::size_t i = 0; i < n; ++i)
      sp.pts[i + 1] = {line.xs[i], static_cast<double>(line.ys[i])};
    bufferpoints(en, static_cast<int>(n), writer, out, true);
    return;
  }
  // Every point kept and written as it is: the line goes to the writer as
  // it was decoded, the spectrum's integral summed on the way.
  const bool integral = sp.isnmr && sp.integrating;
  if (sp.ikeep <= 1 && sp.form == OutputForm::DifDup && !(integral && sp.integralpass) &&
      wholeordinateskept(sp) && std::all_of(line.ys.begin(), line.ys.end(), [](std::int64_t y) {
        return y >= -(std::int64_t{1} << 48) && y <= std::int64_t{1} << 48;
      })) {
    if (integral) {
      // integraladd for each, the sum in a register.
      double sum = sp.integral;
      const double cutoff = sp.integralcutoff;
      for (const std::int64_t y : line.ys) sum += above(static_cast<double>(y), cutoff);
      sp.integral = sum;
    }
    sp.ipoint += static_cast<std::int32_t>(line.ys.size());
    writer.writewhole(line.xs, line.ys, true, out);
    return;
  }
  // The integral curve of a line kept whole: its ordinates straight into
  // the writer's integers. Where WholeIntegralCurve proves no ordinate (a
  // value at a half), the line is converted again from its start the
  // general way.
  if (sp.ikeep <= 1 && sp.form == OutputForm::DifDup && integral && sp.integralpass) {
    const WholeIntegralCurve& curve = passcurve(sp);
    const std::size_t n = line.ys.size();
    if (writer.kepty.size() < n) writer.kepty.resize(n);
    double sum = sp.integral;
    const double cutoff = sp.integralcutoff;
    std::size_t i = 0;
    if (curve.usable()) {
      // Where the sum stays (the ordinates below the cut-off), so does the
      // curve: its ordinate is the last one again.
      std::uint64_t lastsum = 0;
      std::int64_t lastv = 0;
      for (; i < n; ++i) {
        sum += above(static_cast<double>(line.ys[i]), cutoff);
        if (i == 0 || std::bit_cast<std::uint64_t>(sum) != lastsum) {
          if (!curve.written(sum, lastv)) break;
          lastsum = std::bit_cast<std::uint64_t>(sum);
        }
        writer.kepty[i] = lastv;
      }
    }
    if (curve.usable() && i == n) {
      sp.integral = sum;
      sp.ipoint += static_cast<std::int32_t>(n);
      writer.writewhole(line.xs, std::span<const std::int64_t>(writer.kepty.data(), n), true, out);
      return;
    }
  }
  points(en, WholePoints{line}, static_cast<int>(line.xs.size()), writer, out, true);
}

namespace {

// The cut-off as a test on whole ordinates: a whole y is above cutoff
// exactly when it is above the returned whole number.
std::int64_t wholecutoff(double cutoff) {
  if (std::isnan(cutoff) || cutoff >= 0x1p62) return std::numeric_limits<std::int64_t>::max();
  if (cutoff < -0x1p62) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::floor(cutoff));
}

// The place of the first of ys[from..] above the whole cut-off t, or
// ys.size(): 32 at a time, compared in 32 bits, while none of them is.
inline std::size_t nextabove(std::span<const std::int32_t> ys, std::size_t from, std::int64_t t) {
  if (t >= std::numeric_limits<std::int32_t>::max()) return ys.size();
  if (t < std::numeric_limits<std::int32_t>::min()) return std::min(from, ys.size());
  const auto t32 = static_cast<std::int32_t>(t);
  std::size_t i = from;
  if (i < ys.size() && ys[i] > t32) return i;  // in a peak, the next is above too
  for (; i + 32 <= ys.size(); i += 32) {
    int above = 0;
    for (std::size_t k = 0; k < 32; ++k) above |= ys[i + k] > t32;
    if (above) break;
  }
  while (i < ys.size() && !(ys[i] > t32)) ++i;
  return i;
}

}  // namespace

void integralsum(Spectrum& sp, std::span<const std::int32_t> ys) {
  // Only the ordinates above the cut-off are added: the others would add 0
  // and leave the sum as it is.
  double sum = sp.integral;
  const std::int64_t t = wholecutoff(sp.integralcutoff);
  for (std::size_t i = nextabove(ys, 0, t); i < ys.size(); i = nextabove(ys, i + 1, t))
    sum += static_cast<double>(ys[i]);
  sp.integral = sum;
}

std::size_t integralruns(Spectrum& sp, std::span<const std::int32_t> ys, std::int64_t* values,
                         std::int64_t* counts) {
  if (ys.empty()) return 0;
  const WholeIntegralCurve& curve = passcurve(sp);
  double sum = sp.integral;
  const double cutoff = sp.integralcutoff;
  const std::int64_t t = wholecutoff(cutoff);
  // Where the curve's shortcut proves no ordinate, as written: the output
  // ordinate of the curve rounded half to even.
  const auto written = [&] {
    std::int64_t v;
    if (!(curve.usable() && curve.written(sum, v))) {
      sp.integral = sum;
      v = roundeven(outputordinate(sp, integralcurve(sp)));
    }
    return v;
  };
  sum += above(static_cast<double>(ys[0]), cutoff);
  std::size_t runs = 0;
  std::int64_t value = written();
  std::int64_t length = 1;
  std::size_t i = 1;
  while (true) {
    // Where the sum stays (the ordinates at or below the cut-off, or one
    // too small to move it), so does the curve: its run goes on.
    const std::size_t next = nextabove(ys, i, t);
    length += static_cast<std::int64_t>(next - i);
    if (next == ys.size()) break;
    const double before = sum;
    sum += static_cast<double>(ys[next]);
    i = next + 1;
    if (std::bit_cast<std::uint64_t>(sum) == std::bit_cast<std::uint64_t>(before)) {
      ++length;
      continue;
    }
    const std::int64_t v = written();
    if (v == value) {
      ++length;
      continue;
    }
    values[runs] = value;
    counts[runs] = length;
    ++runs;
    value = v;
    length = 1;
  }
  values[runs] = value;
  counts[runs] = length;
  sp.integral = sum;
  return runs + 1;
}

}  // namespace tarnbeck
