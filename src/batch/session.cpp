#include "batch/session.h"

#include <filesystem>

#include "conversion/convert.h"
#include "conversion/log.h"
#include "conversion/outputpath.h"
#include "conversion/settings.h"
#include "core/numtext.h"
#include "core/parameterfile.h"

namespace tarnbeck {

// Naming a file in the window checks it when it is a JCAMP-DX file, and a
// file small enough to be shown at once is previewed: converted into the
// temporary file with what the controls hold. Batch mode has always named
// its files so, and what the preview says (a damaged line, a file that
// cannot be read) is said here as well.
void PanelView::name(Session& s, const std::string& sfile) {
  // Like a text box, the name runs its handling only when it changes.
  if (sfile == filebox_) return;
  filebox_ = sfile;
  if (!isjdxfile(sfile)) return;
  s.sp.iblock = -1;
  if (!checkfile(s, sfile) || s.sp.npoints == 0 || s.sp.npoints >= 10000) return;
  if (!takeconversion(s, panel, sfile)) return;
  setoutfile(s, "");
  (void)convertfile(s, false, lowerlimit(panel), upperlimit(panel));
}

void PanelView::showcheck(Session& s, const InputCheck& r) {
  tarnbeck::showcheck(panel, s.sp, r);
}

void PanelView::showparameters(Session& s, const Options& o, bool named) {
  Spectrum& sp = s.sp;
  if ((!named || sp.isnmr) && sp.isntuples) {
    if (const int i = chosendataset(panel.datasets, o); i > 0) selectdataset(panel, sp, i);
  }
  if (const auto from = rangelimit(o.from)) panel.lo = numtext(*from);
  if (const auto to = rangelimit(o.to)) panel.hi = numtext(*to);
}

void PanelView::showoptions(Session& s, bool forfile) {
  tarnbeck::showoptions(panel, s.sp, forfile);
}

std::pair<double, double> PanelView::range() const {
  return {lowerlimit(panel), upperlimit(panel)};
}

void startsession(Session& s, const std::string& cmdline) {
  if (!s.folders.temp.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(s.folders.temp, ec);
  }
  s.sp.showplot = kTrue;
  initlogfile(s, cmdline);
  setdefaults(s);
}

void setdefaults(Session& s) {
  const std::string path = s.folders.config + kSep + "autoconvert.txt";
  std::string text, why;
  if (!s.folders.config.empty() && !readparameterfile(path, text, why))
    s.svc.message("The parameter file " + path + " " + why + ": it is not read.");
  writelog(s, text);
  writelog(s, "default parameters read from " + path);
  applyparameters(s, Options::parse(text), false);
  s.defaults.trans = s.sp.transwish;
  s.defaults.integral = s.sp.dointegral != 0;
  s.view->showoptions(s, false);
}

void applyparameters(Session& s, const Options& o, bool named) {
  applysettings(s.sp, o, named);
  s.view->showparameters(s, o, named);
  s.sp.verify = asflag(o.verify);
}

bool checkfile(Session& s, const std::string& sfile) {
  const InputCheck r = checkinput(s, sfile, s.sp.iblock);
  s.view->showcheck(s, r);
  return r.ok;
}

}  // namespace tarnbeck
