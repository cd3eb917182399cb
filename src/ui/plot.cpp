#include "ui/plot.h"

#include <algorithm>
#include <cmath>

#include "core/numtext.h"

namespace tarnbeck {

void clearplot(Program& pg) {
  pg.form.Picture1.cls();
}

void startcurve(Program& pg, std::int32_t rgb) {
  PlotArea& plot = pg.form.Picture1;
  pg.ui.pendown = false;
  plot.forecolor = rgb;
  plot.curves.push_back(Curve{plot.forecolor, {}});
  ++plot.revision;
}

void plotpoint(Program& pg, int i, double value) {
  Spectrum& sp = pg.sp;
  PlotArea& plot = pg.form.Picture1;
  if (i < 0 || static_cast<std::size_t>(i) >= sp.pts.size()) return;
  const double w = plot.scalewidth;
  const double h = plot.scaleheight;
  const double span = sp.tox - sp.fromx;
  const double x = sp.pts[static_cast<std::size_t>(i)].x * sp.xfactor;
  // An empty range or a flat spectrum has no scale: such points are not drawn.
  if (span == 0 || sp.plotyrange == 0) return;
  double px = w * (1 - (x - sp.fromx) / span);
  double py =
      kPlotHeadroom + (h - 50 - kPlotHeadroom) * (1 - (value - sp.plotymin) / sp.plotyrange);
  if (!std::isfinite(px) || !std::isfinite(py)) return;
  if (plot.curves.empty()) plot.curves.push_back(Curve{plot.forecolor, {}});
  Curve& c = plot.curves.back();
  if (!pg.ui.pendown) {
    // Moving the pen without drawing: a curve's first point starts it.
    if (!c.points.empty()) plot.curves.push_back(Curve{plot.forecolor, {}});
    pg.ui.pendown = true;
  }
  const std::int32_t ix = roundeven32(px), iy = roundeven32(py);
  auto& v = plot.curves.back().points;
  const std::size_t n = v.size();
  // Many points fall on one column of a long spectrum. Lines within a column
  // cover the range of its points, so a column keeps its entry point, its
  // lowest and highest point and its latest point: the curve looks the same
  // and its memory does not grow with the file.
  if (n >= 4 && v[n - 1].first == ix && v[n - 2].first == ix && v[n - 3].first == ix &&
      v[n - 4].first == ix) {
    std::int32_t lo = std::min({v[n - 3].second, v[n - 2].second, v[n - 1].second});
    std::int32_t hi = std::max({v[n - 3].second, v[n - 2].second, v[n - 1].second});
    v[n - 3].second = lo;
    v[n - 2].second = hi;
    v[n - 1].second = iy;
  } else {
    v.emplace_back(ix, iy);
  }
  ++plot.revision;
}

}  // namespace tarnbeck
