/*
 * Keeps a growing text of attribute records that can be searched again cheaply, and puts a
 * Spectrum back to its state before a read. Lookups remember offsets into the text, so they hold
 * only while text is added at its end, and clear drops both together.
 */
#include "core/spectrum.h"

namespace tarnbeck {

void NtupleRecords::append(std::string_view label, std::string_view value) {
  text_ += "##";
  text_ += label;
  text_ += '=';
  text_ += value;
  text_ += crlf;
}

void NtupleRecords::clear() {
  text_.clear();
  lookups_.clear();
}

std::size_t NtupleRecords::position(std::string_view key) const {
  std::string marker = "##";
  marker += key;
  marker += '=';
  auto it = lookups_.begin();
  while (it != lookups_.end() && it->marker != marker) ++it;
  if (it == lookups_.end()) {
    lookups_.push_back({marker, std::string::npos, 0});
    it = lookups_.end() - 1;
  }
  // A position once found stays right as text is added, and a failed search is repeated only after
  // the text has grown.
  if (it->found != std::string::npos || it->searched == text_.size()) return it->found;
  // Text is only ever appended: the part searched already holds no marker,
  // but one may begin just before its end.
  const std::size_t from = it->searched >= marker.size() ? it->searched - marker.size() + 1 : 0;
  it->found = text_.find(marker, from);
  it->searched = text_.size();
  return it->found;
}

// Fields not named here, such as infile, ikeep and blocks, keep their values.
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
  sp.beyondinput = false;
  sp.firstkeptx = kUnset;
  sp.firstkepty = kUnset;
  sp.lastkeptx = kUnset;
  sp.ipoint = 0;
  sp.nkept = 0;
}

}  // namespace tarnbeck
