#include "output/compound.h"

#include "core/numtext.h"
#include "output/header.h"

namespace tarnbeck {

std::string compoundlinkrecords(Engine& en, int nblocks, const std::string& stitle) {
  const Spectrum& sp = en.sp;
  std::string s = "##TITLE= " + stitle + crlf;
  s += jcampheader(en, false);
  s += "##DATA TYPE= LINK";
  s += crlf;
  s += "##BLOCKS= " + inttext(nblocks) + crlf;
  s += "##OWNER= " + sp.owner + crlf;
  s += "##ORIGIN= " + sp.origin + crlf;
  return s;
}

std::string compoundblockrecords(const Engine& en) {
  // The empty line after the end record is dropped when the text is written.
  std::string s = "##END= $$end of this block";
  s += crlf;
  s += crlf;
  s += en.sp.cmpdheader;
  return s;
}

std::string compoundendrecord() {
  return "##END= $$end of compound file";
}

}  // namespace tarnbeck
