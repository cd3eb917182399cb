#include "input/inputcheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/inputfile.h"
#include "core/numtext.h"
#include "input/blocks.h"
#include "input/lineends.h"
#include "input/reader.h"
#include "input/records.h"
#include "input/signature.h"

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

bool isjdxfile(const std::string& sfile) {
  std::string t = readfiletext(sfile, -100);
  splitatkey(t, "##");
  std::string label = "##" + t;
  Spectrum scratch;
  readjdxline(scratch, nullptr, label, false);
  return label == "TITLE";
}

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

std::optional<std::string> headertext(Engine& en, const std::string& sfile, int nblock) {
  InputFile file;
  if (!openinput(en, file, sfile)) return std::nullopt;
  if (nblock < 0 && file.length() < 10000) {
    // The whole of a small file.
    std::string text;
    file.readraw(text);
    return text;
  }
  if (nblock > 0 && nblock <= en.sp.nblocks &&
      static_cast<std::size_t>(nblock) < en.sp.blocks.size())
    file.seek(en.sp.blocks[static_cast<std::size_t>(nblock)].pos);
  std::string text;
  std::string line;
  std::string label;
  bool stopped = false;
  while (!file.eof()) {
    line = readjdxline(en.sp, &file, label, false);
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
    en.doevents();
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

std::string blockentry(const Spectrum& sp, int n) {
  const blockinfo& b = sp.blocks[static_cast<std::size_t>(n)];
  const std::string entry = trim(trim(blocktext(sp, b.nucleus)) + " " + blocktext(sp, b.datatype));
  return entry.empty() ? "block " + inttext(n) : entry;
}

InputCheck checkblock(Engine& en, const std::string& sfile, std::int16_t block) {
  Spectrum& sp = en.sp;
  sp.iblock = block;
  if (block > 0) {
    if (const std::string why = blockrefusal(sp, sfile, block); !why.empty()) {
      // Read from its title on, such a block would run into the next
      // block's table: it is shown, not read, and nothing is converted.
      InputCheck r;
      r.stage = InputStage::BlockShown;
      r.block = block;
      r.compound = true;
      sp.tempfile.clear();
      r.header = headertext(en, sfile, block);
      en.svc.message(why);
      return r;
    }
  }
  return checkinput(en, sfile, block);
}

InputCheck checkinput(Engine& en, const std::string& sfile, std::int16_t block) {
  Spectrum& sp = en.sp;
  sp.iblock = block;
  InputCheck r;
  r.block = block;

  // Anything else is neither repaired nor read.
  if (const std::string why = notjcampreason(sfile); !why.empty()) {
    en.svc.message(notjcampmessage(sfile, why));
    return r;
  }
  fixlineends(en, sfile, "");
  r.header = headertext(en, sfile, block);
  r.stage = InputStage::Unread;
  if (!readspectrum(en, sfile, block, Pass::Header)) return r;
  r.compound = sp.nblocks > 0;

  if (block <= 0 && sp.nblocks > 0) {
    r.stage = InputStage::Blocks;
    r.ok = true;
    if (block < 0) {
      r.blocklist.push_back("HEADER");
      const int n = sp.nblocks;
      for (int i = 1; i <= n && static_cast<std::size_t>(i) < sp.blocks.size(); ++i)
        r.blocklist.push_back(blockentry(sp, i));
      // The first block with a data table is checked completely before
      // this check ends.
      for (int i = 1; i <= n && static_cast<std::size_t>(i) < sp.blocks.size(); ++i) {
        if (sp.blocks[static_cast<std::size_t>(i)].datapos != 0) {
          r.selected = i;
          r.chosen =
              std::make_shared<InputCheck>(checkblock(en, sfile, static_cast<std::int16_t>(i)));
          break;
        }
      }
    }
    return r;
  }

  en.display->clearplot();
  if (sp.isntuples) {
    for (int i = 1; i <= 100; ++i) {
      std::string name = ntuplesfield(sp, "VARNAME", i);
      if (name.empty() || name == "PAGE NUMBER") break;
      r.datasets.push_back(ntuplesfield(sp, "SYMBOL", i) + ": " + name);
    }
    if (r.datasets.empty()) {
      r.stage = InputStage::NoDatasets;
      en.svc.message("No valid N-TUPLE data were found");
      return r;
    }
    sp.ntuplesym = r.datasets[0].substr(0, 1);
    sp.ntuplecol = 0;
    sp.tempfile.clear();
    if (!readspectrum(en, sfile, block, Pass::Header)) {
      r.stage = InputStage::Reread;
      return r;
    }
  } else {
    r.datasets.push_back(sp.datatype);
  }
  // The first data set is the one selected; the last conversion is out of
  // date.
  sp.ntuplesym = r.datasets[0].substr(0, 1);
  sp.ntuplecol = 0;
  sp.tempfile.clear();

  // Pairs need the (XY..XY) form, ordinate lines the (X++(Y..Y)) form; a
  // table without a data line cannot be read either way.
  r.readable = (sp.isxypairs == TableLayout::Pairs && sp.dataform == "(XY..XY)") ||
               (sp.isxypairs == TableLayout::Ordinates && sp.dataform == "(X++(Y..Y))");
  if (!r.readable) {
    if (sp.dataform.empty()) sp.dataform = "UNKNOWN";
    en.svc.message("Probably can't read file " + sfile + " of type " + sp.dataform);
  }

  // The options start as the file's kind wants them: the preset ranges
  // and the integral are made for proton spectra, and IR ordinates stay in
  // the file's own form unless the defaults ask for one.
  if (sp.isnmr) {
    r.nmr = true;
    r.framecaption = sp.nucleus + " " + sp.datatype;
    r.proton = isproton(sp.nucleus);
    r.integral = r.proton && en.defaults.integral ? 1 : 0;
  } else if (sp.isir) {
    r.ir = true;
    r.framecaption = sp.datatype;
    const IrForm want = en.defaults.trans != IrForm::AsFile ? en.defaults.trans
                        : sp.istransdata                    ? IrForm::Transmittance
                                                            : IrForm::Absorbance;
    r.transmittance = want == IrForm::Transmittance ? 1 : 0;
  }

  double lo = std::min(sp.firstx, sp.lastx);
  double hi = std::max(sp.firstx, sp.lastx);
  if (sp.isnmr && sp.obsfreq != 0) {
    // Rounded outwards, so the proposed range keeps the file's edge points.
    lo = hundredthsdown(lo / sp.obsfreq);
    hi = hundredthsup(hi / sp.obsfreq);
  }
  r.lotext = numtext(lo);
  r.hitext = numtext(hi);
  r.lo = textvalue(r.lotext);
  r.hi = textvalue(r.hitext);
  r.stage = InputStage::Ready;
  r.ok = true;
  return r;
}

}  // namespace tarnbeck
