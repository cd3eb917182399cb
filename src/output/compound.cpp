#include "output/compound.h"

#include "core/numtext.h"
#include "output/header.h"

namespace tarnbeck {

std::string compoundrecords(Engine& en, int nblk, const std::string& stitle) {
  const Spectrum& sp = en.sp;
  std::string s;
  if (nblk > 1) {
    s = "##TITLE= " + stitle + crlf;
    s += jcampheader(en, false);
    s += "##DATA TYPE= LINK";
    s += crlf;
    s += "##BLOCKS= " + inttext(nblk) + crlf;
    s += "##OWNER= " + sp.owner + crlf;
    s += "##ORIGIN= " + sp.origin + crlf;
  } else if (nblk == 1) {
    // The empty line after the end record is dropped when the text is written.
    s = "##END= $$end of this block";
    s += crlf;
    s += crlf;
    s += sp.cmpdheader;
  } else if (nblk == 0) {
    s = "##END= $$end of compound file";
  }
  return s;
}

}  // namespace tarnbeck
