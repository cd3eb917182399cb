#include "output/writers.h"

#include "core/numtext.h"
#include "output/encode.h"

namespace tarnbeck {

namespace {

class DifDupWriter final : public FormWriter {
 public:
  explicit DifDupWriter(codecstate& codec) : codec_(codec) {}
  void writepoints(std::span<const xypoint> points, bool, std::string& out) override {
    adddifdup(codec_, points, out);
  }
  void writewhole(std::span<const double> xs, std::span<const std::int64_t> ys, bool,
                  std::string& out) override {
    adddifdup(codec_, xs, ys, out);
  }
  void starttable() override { difdupreset(codec_); }
  void endtable(std::string& out) override { difdupfinish(codec_, out); }

 private:
  codecstate& codec_;
};

class XyyWriter final : public FormWriter {
 public:
  void writepoints(std::span<const xypoint> points, bool lineend, std::string& out) override {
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
      break;
  }
  return std::make_unique<DifDupWriter>(sp.codec);
}

}  // namespace tarnbeck
