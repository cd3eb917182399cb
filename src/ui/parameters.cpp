#include "ui/parameters.h"

#include "conversion/settings.h"
#include "core/numtext.h"

namespace tarnbeck {

void applyparameters(Program& pg, const Options& o, bool named) {
  Spectrum& sp = pg.sp;
  Form& f = pg.form;
  applysettings(sp, o, named);
  if ((!named || sp.isnmr) && sp.isntuples) {
    // Selecting runs the list's click handling, which takes the data set.
    if (const int i = chosendataset(f.lstData.items, o); i > 0) f.lstData.setlistindex(i);
  }
  if (const auto from = rangelimit(o.from)) f.txtminx.settext(numtext(*from));
  if (const auto to = rangelimit(o.to)) f.txtmaxx.settext(numtext(*to));
  sp.verify = asflag(o.verify);
}

}  // namespace tarnbeck
