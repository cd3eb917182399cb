#include "ui/plot.h"

#include <cmath>

#include "core/numtext.h"

namespace tarnbeck {

void clearplot(Program& pg) { pg.form.Picture1.cls(); }

void plotpoint(Program& pg, int i, double value) {
  Spectrum& sp = pg.sp;
  PlotArea& plot = pg.form.Picture1;
  if (i < 0) {
    sp.codec.pendown = kFalse;
    plot.forecolor = static_cast<std::int32_t>(roundeven32(value));
    plot.curves.push_back(Curve{plot.forecolor, {}});
    ++plot.revision;
    return;
  }
  if (static_cast<std::size_t>(i) >= sp.pts.size()) return;
  const double w = plot.scalewidth;
  const double h = plot.scaleheight;
  const double span = sp.tox - sp.fromx;
  const double x = sp.pts[static_cast<std::size_t>(i)].x * sp.xfactor;
  // An empty range or a flat spectrum has no scale: such points are not drawn.
  if (span == 0 || sp.plotyrange == 0) return;
  double px = w * (1 - (x - sp.fromx) / span);
  double py = (h - 50) * (1 - (value - sp.plotymin) / sp.plotyrange);
  if (!std::isfinite(px) || !std::isfinite(py)) return;
  if (plot.curves.empty()) plot.curves.push_back(Curve{plot.forecolor, {}});
  Curve& c = plot.curves.back();
  if (!sp.codec.pendown) {
    // Moving the pen without drawing: a curve's first point starts it.
    if (!c.points.empty()) plot.curves.push_back(Curve{plot.forecolor, {}});
    sp.codec.pendown = kTrue;
  }
  plot.curves.back().points.emplace_back(roundeven32(px), roundeven32(py));
  ++plot.revision;
}

}  // namespace tarnbeck
