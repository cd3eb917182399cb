#include "ui/parameters.h"

#include <algorithm>

#include "core/numtext.h"
#include "input/records.h"

namespace tarnbeck {

namespace {

bool isblank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string badnumberparameter(const std::string& scmd) {
  for (const char* key : {"block", "keep", "from", "to", "intfactor", "intoffset", "intmin"}) {
    std::string rest = scmd;
    splitatkey(rest, std::string(key) + "=");
    if (rest.empty()) continue;
    // As the number reading takes it: blanks skipped, a sign, then a digit
    // or a point before a digit.
    std::size_t i = 0;
    while (i < rest.size() && isblank(rest[i])) ++i;
    if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) ++i;
    if (i < rest.size() && rest[i] == '.') ++i;
    if (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') continue;
    return std::string(key) + "=" + getparstring(scmd, key, "");
  }
  return "";
}

std::string getparstring(const std::string& scmd, const std::string& key,
                         const std::string& sdefault) {
  std::string s = scmd;
  replaceall(s, crlf, " ");
  splitatkey(s, key + "=");
  if (s.empty()) return sdefault;
  // A value ends at the first blank; tabs and bare line ends (a parameter
  // file written on Linux) end it as well.
  auto end = std::find_if(s.begin(), s.end(), isblank);
  return trim(std::string(s.begin(), end));
}

double getparvalue(const std::string& scmd, const std::string& key, double def) {
  std::string s = scmd;
  splitatkey(s, key + "=");
  if (s.empty()) return def;
  return textvalue(s);
}

bool haskeyword(const std::string& scmd, const std::string& keyword) {
  return scmd.find(keyword) != std::string::npos;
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

  sp.form = haskeyword(scmd, "XYY")   ? OutputForm::XYY
            : haskeyword(scmd, "X,Y") ? OutputForm::XY
                                      : OutputForm::DifDup;
}

}  // namespace tarnbeck
