#include "conversion/csv.h"

#include "conversion/html.h"
#include "conversion/outputpath.h"
#include "core/inputfile.h"
#include "core/numtext.h"
#include "input/decode.h"
#include "input/reader.h"
#include "input/records.h"

namespace tarnbeck {

std::string printnumber(double v) {
  std::string t = numtext(v);
  // Print form: no "0" in front of the point.
  if (t.starts_with("0.")) {
    t.erase(0, 1);
  } else if (t.starts_with("-0.")) {
    t.erase(1, 1);
  }
  return v >= 0 ? " " + t + " " : t + " ";
}

namespace {

void writepoint(AtomicFile& out, const Spectrum& sp, const xypoint& p, int position) {
  std::string line;
  line.reserve(96);
  line += printnumber(p.x);
  line += ',';
  line += printnumber(p.y);
  line += ',';
  line += printnumber(p.x * sp.xfactor);
  line += ',';
  line += printnumber(p.y * sp.yfactor);
  line += ',';
  line += printnumber(position);
  line += crlf;
  out.write(line);
}

class BusyScope {
 public:
  explicit BusyScope(Services& svc) : svc_(svc) { svc_.setbusy(true); }
  ~BusyScope() { svc_.setbusy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  Services& svc_;
};

}  // namespace

bool savecsv(Engine& en, const std::string& sfile, const std::string& target) {
  const std::string csvfile = target.empty() ? withextension(sfile, ".csv") : target;
  // The exported file is read on a record of its own: the caller's record
  // (the input's block table, the current conversion) stays as it is.
  Engine reader(en.svc);
  reader.folders = en.folders;
  Spectrum& sp = reader.sp;
  if (!readspectrum(reader, sfile, 0, Pass::Header)) return false;
  // A compound file (the compound output) is exported from its first
  // spectrum block. The read of its start only made its block table, from
  // this very file; the block's header pass gives the factors and the
  // table's layout.
  std::int64_t start = 1;
  if (sp.nblocks > 0 && sp.blocks.size() > 1) {
    start = sp.blocks[1].pos;
    if (!readspectrum(reader, sfile, 1, Pass::Header)) return false;
  }

  InputFile in;
  if (!in.open(sfile)) {
    en.svc.message(in.error() + " opening " + sfile);
    return false;
  }
  if (start > 1) in.seek(start);

  AtomicFile out;
  std::string reason;
  if (!out.open(csvfile, reason, LinkTarget::Replace)) {
    en.svc.message(reason + " opening file " + csvfile);
    return false;
  }

  {
    BusyScope busy(en.svc);
    sp.rangelo = -1e99;
    sp.rangehi = 1e99;
    out.write(std::string("XYDATA(X),XYDATA(Y),real(X),real(Y)") + crlf);

    dropheldpoint(sp);
    CommentRegions regions;
    std::string label;
    bool intable = false;
    int lastcount = 0;  // points of the last data line, for a held last ordinate
    while (!in.eof()) {
      std::string line = readjdxline(sp, &in, label, true);
      label = regions.apply(label, in);
      if (!intable) {
        intable = label == "XYDATA" || label == "XYPOINTS" || label == "DATATABLE";
      } else {
        if (!label.empty()) break;
        if (!line.empty()) {
          lastcount = loaddataline(reader, line);
          for (int i = 1; i <= lastcount; ++i) writepoint(out, sp, sp.pts[i], i);
        }
      }
      reader.doevents();
    }
    // The table's last compressed ordinate has no next line to check: it is
    // the last point of its line.
    if (intable && loadheldpoint(reader) == 1) writepoint(out, sp, sp.pts[1], lastcount + 1);
    in.close();

    if (!out.commit(reason)) {
      en.svc.message(reason + " opening file " + csvfile);
      return false;
    }
  }
  shellopen(en, csvfile, 3);
  return true;
}

}  // namespace tarnbeck
