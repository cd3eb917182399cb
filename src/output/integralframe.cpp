#include "output/integralframe.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/numtext.h"
#include "output/compound.h"
#include "output/encode.h"

namespace tarnbeck {

namespace {

// The DIFDUP line of the full-height block: the full height, then the zero
// difference repeated, so that the line holds exactly n points as the
// block's copied NPOINTS says. Runs longer than a 16-bit count are written
// as several runs, as the encoder does.
std::string fullheightline(const std::string& x1, const std::string& s, std::int64_t n) {
  if (n <= 0) return {};
  std::string line = x1 + s;
  std::int64_t rest = n - 1;
  while (rest > 0) {
    const std::int64_t run = rest < 32767 ? rest : 32767;
    line += '%';
    if (run > 1) line += duptext("%", run);
    rest -= run;
  }
  return line;
}

}  // namespace

std::string integralstart(Engine& en) {
  const Spectrum& sp = en.sp;
  const bool xyy = sp.form == OutputForm::XYY;
  const bool xy = sp.form == OutputForm::XY;
  const std::string x1 = numtext(sp.firstkeptx);
  const std::string x2 = numtext(sp.lastkeptx);
  const std::string r1 = numtext(sp.firstkeptx * sp.xmult * sp.xfactor);
  const std::string r2 = numtext(sp.lastkeptx * sp.xmult * sp.xfactor);
  // The output ordinate whose real value is 10, the spectrum's full height.
  double full = 10 / sp.youtfactor;
  if (!std::isfinite(full)) full = 0;
  const std::string h = numtext(full);
  const std::string s = sqzdif(roundeven(full), false);

  std::string text = crlf;
  if (sp.savecompound) {
    if (sp.fixintegral) {
      text += compoundblockrecords(en);
      if (xyy) {
        text += x1 + " " + h + crlf + x2 + " " + h;
      } else if (xy) {
        text += r1 + ",10" + crlf + r2 + ",10";
      } else {
        text += fullheightline(x1, s, sp.nkept);
      }
      text += crlf;
    }
    text += compoundblockrecords(en);
    return text;
  }

  text += crlf;
  text += kIntegralMarker;
  text += crlf;
  text += "$$ NOTE! INTEGRALS ARE NOT CONSISTENT WITH JCAMP-DX PROTOCOL";
  text += crlf;
  text += "$$ (use the compound file option if this is desired.)";
  text += crlf;
  // The pen goes back from the spectrum's end to its start at height 0, and
  // with fixed integrals draws the full-height frame.
  std::vector<std::string> lines;
  if (xyy) {
    lines = {x2 + " 0", x1 + " 0"};
    if (sp.fixintegral) {
      for (const auto& l : {x1 + " " + h, x2 + " " + h, x1 + " " + h, x1 + " 0"})
        lines.push_back(l);
    }
  } else if (xy) {
    lines = {r2 + ",0", r1 + ",0"};
    if (sp.fixintegral) {
      for (const auto& l : {r1 + ",10", r2 + ",10", r1 + ",10", r1 + ",0"}) lines.push_back(l);
    }
  } else if (sp.fixintegral) {
    lines = {x2 + "@" + s, x1 + s + "%", x1 + s + "@"};
  } else {
    lines = {x2 + "@@", x1 + "@@"};
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += crlf;
    text += lines[i];
  }
  return text;
}

}  // namespace tarnbeck
