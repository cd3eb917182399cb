#include "conversion/verify.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/inputfile.h"
#include "core/numtext.h"
#include "input/decode.h"
#include "input/reader.h"
#include "input/records.h"
#include "input/tablewalk.h"
#include "output/integralframe.h"

namespace tarnbeck {

void RecordingWriter::writepoints(std::span<const xypoint> points, bool lineend, std::string& out) {
  if (recording) tables.back()->add(points);
  const std::size_t from = out.size();
  inner_->writepoints(points, lineend, out);
  if (en_.writertesthook) en_.writertesthook(out, from);
}

void RecordingWriter::endtable(std::string& out) {
  const std::size_t from = out.size();
  inner_->endtable(out);
  if (en_.writertesthook) en_.writertesthook(out, from);
  tables.push_back(std::make_unique<PointStore>(en_.folders.temp));
}

namespace {

// Every abscissa a table can hold.
constexpr double kWholeRange = 1e300;

// How far a number written as general number text (15 significant digits)
// may lie from the value it was written for, read back.
double textrounding(double a, double b) {
  return 6e-15 * std::max(std::fabs(a), std::fabs(b)) + 1e-300;
}

// The points of the text between the spectrum and the integral curve, as
// the reader decodes them with the table's own layout.
std::size_t framepoints(Engine& rb, const std::string& frame) {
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

// One table read back, compared point by point as the reader delivers
// them with what its store holds.
class TableComparison {
 public:
  TableComparison(const Spectrum& sp, const Spectrum& readback, PointStore& meant, std::string what,
                  std::size_t skip)
      : sp_(sp), meant_(meant), what_(std::move(what)), skip_(skip) {
    // The compressed and "real X Y Y" forms hold the abscissa of a line's
    // first point and step evenly from it, by the spacing the conversion
    // wrote for its kept points (FIRSTX, LASTX, NPOINTS): the abscissas
    // after a line's first are meant where that spacing leads. Input
    // abscissas that stray from an even spacing cannot be held by these
    // forms; the check of the input names them.
    meantstep_ = sp.nkept >= 2 ? (sp.lastkeptx - sp.firstkeptx) / (sp.nkept - 1) : 0;
    writtenstep_ = readback.xfactor != 0 ? readback.deltax / readback.xfactor : 0;
  }

  void operator()(const xypoint& r, PointPlace place) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    ++got_;
    if (!difference_.empty()) return;
    xypoint m;
    if (!meant_.next(m)) return;  // an extra point: counted, told at the end
    const std::int64_t k = got_ - 1;
    m = meantunits(m);
    const bool integers = sp_.form == OutputForm::DifDup;
    const double ytolerance = integers ? 0.5 + 1e-9 * std::fabs(m.y) : textrounding(m.y, r.y);
    if (!(std::fabs(r.y - m.y) <= ytolerance)) {
      difference_ = name(k) + " (x " + numtext(m.x) + ") reads back as " + numtext(r.y) +
                    " where " + numtext(m.y) + " was meant";
      return;
    }
    double expected = m.x, xtolerance = textrounding(m.x, r.x);
    if (place == PointPlace::LineStart || k == 0) {
      startx_ = m.x;
      start_ = k;
    } else {
      expected = startx_ + static_cast<double>(k - start_) * meantstep_;
      xtolerance = 0.5 * std::fabs(writtenstep_) + textrounding(expected, r.x);
    }
    if (!(std::fabs(r.x - expected) <= xtolerance))
      difference_ = name(k) + " reads back at x " + numtext(r.x) + " where " + numtext(expected) +
                    " was meant";
  }

  // After the walk: the first difference, or the count that differs.
  std::string result() const {
    if (!difference_.empty()) return difference_;
    const std::int64_t meant = meant_.size();
    if (got_ == meant) return "";
    return "it reads back with " + inttext(got_) + " " + what_ + "s where " + inttext(meant) +
           " were meant: " + name(std::min(got_, meant)) +
           (got_ < meant ? " is missing" : " is extra");
  }

 private:
  // What the writer was given, in the units the file holds it: the X,Y form
  // writes real values, the others raw abscissas and output ordinates.
  xypoint meantunits(const xypoint& p) const {
    if (sp_.form == OutputForm::XY) return {p.x * sp_.xfactor * sp_.xmult, p.y * sp_.youtfactor};
    return p;
  }

  std::string name(std::int64_t k) const {
    return what_ + " " + inttext(k + 1) + " of " + inttext(meant_.size());
  }

  const Spectrum& sp_;
  PointStore& meant_;
  std::string what_;
  std::size_t skip_;  // the pen's points before the curve, not the writer's
  double meantstep_ = 0, writtenstep_ = 0;
  double startx_ = 0;
  std::int64_t start_ = 0;
  std::int64_t got_ = 0;
  std::string difference_;
};

class Verification {
 public:
  Verification(Engine& en, RecordingWriter& written) : en_(en), written_(written) {}

  std::string run() {
    const std::string& file = en_.sp.tempfile;
    prepare();
    if (!readspectrum(rb_, file, 0, Pass::Header)) return "it cannot be read back";
    const int nblocks = rb_.sp.nblocks;
    // Tables that were ended; a store begun after the last end holds nothing.
    std::size_t tables = written_.tables.size();
    if (tables > 1 && written_.tables.back()->size() == 0) --tables;
    std::int64_t aftermarker = 0;
    for (std::size_t i = 0; i < tables; ++i) {
      PointStore& meant = *written_.tables[i];
      if (!meant.rewind())
        return "the points meant could not be kept to compare (is the disk full?)";
      // A compound file holds the spectrum in its first block and the
      // integral curve in its last; a plain one both in one table, the
      // curve after the marker line and the pen's way back.
      const int block = nblocks > 0 ? (i == 0 ? 1 : nblocks) : 0;
      // The header pass learns what decoding the table takes; its lines are
      // then read once, to the next record, a last held ordinate taken as a
      // point as at the end of any table.
      prepare();
      if (block > 0) readspectrum(rb_, file, 0, Pass::Header);
      readspectrum(rb_, file, block, Pass::Header);
      const std::int64_t data = firstdataline(file, block);
      rb_.sp.dataend = std::numeric_limits<std::int64_t>::max();
      rb_.sp.heldatend = kTrue;
      const std::size_t skip =
          block == 0 && i > 0 ? framepoints(rb_, written_.frame) : std::size_t{0};
      TableComparison compare(en_.sp, rb_.sp, meant, i == 0 ? "point" : "integral point", skip);
      const auto take = [&compare](const xypoint& q, PointPlace place) { compare(q, place); };
      if (data > 0) {
        InputFile in;
        if (!in.open(file)) return in.error() + " opening it to read it back";
        TableWalker walker(rb_, in, kIntegralMarker);
        if (block == 0 && i == 0) {
          aftermarker = walker.walk(data, AtMarker::Stop, take);
        } else if (block == 0) {
          if (aftermarker == 0) return "the line announcing the integral curve is missing";
          walker.walk(aftermarker, AtMarker::Continue, take);
        } else {
          walker.walk(data, AtMarker::Continue, take);
        }
      }
      if (!svc_.messages.empty()) return "reading it back: " + svc_.messages.front();
      if (std::string why = compare.result(); !why.empty()) return why;
    }
    return "";
  }

 private:
  // The position of the line after the data-table record of the file (block
  // 0) or of its block; 0 when there is none.
  std::int64_t firstdataline(const std::string& file, int block) const {
    InputFile in;
    if (!in.open(file)) return 0;
    if (block > 0 && static_cast<std::size_t>(block) < rb_.sp.blocks.size())
      in.seek(rb_.sp.blocks[static_cast<std::size_t>(block)].pos);
    std::string line;
    while (!in.eof()) {
      in.readline(line);
      const std::string label = linelabel(withoutcomment(line));
      // As the reader finds it: the first table record from there on.
      if (label == "XYDATA" || label == "XYPOINTS" || label == "DATATABLE") return in.pos();
    }
    return 0;
  }

  void prepare() {
    rb_.sp.rangelo = -kWholeRange;
    rb_.sp.rangehi = kWholeRange;
    rb_.sp.ikeep = 1;
  }

  Engine& en_;
  RecordingWriter& written_;
  KeptMessages svc_;
  Engine rb_{svc_};
};

}  // namespace

std::string verifyoutput(Engine& en, RecordingWriter& written) {
  return Verification(en, written).run();
}

}  // namespace tarnbeck
