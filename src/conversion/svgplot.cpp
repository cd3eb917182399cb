#include "conversion/svgplot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "conversion/questions.h"
#include "core/engine.h"
#include "core/inputfile.h"
#include "core/numtext.h"
#include "input/decode.h"
#include "input/reader.h"
#include "input/records.h"
#include "input/tablewalk.h"
#include "output/integralframe.h"

namespace tarnbeck {

// --- text ---

namespace {

// The code points of the bytes: UTF-8 when the whole text is valid UTF-8
// (no overlong forms, no surrogates), otherwise one Latin-1 character a byte.
// Header texts of old files are often Latin-1.
std::u32string codepoints(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      len = 1;
      cp = c;
    } else if (c >= 0xc2 && c <= 0xdf) {
      len = 2;
      cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      len = 3;
      cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      len = 4;
      cp = c & 0x07;
    }
    bool valid = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
    for (int k = 1; valid && k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((b & 0xc0) != 0x80) valid = false;
      cp = (cp << 6) | (b & 0x3f);
    }
    static constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid && (cp < smallest[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)))
      valid = false;
    if (!valid) {
      out.clear();
      for (char ch : s) out += static_cast<char32_t>(static_cast<unsigned char>(ch));
      return out;
    }
    out += cp;
    i += static_cast<std::size_t>(len);
  }
  return out;
}

void appendhex(std::string& out, char32_t cp) {
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint32_t>(cp), 16);
  (void)ec;
  out += "&#x";
  out.append(buf, end);
  out += ';';
}

// A number with one decimal, whatever the C locale says (a desktop session
// may set a decimal comma, which SVG coordinates must not have).
void appendcoord(std::string& out, double v) {
  if (!std::isfinite(v)) v = 0;
  // Far outside the drawing a coordinate needs no tenths (and v * 10 could
  // overflow); it is kept within a range every viewer draws.
  v = std::clamp(v, -1e9, 1e9);
  v = std::round(v * 10) / 10;
  if (v == 0) v = 0;  // no "-0.0"
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  (void)ec;
  out.append(buf, end);
}

std::string coord(double v) {
  std::string s;
  appendcoord(s, v);
  return s;
}

}  // namespace

namespace {

std::string escape(std::u32string_view cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t cp : cps) {
    switch (cp) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if (cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp < 0xa0)) {
          out += ' ';  // control characters have no place in text
        } else if (cp < 0x80) {
          out += static_cast<char>(cp);
        } else {
          appendhex(out, cp);
        }
    }
  }
  return out;
}

}  // namespace

std::string markuptext(std::string_view bytes) {
  return escape(codepoints(bytes));
}

// --- axes ---

std::vector<double> ticks(double lo, double hi, int target) {
  std::vector<double> out;
  if (lo > hi) std::swap(lo, hi);
  const double span = hi - lo;
  if (!(span > 0) || !std::isfinite(span) || target < 1) return out;
  const double raw = span / target;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double residual = raw / magnitude;
  double step = magnitude * 10;
  if (residual < 1.5) {
    step = magnitude;
  } else if (residual < 3) {
    step = magnitude * 2;
  } else if (residual < 7) {
    step = magnitude * 5;
  }
  // Multiples of the step: k * step, so that 3 * 0.1 is written as 0.3.
  const double first = std::ceil(lo / step - 1e-9);
  const double last = std::floor(hi / step + 1e-9);
  for (double k = first; k <= last; ++k) out.push_back(k == 0 ? 0.0 : k * step);
  return out;
}

// --- column reduction ---

ColumnReducer::ColumnReducer(double xleft, double xright, int columns)
    : xleft_(xleft), xright_(xright), columns_(static_cast<std::size_t>(std::max(columns, 1))) {}

void ColumnReducer::add(double x, double y) {
  const std::int64_t index = count_++;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const double n = static_cast<double>(columns_.size());
  const double span = xleft_ - xright_;
  double c = span != 0 ? std::floor((xleft_ - x) / span * n) : std::floor(n / 2);
  c = std::clamp(c, 0.0, n - 1);
  Column& col = columns_[static_cast<std::size_t>(c)];
  if (col.first < 0) {
    col.first = index;
    col.lowat = col.highat = index;
    col.low = col.high = y;
    return;
  }
  if (y < col.low) {
    col.low = y;
    col.lowat = index;
  }
  if (y > col.high) {
    col.high = y;
    col.highat = index;
  }
}

std::vector<PlotPoint> ColumnReducer::points() const {
  std::vector<std::size_t> used;
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].first >= 0) used.push_back(i);
  std::sort(used.begin(), used.end(),
            [this](std::size_t a, std::size_t b) { return columns_[a].first < columns_[b].first; });
  std::vector<PlotPoint> out;
  out.reserve(used.size() * 2);
  for (std::size_t i : used) {
    const Column& col = columns_[i];
    const double x = static_cast<double>(i);
    if (col.low == col.high) {
      out.push_back({x, col.low});
    } else if (col.lowat < col.highat) {
      out.push_back({x, col.low});
      out.push_back({x, col.high});
    } else {
      out.push_back({x, col.high});
      out.push_back({x, col.low});
    }
  }
  return out;
}

bool ColumnReducer::yrange(double& lo, double& hi) const {
  bool any = false;
  for (const Column& col : columns_) {
    if (col.first < 0) continue;
    if (!any || col.low < lo) lo = col.low;
    if (!any || col.high > hi) hi = col.high;
    any = true;
  }
  return any;
}

// --- reading ---

namespace {

constexpr double kWholeRange = 1e300;

// Services for the drawing's reads: pending events still reach the window,
// while the reader's messages (reported when the conversion read the same
// bytes) and its busy switching per pass stay here.
class ReadingServices : public Services {
 public:
  explicit ReadingServices(Services& outer) : outer_(outer) {}
  void message(const std::string&) override {}
  Answer ask(const std::string& text, Buttons buttons) override {
    return nolossanswer(text, buttons);
  }
  void setbusy(bool) override {}
  void doevents() override { outer_.doevents(); }
  bool openfile(const std::string&) override { return false; }
  std::string now() override { return outer_.now(); }
  std::string filedialog(const FileDialogRequest&) override { return ""; }

 private:
  Services& outer_;
};

class BusyScope {
 public:
  explicit BusyScope(Services& svc) : svc_(svc) { svc_.setbusy(true); }
  ~BusyScope() { svc_.setbusy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  Services& svc_;
};

// The abscissa as shown: ppm for NMR spectra with an observe frequency (a
// file in ppm has had its frequency set to 1 by the reader), the file's own
// units otherwise.
double shownx(const Spectrum& sp, double raw) {
  const double x = raw * sp.xfactor;
  return sp.isnmr && sp.obsfreq != 0 ? x / sp.obsfreq : x;
}

// What the drawing shows of a file.
struct Drawing {
  std::string title;   // raw bytes
  std::string xunits;  // raw bytes; "ppm" for NMR
  std::string yunits;
  double xleft = 0, xright = 0;  // shown abscissas at the plot's left and right edge
  std::optional<ColumnReducer> spectrum, integral;
  std::int64_t npoints = 0;  // spectrum points read
};

// The state a walk over data lines depends on between lines.
struct WalkState {
  codecstate codec;
  flag hasheld = kFalse;
  xypoint held;
};

WalkState savewalk(const Spectrum& sp) {
  return {sp.codec, sp.hasheld, sp.held};
}

void restorewalk(Spectrum& sp, const WalkState& w) {
  sp.codec = w.codec;
  sp.hasheld = w.hasheld;
  sp.held = w.held;
}

// Reads block `block` (0: the file as a whole) with the reader's two passes
// over the whole abscissa range and every point. False when it cannot be
// read or holds no point.
bool scanblock(Engine& pg, const std::string& file, int block) {
  Spectrum& sp = pg.sp;
  if (!readspectrum(pg, file, block, Pass::Header)) return false;
  sp.rangelo = -kWholeRange;
  sp.rangehi = kWholeRange;
  sp.ikeep = 1;
  if (!readspectrum(pg, file, block, Pass::Full)) return false;
  return sp.datastart > 0 && sp.nkept > 0;
}

// The TITLE record of the block starting at position `from`: the first
// record there, before its data table.
std::string blocktitle(Spectrum& sp, const std::string& file, std::int64_t from) {
  InputFile in;
  if (!in.open(file)) return "";
  in.seek(from);
  std::string label;
  while (!in.eof()) {
    const std::string line = readjdxline(sp, &in, label, true);
    if (label == "TITLE") return recordvalue(line);
    if (label == "XYDATA" || label == "XYPOINTS" || label == "DATATABLE" || label == "END") break;
  }
  return "";
}

// Sets up the drawing's units and abscissa span from the block just scanned.
void setaxes(Drawing& d, const Spectrum& sp) {
  d.xunits = sp.isnmr && sp.obsfreq != 0 ? std::string("ppm") : sp.xunits;
  d.yunits = sp.yunits;
  const double a = shownx(sp, sp.firstkeptx), b = shownx(sp, sp.lastkeptx);
  d.xleft = std::max(a, b);
  d.xright = std::min(a, b);
  if (!(d.xleft > d.xright)) {
    // One abscissa: a span of one unit around it.
    d.xleft += 0.5;
    d.xright -= 0.5;
  }
  d.spectrum.emplace(d.xleft, d.xright, kPlotColumns);
}

// A table holding the spectrum and, after the integral marker, the pen's
// way back and the integral curve: the integral is as long as the spectrum,
// so its points are the last ones of the table.
void readtable(Engine& pg, const std::string& file, Drawing& d) {
  Spectrum& sp = pg.sp;
  InputFile in;
  if (!in.open(file)) return;
  TableWalker walker(pg, in, kIntegralMarker);
  const std::int64_t marker = walker.walk(sp.datastart, AtMarker::Stop, [&](const xypoint& q) {
    d.spectrum->add(shownx(sp, q.x), q.y * sp.yfactor);
  });
  d.npoints = d.spectrum->count();
  if (marker == 0) return;
  const WalkState atmarker = savewalk(sp);
  std::int64_t after = 0;
  walker.walk(marker, AtMarker::Continue, [&](const xypoint&) { ++after; });
  restorewalk(sp, atmarker);
  std::int64_t skip = std::max<std::int64_t>(0, after - d.npoints);
  d.integral.emplace(d.xleft, d.xright, kPlotColumns);
  walker.walk(marker, AtMarker::Continue, [&](const xypoint& q) {
    if (skip > 0)
      --skip;
    else
      d.integral->add(shownx(sp, q.x), q.y * sp.yfactor);
  });
}

// Reads one block's table entirely into a curve.
void readblockcurve(Engine& pg, const std::string& file, ColumnReducer& curve) {
  InputFile in;
  if (!in.open(file)) return;
  TableWalker walker(pg, in, kIntegralMarker);
  const Spectrum& sp = pg.sp;
  walker.walk(sp.datastart, AtMarker::Continue,
              [&](const xypoint& q) { curve.add(shownx(sp, q.x), q.y * sp.yfactor); });
}

Drawing readdrawing(Services& svc, const PlotRequest& r) {
  ReadingServices quiet(svc);
  Engine pg(quiet);
  Spectrum& sp = pg.sp;
  sp.ntuplesym = r.ntuplesym;
  sp.ntuplecol = r.ntuplecol;
  Drawing d;

  // The start of the file: a compound file lists its blocks here.
  if (!readspectrum(pg, r.file, 0, Pass::Header)) return d;
  int block = 0;
  int integralblock = 0;
  if (sp.nblocks > 0) {
    block = 1;
    if (r.source == PlotSource::Original && r.block > 0 && r.block <= sp.nblocks) block = r.block;
    if (r.source == PlotSource::Converted && sp.nblocks >= 2) integralblock = sp.nblocks;
  }
  const std::int64_t start = block > 0 && static_cast<std::size_t>(block) < sp.blocks.size()
                                 ? sp.blocks[static_cast<std::size_t>(block)].pos
                                 : 1;
  d.title = blocktitle(sp, r.file, start);

  if (!scanblock(pg, r.file, block)) return d;
  setaxes(d, sp);
  if (block > 0) {
    readblockcurve(pg, r.file, *d.spectrum);
    d.npoints = d.spectrum->count();
    if (integralblock > 0 && scanblock(pg, r.file, integralblock)) {
      d.integral.emplace(d.xleft, d.xright, kPlotColumns);
      readblockcurve(pg, r.file, *d.integral);
    }
  } else {
    readtable(pg, r.file, d);
  }
  return d;
}

// --- drawing ---

void line(std::string& out, double x1, double y1, double x2, double y2) {
  out += "<line x1=\"" + coord(x1) + "\" y1=\"" + coord(y1) + "\" x2=\"" + coord(x2) + "\" y2=\"" +
         coord(y2) + "\"/>";
  out += crlf;
}

void text(std::string& out, double x, double y, const std::string& attrs,
          const std::string& content) {
  out += "<text x=\"" + coord(x) + "\" y=\"" + coord(y) + "\"" + attrs + ">" + content + "</text>";
  out += crlf;
}

// A title longer than the drawing is wide is cut, with an ellipsis.
std::string shorttitle(const std::string& title) {
  constexpr std::size_t kMax = 90;
  const std::u32string cps = codepoints(title);
  if (cps.size() <= kMax) return escape(cps);
  return escape(std::u32string_view(cps).substr(0, kMax - 1)) + "&#x2026;";
}

}  // namespace

std::string svgplot(Services& svc, const PlotRequest& request) {
  Drawing d;
  {
    BusyScope busy(svc);
    d = readdrawing(svc, request);
  }

  const double left = kPlotLeft, top = kPlotTop;
  const double right = left + kPlotColumns, bottom = top + kPlotRows;
  const double mid = kSvgWidth / 2.0;
  const std::string title = shorttitle(d.title);

  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + inttext(kSvgWidth) +
                    "\" height=\"" + inttext(kSvgHeight) + "\" viewBox=\"0 0 " +
                    inttext(kSvgWidth) + " " + inttext(kSvgHeight) +
                    "\" font-family=\"sans-serif\" font-size=\"12\" role=\"img\">";
  out += crlf;
  out += "<title>" + title + "</title>";
  out += crlf;
  out += "<rect x=\"0.5\" y=\"0.5\" width=\"" + inttext(kSvgWidth - 1) + "\" height=\"" +
         inttext(kSvgHeight - 1) + "\" fill=\"#ffffff\" stroke=\"#c8c8c8\"/>";
  out += crlf;
  text(out, mid, 22, " text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\"", title);
  text(out, mid, 40, " text-anchor=\"middle\" fill=\"#555555\"", markuptext(request.caption));

  double ylo = 0, yhi = 0;
  bool any = d.spectrum && d.spectrum->yrange(ylo, yhi);
  if (any && d.integral) {
    double lo = 0, hi = 0;
    if (d.integral->yrange(lo, hi)) {
      ylo = std::min(ylo, lo);
      yhi = std::max(yhi, hi);
    }
  }
  if (!any) {
    text(out, mid, (top + bottom) / 2, " text-anchor=\"middle\" fill=\"#555555\"",
         "No points to plot.");
    out += "</svg>";
    out += crlf;
    return out;
  }
  // Headroom above the tallest point and a little room below the lowest, so
  // that neither lies on the frame.
  if (yhi > ylo) {
    const double span = yhi - ylo;
    yhi += span * 0.06;
    ylo -= span * 0.02;
  } else {
    const double pad = ylo != 0 ? std::fabs(ylo) * 0.1 : 1;
    ylo -= pad;
    yhi += pad;
  }
  const auto ypos = [&](double v) { return top + (yhi - v) / (yhi - ylo) * kPlotRows; };
  const auto xpos = [&](double v) {
    return left + (d.xleft - v) / (d.xleft - d.xright) * kPlotColumns;
  };
  const std::vector<double> xticks = ticks(d.xright, d.xleft, 8);
  const std::vector<double> yticks = ticks(ylo, yhi, 5);

  // Grid, frame and ticks.
  out += "<g stroke=\"#e2e2e2\" stroke-width=\"1\">";
  out += crlf;
  for (double t : xticks)
    line(out, std::round(xpos(t)) + 0.5, top, std::round(xpos(t)) + 0.5, bottom);
  for (double t : yticks)
    line(out, left, std::round(ypos(t)) + 0.5, right, std::round(ypos(t)) + 0.5);
  out += "</g>";
  out += crlf;
  out += "<rect x=\"" + coord(left + 0.5) + "\" y=\"" + coord(top + 0.5) + "\" width=\"" +
         inttext(kPlotColumns) + "\" height=\"" + inttext(kPlotRows) +
         "\" fill=\"none\" stroke=\"#000000\"/>";
  out += crlf;
  out += "<g stroke=\"#000000\" stroke-width=\"1\">";
  out += crlf;
  for (double t : xticks) {
    const double x = std::round(xpos(t)) + 0.5;
    line(out, x, bottom + 0.5, x, bottom + 5.5);
  }
  for (double t : yticks) {
    const double y = std::round(ypos(t)) + 0.5;
    line(out, left - 4.5, y, left + 0.5, y);
  }
  out += "</g>";
  out += crlf;
  out += "<g text-anchor=\"middle\">";
  out += crlf;
  for (double t : xticks) text(out, std::round(xpos(t)) + 0.5, bottom + 19, "", numtext(t));
  out += "</g>";
  out += crlf;
  text(out, (left + right) / 2, bottom + 40, " text-anchor=\"middle\"", markuptext(d.xunits));
  out += "<g text-anchor=\"end\">";
  out += crlf;
  for (double t : yticks) text(out, left - 8, std::round(ypos(t)) + 4.5, "", numtext(t));
  out += "</g>";
  out += crlf;
  const double ymid = (top + bottom) / 2;
  out += "<text x=\"18\" y=\"" + coord(ymid) +
         "\" text-anchor=\"middle\" transform=\"rotate(-90 18 " + coord(ymid) + ")\">" +
         markuptext(d.yunits) + "</text>";
  out += crlf;

  // The curves, one vertex a point kept per column.
  const auto polyline = [&](const ColumnReducer& curve, const char* cls, const char* colour) {
    out += "<polyline class=\"";
    out += cls;
    out += "\" fill=\"none\" stroke=\"";
    out += colour;
    out += "\" stroke-width=\"1\" stroke-linejoin=\"round\" points=\"";
    bool first = true;
    for (const PlotPoint& p : curve.points()) {
      if (!first) out += ' ';
      first = false;
      appendcoord(out, left + p.x + 0.5);
      out += ',';
      appendcoord(out, ypos(p.y));
    }
    out += "\"/>";
    out += crlf;
  };
  polyline(*d.spectrum, "spectrum", kSpectrumColour);
  if (d.integral && d.integral->count() > 0) {
    polyline(*d.integral, "integral", kIntegralColour);
    // A small legend under the axis names the two colours.
    const double lx = right - 150, ly = bottom + 40;
    out += "<g font-size=\"11\">";
    out += crlf;
    out += "<line x1=\"" + coord(lx) + "\" y1=\"" + coord(ly - 4) + "\" x2=\"" + coord(lx + 16) +
           "\" y2=\"" + coord(ly - 4) + "\" stroke=\"" + kSpectrumColour + "\"/>";
    out += crlf;
    text(out, lx + 20, ly, "", "spectrum");
    out += "<line x1=\"" + coord(lx + 75) + "\" y1=\"" + coord(ly - 4) + "\" x2=\"" +
           coord(lx + 91) + "\" y2=\"" + coord(ly - 4) + "\" stroke=\"" + kIntegralColour + "\"/>";
    out += crlf;
    text(out, lx + 95, ly, "", "integral");
    out += "</g>";
    out += crlf;
  }
  out += "</svg>";
  out += crlf;
  return out;
}

}  // namespace tarnbeck
