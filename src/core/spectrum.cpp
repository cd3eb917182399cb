#include "core/spectrum.h"

namespace tarnbeck {

void resetforread(Spectrum& sp) {
  sp.jcampdx.clear();
  sp.owner.clear();
  sp.origin.clear();
  sp.dataclass.clear();
  sp.datatype = "DATA";
  sp.dataform.clear();
  sp.npoints = 0;
  sp.firstx = 0;
  sp.lastx = 0;
  sp.deltax = 0;
  sp.xfactor = 1;
  sp.yfactor = 1;
  sp.yunits.clear();
  sp.xunits.clear();
  sp.description.clear();
  sp.isir = kFalse;
  sp.obsfreq = 0;
  sp.xmult = 1;
  sp.nucleus.clear();
  sp.isnmr = kFalse;
  sp.isxypairs = TableLayout::Unknown;
  sp.isntuples = kFalse;
  sp.ntuplerecs.clear();
  sp.datadeltax = 0;
  sp.shiftref = -999;
  sp.xoffsetraw = 0;
  sp.isbruker = kFalse;
  sp.brukeroffset = 0;
  sp.integral = 0;
  sp.integraltotal = 0;
  sp.tempfile.clear();
  sp.miny = 1e9;
  sp.maxy = -1e9;
  sp.isfractional = kFalse;
  sp.notes = "NO FILE";
  sp.datastart = 0;
  sp.dataend = 0;
  sp.firstkeptx = kUnset;
  sp.firstkepty = kUnset;
  sp.lastkeptx = kUnset;
  sp.ipoint = 0;
  sp.nkept = 0;
}

}  // namespace tarnbeck
