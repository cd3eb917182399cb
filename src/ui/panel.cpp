/*
 * Copies the form's option controls into a plain OptionPanel and writes one back through the
 * controls. The output form is read as the list's text but written as a list index, so the list's
 * entries, panelof's search strings and formindex must change together.
 */
#include "ui/panel.h"

#include "ui/windowops.h"

namespace tarnbeck {

namespace {

bool contains(const std::string& s, const char* what) {
  return s.find(what) != std::string::npos;
}

// The output-form list's entries: 0 "DIFDUP", 1 "real X Y Y", 2 "real X,Y".
int formindex(OutputForm form) {
  switch (form) {
    case OutputForm::XYY:
      return 1;
    case OutputForm::XY:
      return 2;
    case OutputForm::DifDup:
      break;
  }
  return 0;
}

}  // namespace

OptionPanel panelof(const Form& f) {
  OptionPanel p;
  p.keep = f.lstKeep.listindex;
  p.integral = f.chkInt.value;
  p.fixintegral = f.chkFixInt.value;
  p.savecompound = f.chkSaveCmpd.value;
  p.transmittance = f.chkTrans.value;
  // Box contents are taken as typed, unparsed, so a reader of the panel must expect text that is
  // no number.
  p.cutoff = f.txtCutOff.text;
  p.intfactor = f.txtIntFactor.text;
  p.intoffset = f.txtIntOffset.text;
  const std::string form = f.lstCompress.text();
  // "real X Y Y" contains "X Y" and gives XYY; "real X,Y" has a comma there and gives XY; other
  // text gives DifDup.
  p.form = contains(form, "X Y")   ? OutputForm::XYY
           : contains(form, "X,Y") ? OutputForm::XY
                                   : OutputForm::DifDup;
  p.lo = f.txtminx.text;
  p.hi = f.txtmaxx.text;
  p.datasets = f.lstData.items;
  p.dataset = f.lstData.listindex;
  return p;
}

void showpanel(Program& pg, const OptionPanel& p) {
  Form& f = pg.form;
  f.lstKeep.setlistindex(p.keep);
  f.chkFixInt.setvalue(p.fixintegral);
  f.chkInt.setvalue(p.integral);
  f.txtIntFactor.settext(p.intfactor);
  f.txtIntOffset.settext(p.intoffset);
  f.txtCutOff.settext(p.cutoff);
  // newpars runs after the assignment, so the form already holds the new value by then.
  if (f.chkTrans.value != p.transmittance) {
    f.chkTrans.value = p.transmittance;
    newpars(pg);
  }
  f.lstCompress.setlistindex(formindex(p.form));
  f.chkSaveCmpd.setvalue(p.savecompound);
}

}  // namespace tarnbeck
