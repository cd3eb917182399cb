// tarnbeck::write: points given as numbers into a compact file, with the
// program's own encoder and number text, read back by the program's own
// reader before the file is put in place.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>

#include "batch/console.h"
#include "core/fileio.h"
#include "core/numtext.h"
#include "core/paths.h"
#include "core/spectrum.h"
#include "input/records.h"
#include "output/encode.h"
#include "tarnbeck/tarnbeck.h"

namespace tarnbeck {

namespace {

// The largest ordinate written: 9 digits, so that the difference of two
// still fits the 32-bit integers other readers keep them in.
constexpr double kMaxOrdinate = 999999999;
// How far an abscissa may lie from the even spacing, in steps: far below
// anything a plot or a peak list shows, and enough for abscissas that were
// kept as single-precision numbers somewhere on their way.
constexpr double kSpacingTolerance = 0.01;
// What the default precision is of the largest absolute ordinate.
constexpr double kDefaultPrecision = 1e-7;

// The labels (normalised) of the records the writer makes itself: those
// describing the data table, and those the settings give.
bool iswrittenlabel(const std::string& label) {
  static const char* const kLabels[] = {"TITLE",     "JCAMPDX",
                                        "DATATYPE",  "DATACLASS",
                                        "XUNITS",    "YUNITS",
                                        "XFACTOR",   "YFACTOR",
                                        "FIRSTX",    "LASTX",
                                        "DELTAX",    "MINX",
                                        "MAXX",      "MINY",
                                        "MAXY",      "FIRSTY",
                                        "LASTY",     "NPOINTS",
                                        "XYDATA",    "XYPOINTS",
                                        "PEAKTABLE", "PEAKASSIGNMENTS",
                                        "DATATABLE", "NTUPLES",
                                        "VARNAME",   "SYMBOL",
                                        "VARTYPE",   "VARFORM",
                                        "VARDIM",    "UNITS",
                                        "FIRST",     "LAST",
                                        "MIN",       "MAX",
                                        "FACTOR",    "PAGE",
                                        "POINTS",    "ENDNTUPLES",
                                        "END",       "BLOCKS",
                                        "BLOCKID",   ".OBSERVEFREQUENCY"};
  return std::find(std::begin(kLabels), std::end(kLabels), label) != std::end(kLabels);
}

// The value a number text reads back as: what a reader of the file gets.
double asread(double v) {
  return textvalue(numtext(v));
}

// The largest step that every value is a whole multiple of (within the
// rounding of their arithmetic), found as Euclid's greatest common divisor
// of the values: 1 for whole numbers, the resolution of an instrument's
// converter, the value of a constant. 0 when it would be below floor, as it
// soon is for values that have no step of their own.
double commonstep(std::span<const double> values, double floor) {
  double step = 0;
  for (double v : values) {
    double a = std::fabs(v);
    if (a == 0) continue;
    if (step == 0) {
      step = a;
      continue;
    }
    for (;;) {
      const double rest = std::fabs(a - std::nearbyint(a / step) * step);
      if (rest <= 1e-9 * step || rest <= 4 * std::numeric_limits<double>::epsilon() * a) break;
      a = step;
      step = rest;
      if (step < floor) return 0;
    }
  }
  return step;
}

// The largest number of two significant digits not above v (v > 0), or a
// hair above it where v itself has two digits that division blurs (2E-07 /
// 1E-08 is 19.999...): the caller tries the next one down when it fails.
double twodigitsbelow(double v) {
  const double unit = std::pow(10.0, std::floor(std::log10(v)) - 1);
  return std::floor(v / unit + 1e-9) * unit;
}

// The smallest number of two significant digits not below v (v > 0).
double twodigitsabove(double v) {
  const double unit = std::pow(10.0, std::floor(std::log10(v)) - 1);
  return std::ceil(v / unit - 1e-9) * unit;
}

// The number of decimal digits of a whole magnitude.
std::size_t digitsof(double magnitude) {
  std::size_t n = 1;
  for (; magnitude >= 10; magnitude /= 10) ++n;
  return n;
}

class Writing {
 public:
  Writing(const std::string& path, std::span<const double> x, std::span<const double> y,
          const WriteSettings& settings)
      : path_(path), x_(x), y_(y), settings_(settings) {}

  WriteReport run() {
    try {
      if (checkpoints() && checktexts() && choosefactor() && (xypairs() || spacing()))
        putinplace(filetext());
    } catch (const std::exception& e) {
      fail(1, path_ + " could not be written: " +
                  (dynamic_cast<const std::bad_alloc*>(&e) ? std::string("not enough memory")
                                                           : std::string(e.what())) +
                  ".");
    }
    if (!temp_.empty()) removeprivatefolder(temp_);
    if (report_.status == 0) report_.written = path_;
    return std::move(report_);
  }

 private:
  bool fail(int status, const std::string& text) {
    report_.status = status;
    report_.messages.push_back({path_, 0, Severity::Error, text});
    return false;
  }

  bool xypairs() const { return settings_.form == OutputForm::XY; }

  // Index i as a reader of the message counts it, with the array's name.
  static std::string at(const char* name, std::size_t i) {
    return std::string(name) + "[" + inttext(static_cast<std::int64_t>(i)) + "]";
  }

  bool checkpoints() {
    if (x_.size() != y_.size())
      return fail(2, "x holds " + inttext(static_cast<std::int64_t>(x_.size())) + " values and y " +
                         inttext(static_cast<std::int64_t>(y_.size())) +
                         ": every point needs both; nothing was written.");
    if (x_.empty()) return fail(2, "There is no point to write; nothing was written.");
    for (const auto& [name, values] : {std::pair{"x", x_}, std::pair{"y", y_}}) {
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (std::isfinite(values[i])) continue;
        return fail(2, at(name, i) + " is " + (std::isnan(values[i]) ? "NaN" : "infinite") +
                           ": only finite numbers can be written; nothing was written.");
      }
    }
    return true;
  }

  // A text that becomes the value of a one-line record.
  bool checkline(const std::string& what, const std::string& value) {
    if (value.find_first_of("\r\n") != std::string::npos)
      return fail(2, "The " + what + " holds a line break; nothing was written.");
    return checkcomment(what, value);
  }

  // The reader takes "$$" as the start of a comment: the rest would be lost.
  bool checkcomment(const std::string& what, const std::string& value) {
    if (value.find("$$") != std::string::npos)
      return fail(2, "The " + what + " holds \"$$\", which starts a comment in the file; " +
                         "nothing was written.");
    return true;
  }

  bool checkrecord(const std::string& label, const std::string& value) {
    const std::string what = "record \"" + label + "\"";
    if (label.empty() || label.find_first_of("=\r\n") != std::string::npos || label[0] == '#' ||
        label.find("$$") != std::string::npos)
      return fail(2, "The label of the " + what +
                         " is not one a file can hold (give it without \"##\" and \"=\", " +
                         "on one line); nothing was written.");
    const std::string normalised = linelabel("##" + label + "=");
    if (iswrittenlabel(normalised))
      return fail(2, "The " + what + " is written from the points and settings themselves; " +
                         "leave it out of the records. Nothing was written.");
    if ((normalised == "ORIGIN" && origin_) || (normalised == "OWNER" && owner_))
      return fail(2, "The " + what + " is given twice; nothing was written.");
    if (value.find('\r') != std::string::npos)
      return fail(2, "The value of the " + what +
                         " holds a carriage return (lines are joined with \"\\n\"); " +
                         "nothing was written.");
    for (std::size_t p = value.find('\n'); p != std::string::npos; p = value.find('\n', p + 1)) {
      const std::size_t start = value.find_first_not_of(" \t", p + 1);
      if (start != std::string::npos && value.compare(start, 2, "##") == 0)
        return fail(2, "A line of the value of the " + what +
                           " begins with \"##\" and would read as a record of its own; " +
                           "nothing was written.");
    }
    if (!checkcomment("value of the " + what, value)) return false;
    if (normalised == "ORIGIN") origin_ = &value;
    if (normalised == "OWNER") owner_ = &value;
    return true;
  }

  bool checktexts() {
    if (!checkline("title", settings_.title) || !checkline("data type", settings_.datatype) ||
        !checkline("x units", settings_.xunits) || !checkline("y units", settings_.yunits))
      return false;
    if (const auto& f = settings_.observefrequency; f && !(std::isfinite(*f) && *f > 0))
      return fail(2, "The observe frequency " + numtext(finitevalue(*f)) +
                         " is not a positive number of MHz; nothing was written.");
    if (const auto& p = settings_.precision; p && !(std::isfinite(*p) && *p > 0))
      return fail(2, "The precision " + numtext(finitevalue(*p)) +
                         " is not a positive number; nothing was written.");
    for (const auto& [label, value] : settings_.records)
      if (!checkrecord(label, value)) return false;
    return true;
  }

  // Whether factor f keeps every ordinate within the precision with at most
  // 9 digits.
  bool fits(double f) const {
    if (!(f > 0) || !std::isfinite(f)) return false;
    for (const double v : y_) {
      const double q = std::nearbyint(v / f);
      if (!(std::fabs(q) <= kMaxOrdinate) || std::fabs(q * f - v) > report_.precision) return false;
    }
    return true;
  }

  // YFACTOR: the largest factor found that keeps every ordinate within the
  // precision, so the written integers have the fewest digits. Twice the
  // precision always does (rounded down to two digits for a short record);
  // data that are multiples of a larger step of their own are written in
  // that step, when it keeps them as well.
  bool choosefactor() {
    double largest = 0;
    for (const double v : y_) largest = std::max(largest, std::fabs(v));
    report_.precision = settings_.precision.value_or(largest * kDefaultPrecision);
    if (largest == 0) {
      report_.yfactor = 1;
      ordinates_.assign(y_.size(), 0);
      return true;
    }
    double best = 0;
    if (report_.precision > 0) {
      // A few steps down from twice the precision, in case rounding puts an
      // ordinate a hair beyond it.
      double f = twodigitsbelow(2 * report_.precision);
      for (int tries = 0; tries < 4 && best == 0; ++tries, f = twodigitsbelow(f * 0.99))
        if (fits(asread(f))) best = asread(f);
    }
    const double step = asread(commonstep(y_, std::max(best, largest / kMaxOrdinate)));
    if (step > best && fits(step)) best = step;
    if (best == 0)
      return fail(2, "The precision " + numtext(report_.precision) +
                         " is too fine for ordinates as large as " + numtext(largest) +
                         " written with at most 9 digits: give a precision of at least " +
                         numtext(twodigitsabove(largest / kMaxOrdinate)) +
                         "; nothing was written.");
    report_.yfactor = best;
    ordinates_.resize(y_.size());
    for (std::size_t i = 0; i < y_.size(); ++i)
      ordinates_[i] = roundeven(std::nearbyint(y_[i] / best));
    return true;
  }

  // The abscissas as evenly spaced values from the first to the last, as a
  // reader rebuilds them from FIRSTX, LASTX and NPOINTS.
  bool spacing() {
    const std::size_t n = x_.size();
    firstx_ = asread(x_.front());
    if (n == 1) return true;
    deltax_ = (asread(x_.back()) - firstx_) / static_cast<double>(n - 1);
    if (deltax_ == 0 || !std::isfinite(deltax_))
      return fail(2,
                  "The abscissas are not evenly spaced (the first and the last are equal): "
                  "only the X,Y form (form=\"X,Y\") writes such abscissas; nothing was "
                  "written.");
    for (std::size_t i = 0; i < n; ++i) {
      const double off = std::fabs(x_[i] - grid(i)) / std::fabs(deltax_);
      if (off > kSpacingTolerance)
        return fail(2, "The abscissas are not evenly spaced: " + at("x", i) + " = " +
                           numtext(x_[i]) + " lies " + fixed2(off) +
                           " of a step off the even spacing from x[0] to " + at("x", n - 1) +
                           ": only the X,Y form (form=\"X,Y\") writes such abscissas; " +
                           "nothing was written.");
    }
    return true;
  }

  double grid(std::size_t i) const { return firstx_ + static_cast<double>(i) * deltax_; }

  void record(std::string& out, std::string_view label, std::string_view value) {
    out += "##";
    out += label;
    out += '=';
    if (!value.empty()) {
      out += ' ';
      out += value;
    }
    out += crlf;
  }

  // A value of several lines: one file line each.
  void multiline(std::string& out, std::string_view label, std::string_view value) {
    const std::size_t nl = value.find('\n');
    record(out, label, value.substr(0, nl));
    for (std::size_t p = nl; p != std::string_view::npos;) {
      const std::size_t next = value.find('\n', p + 1);
      out += value.substr(p + 1, next == std::string_view::npos ? next : next - p - 1);
      out += crlf;
      p = next;
    }
  }

  std::string header() {
    const double f = report_.yfactor;
    const auto [lo, hi] = std::minmax_element(ordinates_.begin(), ordinates_.end());
    std::string out;
    record(out, "TITLE", settings_.title);
    record(out, "JCAMP-DX", "5.01 $$ Tarnbeck " + version());
    record(out, "DATA TYPE", settings_.datatype);
    multiline(out, "ORIGIN", origin_ ? *origin_ : std::string());
    multiline(out, "OWNER", owner_ ? *owner_ : std::string());
    if (settings_.observefrequency)
      record(out, ".OBSERVE FREQUENCY", numtext(*settings_.observefrequency));
    for (const auto& [label, value] : settings_.records) {
      if (&value == origin_ || &value == owner_) continue;
      multiline(out, label, value);
    }
    record(out, "XUNITS", settings_.xunits);
    record(out, "YUNITS", settings_.yunits);
    record(out, "XFACTOR", numtext(report_.xfactor));
    record(out, "YFACTOR", numtext(f));
    record(out, "FIRSTX", numtext(x_.front()));
    record(out, "LASTX", numtext(x_.back()));
    if (!xypairs() && x_.size() > 1) record(out, "DELTAX", numtext(deltax_));
    record(out, "MINY", numtext(static_cast<double>(*lo) * f));
    record(out, "MAXY", numtext(static_cast<double>(*hi) * f));
    record(out, "FIRSTY", numtext(static_cast<double>(ordinates_.front()) * f));
    record(out, "NPOINTS", inttext(static_cast<std::int64_t>(x_.size())));
    if (xypairs())
      record(out, "XYPOINTS", "(XY..XY)");
    else
      record(out, "XYDATA", "(X++(Y..Y))");
    return out;
  }

  // The compressed lines through the program's encoder. Its own rule closes
  // a line past 60 characters; a pending repeat and the y-check come on top,
  // which long tokens can carry past 80. Where adding the next point would
  // let the line end longer than that, the line is closed first.
  void difdup(std::string& out) {
    const std::size_t n = ordinates_.size();
    std::int64_t widest = 0;
    for (std::size_t i = 0; i < n; ++i) {
      widest = std::max(widest, ordinates_[i] < 0 ? -ordinates_[i] : ordinates_[i]);
      if (i > 0) {
        const std::int64_t d = ordinates_[i] - ordinates_[i - 1];
        widest = std::max(widest, d < 0 ? -d : d);
      }
    }
    // What one point can add to a line and its close at most: two repeat
    // texts ("Z", 3 digits, a token, "S", 3 zeros) and two tokens.
    const std::size_t token = digitsof(static_cast<double>(widest));
    const std::size_t growth = 2 * (8 + token) + 2 * token;
    codecstate st;
    difdupreset(st);
    std::string trial;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = grid(i);
      const std::int64_t y = ordinates_[i];
      if (st.outcount > 0 && st.outlinelen <= kDifDupLineClose &&
          st.outlinelen + growth > kLineLimit) {
        codecstate ahead = st;
        trial.clear();
        adddifdup(ahead, x, y, trial);
        trial.clear();
        if (i + 1 < n)
          difdupbreak(ahead, ordinates_[i + 1], trial);
        else
          difdupfinish(ahead, trial);
        if (trial.size() - 2 > kLineLimit) difdupbreak(st, y, out);
      }
      adddifdup(st, x, y, out);
    }
    difdupfinish(st, out);
  }

  // Plain ordinates after each line's abscissa, as many as a line holds.
  void xyy(std::string& out) {
    std::string line;
    for (std::size_t i = 0; i < ordinates_.size(); ++i) {
      const std::string value = inttext(ordinates_[i]);
      if (!line.empty() && line.size() + 1 + value.size() > kLineLimit) {
        out += line;
        out += crlf;
        line.clear();
      }
      if (line.empty()) line = numtext(grid(i));
      line += ' ';
      line += value;
    }
    out += line;
    out += crlf;
  }

  void pairs(std::string& out) {
    for (std::size_t i = 0; i < ordinates_.size(); ++i) {
      appendnumtext(out, x_[i]);
      out += ',';
      out += inttext(ordinates_[i]);
      out += crlf;
    }
  }

  std::string filetext() {
    std::string out = header();
    // About 5 bytes a point in the compressed form, up to 40 in pairs.
    out.reserve(out.size() + 16 * ordinates_.size());
    switch (settings_.form) {
      case OutputForm::DifDup:
        difdup(out);
        break;
      case OutputForm::XYY:
        xyy(out);
        break;
      case OutputForm::XY:
        pairs(out);
        break;
    }
    out += "##END=";
    out += crlf;
    return out;
  }

  // Writes the text in the private folder, reads it back, and copies that
  // very file onto the path when every point came back.
  void putinplace(const std::string& text) {
    std::string reason;
    const Folders environment = environmentfolders();
    temp_ = makeprivatefolder(environment.tmproot, reason);
    if (temp_.empty()) {
      fail(1, reason + " making a temporary folder in " + environment.tmproot);
      return;
    }
    const std::string file = temp_ + kSep + "written.jdx";
    if (!writefileatomic(file, text, reason, LinkTarget::Replace)) {
      fail(1, reason + " writing " + file);
      return;
    }
    if (!readsback(file)) return;
    if (!copyfileatomic(file, path_, reason, LinkTarget::Replace))
      fail(1, reason + " writing " + path_);
  }

  bool readsback(const std::string& file) {
    const SpectrumData back = read(file);
    const std::string lead = "The file made for " + path_ + " did not read back ";
    if (back.status != 0 || !back.messages.empty()) {
      fail(3, lead + "cleanly" +
                  (back.messages.empty() ? std::string() : ": " + back.messages.front().text) +
                  "; nothing was written.");
      return false;
    }
    if (back.x.size() != x_.size())
      return fail(3, lead + "with its " + inttext(static_cast<std::int64_t>(x_.size())) +
                         " points but with " + inttext(static_cast<std::int64_t>(back.x.size())) +
                         "; nothing was written.");
    double widest = 0;
    for (const double v : x_) widest = std::max(widest, std::fabs(v));
    // What number text and the sums of the reader may add to the abscissas.
    const double xtolerance = kSpacingTolerance * std::fabs(deltax_) + 1e-12 * widest;
    for (std::size_t i = 0; i < x_.size(); ++i) {
      const double ex = std::fabs(back.x[i] - x_[i]);
      const double ey = std::fabs(back.y[i] - y_[i]);
      report_.largestxerror = std::max(report_.largestxerror, ex);
      report_.largesterror = std::max(report_.largesterror, ey);
      if (!(ex <= xtolerance) || !(ey <= report_.precision))
        return fail(3, lead + "to its points: point " + inttext(static_cast<std::int64_t>(i)) +
                           " (" + numtext(x_[i]) + ", " + numtext(y_[i]) + ") came back as (" +
                           numtext(back.x[i]) + ", " + numtext(back.y[i]) +
                           "); nothing was written.");
    }
    return true;
  }

  std::string path_;
  std::span<const double> x_, y_;
  const WriteSettings& settings_;
  WriteReport report_;
  const std::string* origin_ = nullptr;  // the value of an ORIGIN record given
  const std::string* owner_ = nullptr;   // of an OWNER record
  std::vector<std::int64_t> ordinates_;  // y / yfactor, rounded
  double firstx_ = 0;                    // FIRSTX as read back
  double deltax_ = 0;                    // the step a reader takes between abscissas
  std::string temp_;                     // the private folder, when made
};

}  // namespace

WriteReport write(const std::string& path, std::span<const double> x, std::span<const double> y,
                  const WriteSettings& settings) {
  return Writing(path, x, y, settings).run();
}

}  // namespace tarnbeck
