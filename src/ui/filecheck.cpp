#include "ui/filecheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/inputfile.h"
#include "core/numtext.h"
#include "input/lineends.h"
#include "input/reader.h"
#include "input/records.h"
#include "input/signature.h"
#include "ui/plot.h"
#include "ui/windowops.h"

namespace tarnbeck {

namespace {

// Within this distance (ppm) of a hundredth a value counts as that
// hundredth, so 4000 Hz / 400 MHz shows 10 and not 10.01.
constexpr double kHundredthTolerance = 1e-9;

bool nearhundredth(double v, double& n) {
  const double r = std::nearbyint(v * 100);
  if (std::fabs(v - r / 100) <= kHundredthTolerance) {
    n = r;
    return true;
  }
  return false;
}

}  // namespace

bool isproton(const std::string& nucleus) {
  std::string n;
  for (char c : nucleus)
    if (c != ' ' && c != '\t' && c != '^')
      n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return n.empty() || n == "1H" || n == "H1" || n == "H" || n == "PROTON";
}

double hundredthsdown(double v) {
  double n;
  // Beyond 1E15 there are no hundredths to round to (and v * 100 may overflow).
  if (!(std::fabs(v) < 1e15)) return v;
  if (!nearhundredth(v, n)) n = std::floor(v * 100);
  return n / 100;
}

double hundredthsup(double v) {
  double n;
  if (!(std::fabs(v) < 1e15)) return v;
  if (!nearhundredth(v, n)) n = std::ceil(v * 100);
  return n / 100;
}

std::optional<std::string> headertext(Program& pg, const std::string& sfile, int nblock) {
  InputFile file;
  const std::string source = readablepath(pg, sfile);
  if (!file.open(source)) return std::nullopt;
  if (nblock < 0 && file.length() < 10000) {
    file.close();
    return readfiletext(source, -10000);
  }
  if (nblock > 0 && nblock <= pg.sp.nblocks &&
      static_cast<std::size_t>(nblock) < pg.sp.blocks.size())
    file.seek(pg.sp.blocks[static_cast<std::size_t>(nblock)].pos);
  std::string text;
  std::string line;
  std::string label;
  bool stopped = false;
  while (!file.eof()) {
    line = readjdxline(pg.sp, &file, label, false);
    if (label == "TITLE" && !text.empty()) {
      // The next block begins: nothing more of it is shown.
      file.close();
      return text;
    }
    if (label == "DATATABLE" || label == "XYDATA" || label == "XYPOINTS" || label == "END") {
      stopped = true;
      break;
    }
    text += line;
    text += crlf;
    pg.doevents();
  }
  if (stopped) {
    text += line;
    text += crlf;
    if (label != "END") {
      for (int i = 0; i < 2 && !file.eof(); ++i) {
        text += file.readline();
        text += crlf;
      }
      text += "...";
      text += crlf;
    }
  }
  file.close();
  return text;
}

bool isjdxfile(const std::string& sfile) {
  std::string t = readfiletext(sfile, -100);
  splitatkey(t, "##");
  std::string label = "##" + t;
  Spectrum scratch;
  readjdxline(scratch, nullptr, label, false);
  return label == "TITLE";
}

std::string blockentry(const Spectrum& sp, int n) {
  const blockinfo& b = sp.blocks[static_cast<std::size_t>(n)];
  const std::string entry = trim(trim(blocktext(sp, b.nucleus)) + " " + blocktext(sp, b.datatype));
  return entry.empty() ? "block " + inttext(n) : entry;
}

void blocklistclick(Program& pg) {
  Spectrum& sp = pg.sp;
  Form& f = pg.form;
  sp.iblock = static_cast<std::int16_t>(f.lstBlock.listindex);
  const std::string sfile = f.txtFile.text;
  if (sp.iblock > 0) {
    if (const std::string why = blockrefusal(sp, sfile, sp.iblock); !why.empty()) {
      // Read from its title on, such a block would run into the next
      // block's table: it is shown, not read, and nothing is converted.
      setframesvisible(pg, false);
      f.lblStatus.visible = false;
      sp.tempfile.clear();
      if (auto h = headertext(pg, sfile, sp.iblock)) f.txtInfo.settext(*h);
      pg.svc.message(why);
      return;
    }
  }
  checkfile(pg, sfile);
}

bool checkfile(Program& pg, const std::string& sfile) {
  Spectrum& sp = pg.sp;
  Form& f = pg.form;

  // Anything else is neither repaired nor read.
  if (const std::string why = notjcampreason(sfile); !why.empty()) {
    pg.svc.message(notjcampmessage(sfile, why));
    return false;
  }
  fixlineends(pg, sfile, "");
  setframesvisible(pg, sp.iblock > 0);
  if (auto h = headertext(pg, sfile, sp.iblock)) f.txtInfo.settext(*h);
  if (!readspectrum(pg, sfile, sp.iblock, Pass::Header)) return false;
  f.FraCompound.visible = sp.nblocks > 0;

  if (sp.iblock <= 0 && sp.nblocks > 0) {
    if (sp.iblock < 0) {
      f.lstBlock.clear();
      f.lstBlock.additem("HEADER");
      const int n = sp.nblocks;
      for (int i = 1; i <= n && static_cast<std::size_t>(i) < sp.blocks.size(); ++i) {
        f.lstBlock.additem(blockentry(sp, i));
      }
      // Selecting runs the list's click handling: the block is checked
      // completely before this check goes on.
      for (int i = 1; i <= n && static_cast<std::size_t>(i) < sp.blocks.size(); ++i) {
        if (sp.blocks[static_cast<std::size_t>(i)].datapos != 0) {
          f.lstBlock.setlistindex(i);
          break;
        }
      }
    }
    return true;
  }

  clearplot(pg);
  setframesvisible(pg, true);
  f.lstData.clear();
  if (sp.isntuples) {
    for (int i = 1; i <= 100; ++i) {
      std::string name = ntuplesfield(sp, "VARNAME", i);
      if (name.empty() || name == "PAGE NUMBER") break;
      f.lstData.additem(ntuplesfield(sp, "SYMBOL", i) + ": " + name);
    }
    if (f.lstData.listcount() == 0) {
      pg.svc.message("No valid N-TUPLE data were found");
      return false;
    }
    sp.ntuplesym = f.lstData.items[0].substr(0, 1);
    sp.ntuplecol = 0;
    f.lstData.setlistindex(0);
    if (!readspectrum(pg, sfile, sp.iblock, Pass::Header)) return false;
  } else {
    f.lstData.additem(sp.datatype);
  }
  f.lstData.setlistindex(0);
  newpars(pg);

  // Pairs need the (XY..XY) form, ordinate lines the (X++(Y..Y)) form; a
  // table without a data line cannot be read either way.
  const bool readable = (sp.isxypairs == TableLayout::Pairs && sp.dataform == "(XY..XY)") ||
                        (sp.isxypairs == TableLayout::Ordinates && sp.dataform == "(X++(Y..Y))");
  if (!readable) {
    if (sp.dataform.empty()) sp.dataform = "UNKNOWN";
    pg.svc.message("Probably can't read file " + sfile + " of type " + sp.dataform);
  }

  // The options start as the file's kind wants them: the preset ranges
  // and the integral are made for proton spectra, and IR ordinates stay in
  // the file's own form unless the defaults ask for one.
  if (sp.isnmr) {
    f.Frame1[2].caption = sp.nucleus + " " + sp.datatype;
    f.Frame1[2].visible = true;
    const bool proton = isproton(sp.nucleus);
    for (auto& l : f.lblmax) l.visible = proton;
    f.chkInt.setvalue(proton && sp.ui.defaultintegral ? 1 : 0);
  } else if (sp.isir) {
    f.Frame1[1].caption = sp.datatype;
    f.Frame1[1].visible = true;
    const IrForm want = sp.ui.defaulttrans != IrForm::AsFile ? sp.ui.defaulttrans
                        : sp.istransdata                     ? IrForm::Transmittance
                                                             : IrForm::Absorbance;
    // Set without the box's own preview: the check previews next.
    f.chkTrans.value = want == IrForm::Transmittance ? 1 : 0;
  }

  double lo = std::min(sp.firstx, sp.lastx);
  double hi = std::max(sp.firstx, sp.lastx);
  if (sp.isnmr && sp.obsfreq != 0) {
    // Rounded outwards, so the proposed range keeps the file's edge points.
    lo = hundredthsdown(lo / sp.obsfreq);
    hi = hundredthsup(hi / sp.obsfreq);
  }
  f.txtminx.settext(numtext(lo));
  f.txtmaxx.settext(numtext(hi));
  return true;
}

}  // namespace tarnbeck
