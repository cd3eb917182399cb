/*
 * Turns converted points into data-table text in one of three layouts, appended to the caller's
 * buffer. makewriter picks the writer from the spectrum's form. The compressed writer keeps an
 * open line in the codec between calls, so its table must be bracketed by starttable and endtable;
 * the other two hold no text of their own.
 */
#include "output/writers.h"

#include <vector>

#include "core/numtext.h"
#include "output/encode.h"

namespace tarnbeck {

void FormWriter::writeruns(std::span<const std::int64_t> ys, std::span<const std::int64_t> counts,
                           AbscissaSource& xs, std::int64_t first, std::string& out) {
  // Expands the runs into single points: ys {5, 7} with counts {2, 1} and first 10 give ordinates
  // 5, 5, 7 at places 10, 11, 12.
  std::vector<xypoint> points;
  std::int64_t k = first;
  for (std::size_t r = 0; r < ys.size() && r < counts.size(); ++r)
    for (std::int64_t c = 0; c < counts[r]; ++c)
      points.push_back({xs.at(k++), static_cast<double>(ys[r])});
  writepoints(points, true, out);
}

namespace {

class DifDupWriter final : public FormWriter {
 public:
  explicit DifDupWriter(codecstate& codec) : codec_(codec) {}
  // The line-end flag is ignored because the builder closes lines by their length.
  void writepoints(std::span<const xypoint> points, bool, std::string& out) override {
    adddifdup(codec_, points, out);
  }
  void writewhole(std::span<const double> xs, std::span<const std::int64_t> ys, bool,
                  std::string& out) override {
    adddifdup(codec_, xs, ys, out);
  }
  void writeruns(std::span<const std::int64_t> ys, std::span<const std::int64_t> counts,
                 AbscissaSource& xs, std::int64_t first, std::string& out) override {
    adddifdupruns(codec_, ys, counts, xs, first, out);
  }
  void starttable() override { difdupreset(codec_); }
  void endtable(std::string& out) override { difdupfinish(codec_, out); }

 private:
  codecstate& codec_;
};

class XyyWriter final : public FormWriter {
 public:
  void writepoints(std::span<const xypoint> points, bool lineend, std::string& out) override {
    // Guards front() below; an empty span writes no line end either.
    if (points.empty()) return;
    appendnumtext(out, points.front().x);
    for (const xypoint& p : points) {
      out += ' ';
      appendnumtext(out, p.y);
    }
    if (lineend) out += crlf;
  }
};

class XyWriter final : public FormWriter {
 public:
  explicit XyWriter(const Spectrum& sp) : sp_(sp) {}
  void writepoints(std::span<const xypoint> points, bool, std::string& out) override {
    for (const xypoint& p : points) {
      // The factors are multiplied in here because the header of this form declares XFACTOR and
      // YFACTOR as 1.
      appendnumtext(out, p.x * sp_.xfactor * sp_.xmult);
      out += ',';
      appendnumtext(out, p.y * sp_.youtfactor);
      out += crlf;
    }
  }

 private:
  const Spectrum& sp_;
};

}  // namespace

std::unique_ptr<FormWriter> makewriter(Spectrum& sp) {
  switch (sp.form) {
    case OutputForm::XYY:
      return std::make_unique<XyyWriter>();
    case OutputForm::XY:
      return std::make_unique<XyWriter>(sp);
    case OutputForm::DifDup:
      // Leaves the switch for the return below, which also catches a form value outside the
      // enumerators.
      break;
  }
  return std::make_unique<DifDupWriter>(sp.codec);
}

}  // namespace tarnbeck
