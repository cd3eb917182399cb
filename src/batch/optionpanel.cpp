/*
 * Carries settings between the option controls and the spectrum record. showoptions and showcheck
 * fill the panel from the settings or from a file's check, and takeoptions reads it back, with
 * percentages in the boxes and fractions in the record. takeconversion is the gate before a
 * conversion: it stores the options and the file name, then refuses bad input. Clearing tempfile
 * marks the last conversion as out of date.
 */
#include "batch/optionpanel.h"

#include "core/numtext.h"
#include "core/text.h"
#include "input/signature.h"

namespace tarnbeck {

namespace {

int asbox(bool b) {
  return b ? 1 : 0;
}

// The number boxes a conversion reads, each with what the user knows it as.
struct NumberBox {
  std::string OptionPanel::*box;
  const char* name;
  bool integral;  // read only for an NMR integral
};
// notanumber goes through this table in order and reports the first bad box only, so the limits
// come before the integral boxes.
constexpr NumberBox kNumberBoxes[] = {
    {&OptionPanel::lo, "The lower limit (the right-hand box under the plot)", false},
    {&OptionPanel::hi, "The upper limit (the left-hand box under the plot)", false},
    {&OptionPanel::cutoff, "The box \"minimum % of highest Y\"", true},
    {&OptionPanel::intfactor, "The box \"integral factor (%)\"", true},
    {&OptionPanel::intoffset, "The box \"integral offset (%)\"", true},
};

}  // namespace

void showoptions(OptionPanel& p, const Spectrum& sp, bool forfile) {
  p.keep = 1;
  for (int i = 0; i < static_cast<int>(std::size(kKeepSteps)); ++i)
    if (kKeepSteps[i] == sp.ikeep) p.keep = i;
  if (!forfile || sp.isnmr) {
    p.fixintegral = asbox(sp.fixintegral != 0);
    p.integral = asbox(sp.dointegral != 0);
    // The record holds a fraction and the box a percentage: 0.5 shows as 50, and takeoptions
    // divides by 100 again.
    p.intfactor = numtext(sp.intfactor * 100);
    p.intoffset = numtext(sp.intoffset * 100);
    p.cutoff = numtext(sp.intmin * 100);
  }
  // "As in the file" shows the file's own kind, which a conversion from the
  // window then keeps; at start-up there is no file to show.
  if (!forfile || sp.isir) {
    if (sp.transwish != IrForm::AsFile)
      p.transmittance = asbox(sp.transwish == IrForm::Transmittance);
    else if (forfile)
      p.transmittance = asbox(sp.istransdata != 0);
  }
  p.form = sp.form;
  if (!forfile || sp.isnmr) p.savecompound = asbox(sp.savecompound != 0);
}

void selectdataset(OptionPanel& p, Spectrum& sp, int i) {
  p.dataset = i;
  // An index outside the list, such as -1, gives an empty symbol instead of reading past the list;
  // the position is stored as given.
  const std::string entry = i >= 0 && i < static_cast<int>(p.datasets.size())
                                ? p.datasets[static_cast<std::size_t>(i)]
                                : std::string();
  sp.ntuplesym = entry.substr(0, 1);
  sp.ntuplecol = static_cast<std::int16_t>(i);
  sp.tempfile.clear();
}

void showcheck(OptionPanel& p, Spectrum& sp, const InputCheck& r) {
  switch (r.stage) {
    case InputStage::Refused:
    case InputStage::BlockShown:
    case InputStage::Unread:
      return;
    case InputStage::Blocks:
      // The panel shows the block the check chose, through that block's own result.
      if (r.block < 0 && r.chosen) showcheck(p, sp, *r.chosen);
      return;
    default:
      break;
  }
  p.datasets = r.datasets;
  p.dataset = -1;
  // The old list is already replaced and nothing is selected, but the range and the kind boxes
  // stay as they were.
  if (r.stage == InputStage::NoDatasets) return;
  if (r.stage == InputStage::Reread) {
    // The data set the failed read left stays in the record.
    p.dataset = 0;
    sp.tempfile.clear();
    return;
  }
  // Has to follow the assignment of p.datasets, because the symbol is read from that list.
  selectdataset(p, sp, 0);
  if (r.nmr) {
    p.integral = r.integral;
  } else if (r.ir) {
    p.transmittance = r.transmittance;
  }
  p.lo = r.lotext;
  p.hi = r.hitext;
}

bool takeoptions(Spectrum& sp, const OptionPanel& p) {
  // Tested before any assignment, so a false return leaves the record untouched.
  if (p.keep < 0 || p.keep >= static_cast<int>(std::size(kKeepSteps))) return false;
  sp.ikeep = kKeepSteps[p.keep];
  sp.dointegral = asflag(p.integral != 0);
  sp.fixintegral = asflag(p.fixintegral != 0);
  sp.intfactor = textvalue(p.intfactor) / 100;
  sp.intoffset = textvalue(p.intoffset) / 100;
  sp.intmin = textvalue(p.cutoff) / 100;
  // A box has two states, so AsFile never comes back from the panel; showoptions therefore sets
  // the box to the file's own kind beforehand.
  sp.transwish = p.transmittance ? IrForm::Transmittance : IrForm::Absorbance;
  sp.form = p.form;
  sp.savecompound = asflag(p.savecompound != 0);
  return true;
}

std::string notanumber(const OptionPanel& p, const Spectrum& sp) {
  const bool integral = sp.isnmr && p.integral != 0;
  for (const NumberBox& n : kNumberBoxes) {
    const std::string& text = p.*n.box;
    if ((integral || !n.integral) && !beginswithnumber(text))
      return std::string(n.name) + " holds \"" + text +
             "\", which is not a number: nothing was converted.";
  }
  return "";
}

bool takeconversion(Engine& en, const OptionPanel& p, const std::string& filebox) {
  Spectrum& sp = en.sp;
  if (takeoptions(sp, p)) sp.infile = trim(filebox);
  // Refused before the output's folder is made.
  if (const std::string why = notjcampreason(sp.infile); !why.empty()) {
    sp.tempfile.clear();
    en.svc.message(notjcampmessage(sp.infile, why));
    return false;
  }
  // takeoptions has already stored the box values, so a caller must stop on false rather than
  // convert with them.
  if (const std::string bad = notanumber(p, sp); !bad.empty()) {
    sp.tempfile.clear();
    en.svc.message(bad);
    return false;
  }
  return true;
}

// The limits are not among the settings takeoptions stores; a conversion asks for them here.
double lowerlimit(const OptionPanel& p) {
  return textvalue(p.lo);
}

double upperlimit(const OptionPanel& p) {
  return textvalue(p.hi);
}

}  // namespace tarnbeck
