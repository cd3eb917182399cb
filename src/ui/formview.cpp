// Batch mode's steps on the window's controls.
#include "conversion/settings.h"
#include "core/numtext.h"
#include "ui/filecheck.h"
#include "ui/program.h"
#include "ui/windowops.h"

namespace tarnbeck {

void FormView::name(Session&, const std::string& sfile) {
  // As typing the name would: the box's change handling may check the file
  // and preview it.
  pg_.form.txtFile.settext(sfile);
}

void FormView::showcheck(Session&, const InputCheck& r) {
  showinputcheck(pg_, r);
}

void FormView::showparameters(Session&, const Options& o, bool named) {
  Form& f = pg_.form;
  if ((!named || pg_.sp.isnmr) && pg_.sp.isntuples) {
    // Selecting runs the list's click handling, which takes the data set.
    if (const int i = chosendataset(f.lstData.items, o); i > 0) f.lstData.setlistindex(i);
  }
  if (const auto from = rangelimit(o.from)) f.txtminx.settext(numtext(*from));
  if (const auto to = rangelimit(o.to)) f.txtmaxx.settext(numtext(*to));
}

void FormView::showoptions(Session&, bool forfile) {
  tarnbeck::showoptions(pg_, forfile);
}

std::pair<double, double> FormView::range() const {
  return {textvalue(pg_.form.txtminx.text), textvalue(pg_.form.txtmaxx.text)};
}

}  // namespace tarnbeck
