#include "conversion/verify.h"

#include <algorithm>
#include <cmath>

#include "core/inputfile.h"
#include "core/numtext.h"
#include "input/decode.h"
#include "input/reader.h"
#include "input/records.h"
#include "input/tablewalk.h"
#include "output/integralframe.h"

namespace tarnbeck {

void RecordingWriter::writepoints(std::span<const xypoint> points, bool lineend, std::string& out) {
  if (recording) tables.back().insert(tables.back().end(), points.begin(), points.end());
  const std::size_t from = out.size();
  inner_->writepoints(points, lineend, out);
  if (en_.writertesthook) en_.writertesthook(out, from);
}

void RecordingWriter::endtable(std::string& out) {
  const std::size_t from = out.size();
  inner_->endtable(out);
  if (en_.writertesthook) en_.writertesthook(out, from);
  tables.emplace_back();
}

namespace {

// Every abscissa a table can hold.
constexpr double kWholeRange = 1e300;

struct ReadPoint {
  xypoint p;
  PointPlace place;
};

// How far a number written as general number text (15 significant digits)
// may lie from the value it was written for, read back.
double textrounding(double a, double b) {
  return 6e-15 * std::max(std::fabs(a), std::fabs(b)) + 1e-300;
}

// The points of the text between the spectrum and the integral curve, as
// the reader decodes them with the table's own layout.
std::size_t framepoints(Engine& rb, std::string frame) {
  std::size_t n = 0;
  std::string rest = frame;
  while (!rest.empty()) {
    std::string line = splitatkey(rest, crlf);
    const std::string_view t = withoutcomment(line);
    if (t.empty() || !linelabel(t).empty()) continue;
    n += static_cast<std::size_t>(std::max(0, loaddataline(rb, t)));
  }
  dropheldpoint(rb.sp);
  return n;
}

class Verification {
 public:
  Verification(Engine& en, const RecordingWriter& written) : en_(en), written_(written) {}

  std::string run() {
    const std::string& file = en_.sp.tempfile;
    prepare();
    if (!readspectrum(rb_, file, 0, Pass::Header)) return "it cannot be read back";
    const int nblocks = rb_.sp.nblocks;
    // Tables that were ended; a list begun after the last end holds nothing.
    std::size_t tables = written_.tables.size();
    if (tables > 1 && written_.tables.back().empty()) --tables;
    std::int64_t aftermarker = 0;
    for (std::size_t i = 0; i < tables; ++i) {
      // A compound file holds the spectrum in its first block and the
      // integral curve in its last; a plain one both in one table, the
      // curve after the marker line and the pen's way back.
      const int block = nblocks > 0 ? (i == 0 ? 1 : nblocks) : 0;
      prepare();
      if (block > 0) readspectrum(rb_, file, 0, Pass::Header);
      readspectrum(rb_, file, block, Pass::Full);
      std::vector<ReadPoint> got;
      std::size_t skip = 0;
      const auto take = [&got](const xypoint& q, PointPlace place) { got.push_back({q, place}); };
      if (rb_.sp.datastart > 0) {
        InputFile in;
        if (!in.open(file)) return in.error() + " opening it to read it back";
        TableWalker walker(rb_, in, kIntegralMarker);
        if (block == 0 && i == 0) {
          aftermarker = walker.walk(rb_.sp.datastart, AtMarker::Stop, take);
        } else if (block == 0) {
          if (aftermarker == 0) return "the line announcing the integral curve is missing";
          skip = framepoints(rb_, written_.frame);
          walker.walk(aftermarker, AtMarker::Continue, take);
        } else {
          walker.walk(rb_.sp.datastart, AtMarker::Continue, take);
        }
      }
      if (!svc_.messages.empty()) return "reading it back: " + svc_.messages.front();
      if (std::string why =
              compare(got, skip, written_.tables[i], i == 0 ? "point" : "integral point");
          !why.empty())
        return why;
    }
    return "";
  }

 private:
  void prepare() {
    rb_.sp.rangelo = -kWholeRange;
    rb_.sp.rangehi = kWholeRange;
    rb_.sp.ikeep = 1;
  }

  // What the writer was given, in the units the file holds it: the X,Y form
  // writes real values, the others raw abscissas and output ordinates.
  xypoint meantunits(const xypoint& p) const {
    const Spectrum& sp = en_.sp;
    if (sp.form == OutputForm::XY) return {p.x * sp.xfactor * sp.xmult, p.y * sp.youtfactor};
    return p;
  }

  std::string compare(const std::vector<ReadPoint>& got, std::size_t skip,
                      const std::vector<xypoint>& meant, const std::string& what) const {
    const Spectrum& sp = en_.sp;
    const std::size_t n = got.size() >= skip ? got.size() - skip : 0;
    const std::size_t common = std::min(n, meant.size());
    const bool integers = sp.form == OutputForm::DifDup;
    // The compressed and "real X Y Y" forms hold the abscissa of a line's
    // first point and step evenly from it, by the spacing the conversion
    // wrote for its kept points (FIRSTX, LASTX, NPOINTS): the abscissas
    // after a line's first are meant where that spacing leads. Input
    // abscissas that stray from an even spacing cannot be held by these
    // forms; the check of the input names them.
    const double meantstep = sp.nkept >= 2 ? (sp.lastkeptx - sp.firstkeptx) / (sp.nkept - 1) : 0;
    const double writtenstep = rb_.sp.xfactor != 0 ? rb_.sp.deltax / rb_.sp.xfactor : 0;
    const auto name = [&](std::size_t k) {
      return what + " " + inttext(static_cast<std::int64_t>(k + 1)) + " of " +
             inttext(static_cast<std::int64_t>(meant.size()));
    };
    double startx = 0;
    std::size_t start = 0;
    for (std::size_t k = 0; k < common; ++k) {
      const ReadPoint& r = got[skip + k];
      const xypoint m = meantunits(meant[k]);
      const double ytolerance = integers ? 0.5 + 1e-9 * std::fabs(m.y) : textrounding(m.y, r.p.y);
      if (!(std::fabs(r.p.y - m.y) <= ytolerance))
        return name(k) + " (x " + numtext(m.x) + ") reads back as " + numtext(r.p.y) + " where " +
               numtext(m.y) + " was meant";
      double expected = m.x, xtolerance = textrounding(m.x, r.p.x);
      if (r.place == PointPlace::LineStart || k == 0) {
        startx = m.x;
        start = k;
      } else {
        expected = startx + static_cast<double>(k - start) * meantstep;
        xtolerance = 0.5 * std::fabs(writtenstep) + textrounding(expected, r.p.x);
      }
      if (!(std::fabs(r.p.x - expected) <= xtolerance))
        return name(k) + " reads back at x " + numtext(r.p.x) + " where " + numtext(expected) +
               " was meant";
    }
    if (n != meant.size())
      return "it reads back with " + inttext(static_cast<std::int64_t>(n)) + " " + what +
             "s where " + inttext(static_cast<std::int64_t>(meant.size())) +
             " were meant: " + name(common) + (n < meant.size() ? " is missing" : " is extra");
    return "";
  }

  Engine& en_;
  const RecordingWriter& written_;
  KeptMessages svc_;
  Engine rb_{svc_};
};

}  // namespace

std::string verifyoutput(Engine& en, const RecordingWriter& written) {
  return Verification(en, written).run();
}

}  // namespace tarnbeck
