#include "ui/parameters.h"

#include <algorithm>
#include <string_view>

#include "core/numtext.h"
#include "input/records.h"

namespace tarnbeck {

namespace {

bool isblank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The first place where text stands as the start of a word of scmd (at its
// start, or after a blank, tab or line end); with whole, also ending one
// (followed by such a character or the end). npos when there is none.
std::size_t findword(std::string_view scmd, std::string_view text, bool whole) {
  if (text.empty()) return std::string_view::npos;
  for (std::size_t p = scmd.find(text); p != std::string_view::npos; p = scmd.find(text, p + 1)) {
    if (p > 0 && !isblank(scmd[p - 1])) continue;
    const std::size_t end = p + text.size();
    if (whole && end < scmd.size() && !isblank(scmd[end])) continue;
    return p;
  }
  return std::string_view::npos;
}

// The text after the first "key=" that begins a word, trimmed of blanks;
// "" when there is none (as splitatkey leaves it).
std::string afterkey(std::string_view scmd, const std::string& key) {
  const std::string k = key + "=";
  const std::size_t p = findword(scmd, k, false);
  if (p == std::string_view::npos) return "";
  return trim(scmd.substr(p + k.size()));
}

}  // namespace

std::string badnumberparameter(const std::string& scmd) {
  for (const Keyword& w : keywords()) {
    if (w.kind != KeywordKind::Number) continue;
    const std::string key(w.name);
    if (afterkey(scmd, key).empty()) continue;
    const std::string value = getparstring(scmd, key, "");
    if (!isonenumber(value)) return key + "=" + value;
  }
  return "";
}

std::string getparstring(const std::string& scmd, const std::string& key,
                         const std::string& sdefault) {
  std::string s = scmd;
  replaceall(s, crlf, " ");
  s = afterkey(s, key);
  if (s.empty()) return sdefault;
  // A value ends at the first blank; tabs and bare line ends (a parameter
  // file written on Linux) end it as well.
  auto end = std::find_if(s.begin(), s.end(), isblank);
  return trim(std::string(s.begin(), end));
}

double getparvalue(const std::string& scmd, const std::string& key, double def) {
  const std::string s = afterkey(scmd, key);
  if (s.empty()) return def;
  return textvalue(s);
}

std::size_t keywordposition(const std::string& scmd, const std::string& keyword) {
  return findword(scmd, keyword, true);
}

bool haskeyword(const std::string& scmd, const std::string& keyword) {
  return keywordposition(scmd, keyword) != std::string::npos;
}

void applyparameters(Program& pg, const std::string& scmd, bool named) {
  Spectrum& sp = pg.sp;
  Form& f = pg.form;
  // One point in keep is written: below 1 there is nothing to thin.
  sp.ikeep = std::max<std::int16_t>(1, roundeven16(getparvalue(scmd, "keep", 2)));

  if (!named || sp.isnmr) {
    sp.fixintegral = asflag(!haskeyword(scmd, "nofixintegral"));
    sp.dointegral = asflag(!haskeyword(scmd, "nointegral"));
    sp.intfactor = getparvalue(scmd, "intfactor", 50) / 100;
    sp.intoffset = getparvalue(scmd, "intoffset", 30) / 100;
    sp.intmin = getparvalue(scmd, "intmin", 0.1) / 100;
    sp.savecompound = asflag(haskeyword(scmd, "compound"));
    if (sp.isntuples) {
      const std::string want = getparstring(scmd, "ntuple", "R");
      for (int i = 1; i < f.lstData.listcount(); ++i) {
        if (f.lstData.items[static_cast<std::size_t>(i)].substr(0, 1) == want) {
          f.lstData.setlistindex(i);
          break;
        }
      }
    }
  }

  if (!named || sp.isir) {
    sp.transwish = IrForm::AsFile;
    if (haskeyword(scmd, "trans")) sp.transwish = IrForm::Transmittance;
    if (haskeyword(scmd, "abs")) sp.transwish = IrForm::Absorbance;
  }

  const double from = getparvalue(scmd, "from", -999);
  if (from != -999) f.txtminx.settext(numtext(from));
  const double to = getparvalue(scmd, "to", -999);
  if (to != -999) f.txtmaxx.settext(numtext(to));

  sp.verify = asflag(haskeyword(scmd, "verify"));

  // Of the two output forms the one named first counts: the command line
  // comes before autoconvert.txt, so its choice wins over the file's.
  const std::size_t xyyat = keywordposition(scmd, "XYY");
  const std::size_t xyat = keywordposition(scmd, "X,Y");
  sp.form = xyyat < xyat ? OutputForm::XYY : xyat < xyyat ? OutputForm::XY : OutputForm::DifDup;
}

}  // namespace tarnbeck
