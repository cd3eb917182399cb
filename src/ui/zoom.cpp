/*
 * Turns mouse positions on the plot into spectrum x values for the range and cursor boxes. A press
 * stores its point in pg.ui, a long enough drag shows the zoom box, and the release converts the
 * box's two vertical edges, fills the range boxes and runs a preview. The release acts only on a
 * visible box, so a plain click changes no range.
 */
#include "ui/zoom.h"

#include <algorithm>
#include <cmath>

#include "core/numtext.h"
#include "ui/window.h"

namespace tarnbeck {

namespace {

// The user x at plot position x, in file units (Hz for NMR).
double userx(const Program& pg, double x) {
  const Spectrum& sp = pg.sp;
  const double w = pg.form.Picture1.scalewidth;
  // The axis runs backwards: position 0 gives tox and position w gives fromx.
  return sp.fromx + (1 - x / w) * (sp.tox - sp.fromx);
}

int twips(double v) {
  return static_cast<int>(roundeven32(v));
}

}  // namespace

std::string cvttouserx(Program& pg, double x) {
  const double u = userx(pg, x);
  if (pg.sp.isnmr) return fixed2(u / pg.sp.obsfreq);
  return fixed0(u);
}

void showcursor(Program& pg, double x) {
  double u = userx(pg, x);
  if (pg.sp.isnmr) u /= pg.sp.obsfreq;
  // A zero width or frequency leaves no finite value here; the box then keeps its text.
  if (!std::isfinite(u)) return;
  pg.form.txtCursor.settext(fixed2(u));
}

void domousebox(Program& pg, MouseBox event, double x, double y) {
  Spectrum& sp = pg.sp;
  WindowState& ui = pg.ui;
  Shape& box = pg.form.Shape1;
  if (sp.fromx == 0 && sp.tox == 0) return;
  const double dx = std::fabs(x - ui.downx);
  const double dy = std::fabs(y - ui.downy);
  switch (event) {
    case MouseBox::Down:
      ui.downx = x;
      ui.downy = y;
      box.place.left = twips(x);
      box.place.top = twips(y);
      break;
    case MouseBox::Drag:
      if (dx * dx + dy * dy < 1000) return;
      ui.dragx = x;
      ui.dragy = y;
      box.place = {twips(std::min(x, ui.downx)), twips(std::min(y, ui.downy)), twips(dx),
                   twips(dy)};
      box.visible = true;
      break;
    case MouseBox::Up: {
      if (!box.visible) return;
      box.visible = false;
      if (x == ui.downx) return;
      // After the swap downx is the left edge and x the right one, whichever way the mouse was
      // dragged.
      if (ui.downx > x) std::swap(ui.downx, x);
      ui.dragx = x;
      pg.form.txtminx.settext(cvttouserx(pg, ui.dragx));
      pg.form.txtmaxx.settext(cvttouserx(pg, ui.downx));
      command(pg, Command::Preview);
      break;
    }
    default:
      break;
  }
}

void presetclick(Program& pg, int index) {
  if (index < 0 || index > 5) return;
  const std::string& c = pg.form.lblmax[static_cast<std::size_t>(index)].caption;
  if (index <= 2)
    pg.form.txtmaxx.settext(c);
  else
    pg.form.txtminx.settext(c);
}

}  // namespace tarnbeck
