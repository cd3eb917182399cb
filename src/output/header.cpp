#include "output/header.h"

#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <string>
#include <utility>

#include "core/numtext.h"
#include "processing/points.h"

namespace tarnbeck {

namespace {

bool xyform(const Spectrum& sp) {
  return sp.form == OutputForm::XY;
}

// " $$ (12.50 ppm)" for an NMR range limit in Hz; nothing when the observe
// frequency is unknown, since the ppm value cannot be formed then, nor when
// it is too large to have hundredths (a range limit far beyond any spectrum).
std::string ppmcomment(const Spectrum& sp, double hz) {
  if (!sp.isnmr || sp.obsfreq == 0) return {};
  const double ppm = hz / sp.obsfreq;
  if (!(std::fabs(ppm) < 1e15)) return {};
  return " $$ (" + fixed2(ppm) + " ppm)";
}

}  // namespace

std::string executablestamp() {
  struct stat st {};
  if (stat("/proc/self/exe", &st) != 0) return {};
  std::tm tm{};
  if (!localtime_r(&st.st_mtime, &tm)) return {};
  char buf[32];
  if (std::strftime(buf, sizeof buf, " %Y-%m-%d %H:%M:%S", &tm) == 0) return {};
  return buf;
}

std::string jcampheader(Engine& en, bool bfull) {
  const Spectrum& sp = en.sp;
  std::string s =
      "##JCAMPDX= " + sp.jcampdx + " $$ TARNBECK version " + kVersionText + en.buildstamp + crlf;
  if (!bfull) return s;
  s += "$$ " + sp.outfile + crlf;
  s += "$$ created by TARNBECK " + en.svc.now() + crlf;
  s += "$$ original file " + sp.infile + " was " + sp.description + crlf;
  s += "$$ all y-values are relative";
  s += crlf;
  if (sp.isir) {
    s += "$$ absorbances and transmittances have been scaled for educational purposes";
    s += crlf;
  }
  if (sp.isnmr) {
    if (keepstep(sp) != 1)
      s += "$$ only 1 in " + inttext(keepstep(sp)) + " points were used" + crlf;
    if (sp.dointegral) {
      s += "$$ integrals are approximations only (values less than " + numtext(sp.integralcutoff) +
           " were ignored)" + crlf;
      if (!sp.savecompound) {
        s += "$$ the presence of integrals violates JCAMP-DX protocol. ";
        s += crlf;
        s += "$$ this is not a compound file and therefore may not be properly read by some "
             "software. ";
        s += crlf;
      }
    }
  }
  return s;
}

std::string modifiedrecords(const Spectrum& sp) {
  const bool xy = xyform(sp);
  std::string s = "$$ the following records were modified by TARNBECK:";
  s += crlf;
  s += sp.notes;
  if (!sp.dataclass.empty()) {
    s += xy ? "##DATA CLASS= XYPOINTS" : "##DATA CLASS= XYDATA";
    s += crlf;
  }
  s += "##XUNITS= " + sp.xunits + crlf;
  if (sp.isir && sp.totrans == kTrue) {
    s += "##YUNITS= TRANSMITTANCE $$ by TARNBECK";
  } else if (sp.isir && sp.toabs) {
    s += "##YUNITS= ABSORBANCE $$ by TARNBECK";
  } else {
    s += "##YUNITS= " + sp.yunits;
  }
  s += crlf;
  s += "##NPOINTS= " + inttext(sp.nkept) + crlf;
  s += "##FIRSTX=" + numtext(sp.firstkeptx * sp.xmult * sp.xfactor) + crlf;
  s += "##LASTX=" + numtext(sp.lastkeptx * sp.xmult * sp.xfactor) + crlf;
  s += "##DELTAX= " + numtext(sp.deltax * sp.xmult * keepstep(sp)) + crlf;
  // The range limits in ascending order: a range given from high to low (it
  // holds no point) or turned round by a negative factor still has its
  // smaller limit as MINX.
  double minhz = sp.fromx, maxhz = sp.tox;
  double minx = finitevalue(minhz * sp.xmult), maxx = finitevalue(maxhz * sp.xmult);
  if (minx > maxx) {
    std::swap(minx, maxx);
    std::swap(minhz, maxhz);
  }
  s += "##MINX= " + numtext(minx) + ppmcomment(sp, minhz) + crlf;
  s += "##MAXX= " + numtext(maxx) + ppmcomment(sp, maxhz) + crlf;
  s += "##MINY= " + numtext(sp.outminy) + crlf;
  s += "##MAXY= " + numtext(sp.outmaxy) + crlf;
  if (xy) {
    s += "##XFACTOR= 1";
    s += crlf;
    s += "##YFACTOR= 1";
    s += crlf;
  } else {
    s += "##XFACTOR= " + numtext(sp.xmult * sp.xfactor) + crlf;
    s += "##YFACTOR= " + numtext(sp.youtfactor) + crlf;
  }
  // The first written ordinate in real units, by the conversion the data
  // lines use; ymult is undone by youtfactor and applied here alone. A table
  // without a point has no first ordinate to name.
  if (sp.nkept > 0) {
    const bool converted = sp.isnmr || (sp.isir && (sp.totrans == kTrue || sp.toabs));
    const double v = converted ? outputordinate(sp, sp.firstkepty) : sp.firstkepty;
    s += "##FIRSTY= " + numtext(v * sp.youtfactor * sp.ymult) + crlf;
  }
  s += xy ? "##XYPOINTS= (XY..XY)" : "##XYDATA= (X++(Y..Y))";
  return s;
}

}  // namespace tarnbeck
