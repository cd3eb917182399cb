#include "conversion/convert.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "conversion/encodedtable.h"
#include "conversion/log.h"
#include "conversion/outputpath.h"
#include "conversion/verify.h"
#include "core/fileio.h"
#include "core/inputfile.h"
#include "core/numtext.h"
#include "input/decode.h"
#include "input/lineends.h"
#include "input/reader.h"
#include "input/records.h"
#include "input/signature.h"
#include "output/compound.h"
#include "output/header.h"
#include "output/integralframe.h"
#include "output/writers.h"
#include "processing/points.h"

namespace tarnbeck {

namespace {

// Records the run writes itself, or that describe the input's data table.
bool isdroppedlabel(const std::string& label) {
  static const std::set<std::string, std::less<>> dropped = {".SHIFTREFERENCE",
                                                             "BLOCKID",
                                                             "DATACLASS",
                                                             "ORIGIN",
                                                             "OWNER",
                                                             "YUNITS",
                                                             "XUNITS",
                                                             "NPOINTS",
                                                             "XFACTOR",
                                                             "YFACTOR",
                                                             "FIRSTX",
                                                             "LASTX",
                                                             "FIRSTY",
                                                             "LASTY",
                                                             "MAXX",
                                                             "MINX",
                                                             "MINY",
                                                             "MAXY",
                                                             "DELTAX",
                                                             "NTUPLES",
                                                             "VARNAME",
                                                             "VARDIM",
                                                             "VARFORM",
                                                             "SYMBOL",
                                                             "UNITS",
                                                             "FIRST",
                                                             "LAST",
                                                             "MIN",
                                                             "MAX",
                                                             "FACTOR",
                                                             "PAGE"};
  return dropped.count(label) > 0;
}

bool isdatatablelabel(const std::string& label) {
  return label == "DATATABLE" || label == "XYDATA" || label == "XYPOINTS";
}

// Widens the raw range outward by one part in 1e9 so that points lying on a
// limit are inside, and by at least a billionth of the range's width, so a
// limit at 0 still takes in a point a rounding error beyond it.
// A range the user gave reversed stays reversed and holds no point; only a
// reversal that the file's own factors cause (a negative XFACTOR turns the
// order of raw abscissas around) is undone, via filereversed.
void widenrange(Spectrum& sp, bool filereversed) {
  if (filereversed) std::swap(sp.rangelo, sp.rangehi);
  if (sp.rangelo > sp.rangehi) return;
  const double lo = sp.rangelo, hi = sp.rangehi;
  const double w = (hi - lo) * 1e-9;
  double whi = hi > 0 ? hi * 1.000000001 : hi / 1.000000001;
  double wlo = lo > 0 ? lo / 1.000000001 : lo * 1.000000001;
  sp.rangehi = std::max(whi, hi + w);
  sp.rangelo = std::min(wlo, lo - w);
}

// State of one copying pass.
struct CopyPass {
  // metinfull: the in-range points the full pass met in the table; logged:
  // the new header goes to the session log (a conversion that is copied to
  // its output, not a preview).
  // encodedtable: the spectrum's table as the full pass encoded it, or null.
  CopyPass(Engine& engine, InputFile& input, AtomicFile& output, std::int32_t metinfull,
           bool logged, EncodedTable* encodedtable)
      : en(engine),
        in(input),
        out(output),
        counted(metinfull),
        logheader(logged),
        encoded(encodedtable),
        writer(makewriter(engine.sp)) {
    // A conversion that verifies its output keeps what its writer is given.
    if (engine.sp.verify || engine.writertesthook) {
      auto recording = std::make_unique<RecordingWriter>(std::move(writer), engine);
      recorder = recording.get();
      writer = std::move(recording);
    }
  }
  Engine& en;
  InputFile& in;
  AtomicFile& out;
  std::int32_t counted;
  bool logheader;
  EncodedTable* encoded;
  bool copiedspectrum = false;  // the spectrum's table was copied from encoded
  // The writer of the output form, chosen once for the whole file.
  std::unique_ptr<FormWriter> writer;
  RecordingWriter* recorder = nullptr;  // the same writer, when it keeps what it is given
  bool intable = false;
  bool inbruker = false;
  // The table ended before all the points the full pass counted were copied:
  // the header written announces points that did not follow.
  bool cutshort = false;
  bool stopped = false;  // the rest of the file is not copied
  // The encoded table could not be read back: the output is incomplete.
  std::string copyfailure;
  CommentRegions regions;
  // What is written, gathered so that the file receives it in large pieces;
  // the points of the data lines are appended to it directly.
  std::string buf;
  static constexpr std::size_t kFlushSize = 1 << 18;
  // The points of the data line being copied, reused from line to line.
  LinePoints linepoints;

  Spectrum& sp() { return en.sp; }

  void flush() {
    out.write(buf);
    buf.clear();
  }

  // Writes one piece of output text: runs of line ends collapse into one,
  // and the piece ends with a line end.
  void writepiece(std::string text) {
    if (text.empty()) return;
    replaceall(text, "\r\n\r\n", "\r\n");
    buf += text;
    if (text.size() < 2 || text.compare(text.size() - 2, 2, crlf) != 0) buf += crlf;
    if (buf.size() >= kFlushSize) flush();
  }

  // The points of a data line, written as writepiece would write their text
  // (which holds no empty line), straight into the buffer; inside a dropped
  // Bruker block they are converted but not written.
  void writepoints(std::string_view line) {
    const int n = loaddataline(en, line, linepoints);
    if (inbruker) {
      std::string dropped;
      if (recorder) recorder->recording = false;
      appendpoints(en, linepoints, n, *writer, dropped);
      if (recorder) recorder->recording = true;
      return;
    }
    appendpoints(en, linepoints, n, *writer, buf);
    if (buf.size() >= kFlushSize) flush();
  }

  // Moves to the first data line in range, starts a new curve, and returns
  // the rewritten header records, logging the new header.
  std::string startdatatable() {
    if (sp().datastart > 0) in.seek(sp().datastart);
    en.display->startcurve(0);
    // The encoder starts fresh for every table, also one without points.
    writer->starttable();
    dropheldpoint(sp());
    std::string records = modifiedrecords(sp());
    sp().ipoint = 0;
    if (logheader) {
      writelog(en, "INIT");
      writelog(en, jcampheader(en, true));
      writelog(en, records);
    }
    return records;
  }

  // The held last ordinate of a compressed table, taken as a point at the
  // table's end when the reader counted it so.
  std::string convertheldpoint() {
    if (!sp().heldatend) {
      dropheldpoint(sp());
      return "";
    }
    int n = loadheldpoint(en);
    return n > 0 ? cvtpoints(en, n, *writer) : std::string();
  }

  // Leaves the rest of the file uncopied. The pass stops even when the file
  // has grown since it was opened and its end now lies further on: seeking
  // to the old end would read the new lines and come back here for ever.
  void skiptoend() {
    in.seek(in.length() + 1);
    stopped = true;
  }

  // The end of a data section: the encoder's finish, then either the switch
  // to the integral pass or the end record.
  std::string endtable() {
    Spectrum& s = sp();
    std::string text;
    writer->endtable(text);
    if (s.integrating) {
      if (s.integralpass == 0) {
        s.integralpass = 1;
        s.integraltotal = s.integral;
        s.integral = 0;
        s.ipoint = 0;
        in.seek(s.datastart);
        stopped = false;
        if (s.showplot) en.display->startcurve(255);
        const std::string frame = integralstart(en);
        if (recorder) recorder->frame = frame;
        text += frame;
      } else {
        skiptoend();
        s.integrating = kFalse;
      }
    }
    if (!s.integrating) {
      text += crlf;
      text += "##END=";
    }
    return text;
  }

  // The end of the table as its last line or the record after it meets it:
  // the points of a last line that is the file's (lastline), the held
  // ordinate, then endtable's text.
  std::string finishtable(bool lastline, std::string_view line) {
    Spectrum& s = sp();
    if (lastline) writepiece(cvtpoints(en, loaddataline(en, line), *writer));
    writepiece(convertheldpoint());
    // Read from an unchanged file, the copying pass meets every point
    // the full pass met, in each pass over the table.
    if (s.ipoint < counted) cutshort = true;
    return endtable();
  }

  // At the table's first line: where the full pass encoded the spectrum's
  // table, its lines go out as they are and the input moves on to where
  // the full pass found the table's end; the encoder goes on from the
  // state its last point left, and the table's points count as met (with
  // the integral, summed from the points the full pass kept). The display
  // draws no points on this way (the full pass is not asked to encode
  // where it does). False where the table is decoded.
  bool copyencoded() {
    Spectrum& s = sp();
    if (!encoded || s.integralpass != 0 || inbruker) return false;
    flush();
    if (!encoded->copyto(out, copyfailure)) stopped = true;
    if (!stopped && s.integrating && !keptpoints(nullptr)) stopped = true;
    const codecstate& from = encoded->state();
    s.codec.outline = from.outline;
    s.codec.outlinelen = from.outlinelen;
    s.codec.outcount = from.outcount;
    s.codec.outlasty = from.outlasty;
    s.codec.outtoken = from.outtoken;
    s.codec.outtokenlen = from.outtokenlen;
    s.codec.outdups = from.outdups;
    copiedspectrum = true;
    endcopy();
    return true;
  }

  // At the first line of the integral curve's pass, after a spectrum
  // copied: the curve is made from the points the full pass kept, as the
  // pass makes it from the decoded lines. False where it is decoded.
  bool copycurve() {
    Spectrum& s = sp();
    if (!copiedspectrum || s.integralpass != 1 || inbruker) return false;
    flush();
    if (!keptpoints(writer.get())) stopped = true;
    endcopy();
    return true;
  }

  // The kept points from the first: summed into the integral, and where
  // to is given, the curve's ordinates written through it. False, with
  // copyfailure, when they cannot be read back.
  bool keptpoints(FormWriter* to) {
    Spectrum& s = sp();
    constexpr std::size_t kPiece = 4096;
    std::vector<std::int32_t> ys(kPiece);
    std::vector<std::int64_t> values(to ? kPiece : 0), counts(to ? kPiece : 0);
    if (!encoded->rewind()) {
      copyfailure = lasterrortext();
      return false;
    }
    std::int64_t place = 0;
    while (const std::size_t n = encoded->next(ys.data(), kPiece)) {
      const std::span<const std::int32_t> piece(ys.data(), n);
      if (!to) {
        integralsum(s, piece);
        continue;
      }
      // The curve's ordinates stay over long stretches: they go to the
      // writer as runs, whose abscissas it asks for where a line opens.
      const std::size_t runs = integralruns(s, piece, values.data(), counts.data());
      to->writeruns(std::span<const std::int64_t>(values.data(), runs),
                    std::span<const std::int64_t>(counts.data(), runs), *encoded, place, buf);
      place += static_cast<std::int64_t>(n);
      if (buf.size() >= kFlushSize) flush();
    }
    if (encoded->error()) {
      copyfailure = lasterrortext();
      return false;
    }
    return true;
  }

  // After a table copied or made: its points count as met, and the input
  // goes on at the table's end. A table that runs to the file's end ends
  // here, as its last line would end it (whose points are written).
  void endcopy() {
    Spectrum& s = sp();
    s.ipoint = counted;
    ++en.tablescopied;
    in.seek(s.dataend);
    if (!stopped && in.eof()) writepiece(finishtable(false, {}));
  }

  void run() {
    Spectrum& s = sp();
    // A line views the input's buffer where it can, or store.
    std::string store, label;
    while (!stopped && !in.eof()) {
      const std::int64_t p = in.pos();
      std::string_view raw = in.readlineview(store);
      if (raw.find('=') != std::string_view::npos) {
        keepline(raw, store);
        dropblanksbeforeequals(store);
        raw = store;
      }
      // The label is taken after leading blanks and without the comment, as
      // the reader takes it, so indented records and "##$$" lines count alike.
      // line is the line without its comment, trimmed.
      std::string_view line = withoutcomment(raw);
      label = linelabel(line);
      // A comment record may make the regions look ahead in the input.
      if (label == "comment") {
        keepline(raw, store);
        line = withoutcomment(raw);
      }

      const bool atend = in.eof();
      const bool lastdataline = atend && intable && label.empty() && !line.empty();
      // The last line of a file always closes what is open.
      if (atend && label.rfind("END", 0) != 0) label = "END";
      if (!label.empty()) label = regions.apply(label, in);

      if (s.isbruker) {
        if (startsupper(raw, "$$ BRUKER SPECIFIC")) inbruker = true;
        if (inbruker && startsupper(raw, "$$ END OF BRUKER")) inbruker = false;
      }

      std::string text;
      if (intable) {
        bool ended = !label.empty();
        if (s.datastart == 0) {
          // No point of the data lies in the range: the table stays empty.
          ended = true;
          s.integrating = kFalse;
          skiptoend();
        } else if (p >= s.dataend) {
          ended = true;
          skiptoend();
        }
        if (p == s.datastart) {
          writer->starttable();
          dropheldpoint(s);
          if (!ended && (copyencoded() || copycurve())) {
            en.doevents();
            continue;
          }
        }
        if (ended) {
          // A file that ends inside its table without an end record: its
          // last line still holds points the reader counted.
          text = finishtable(lastdataline && p < s.dataend && p >= s.datastart && s.datastart > 0,
                             line);
        } else {
          writepoints(line);
          en.doevents();
          continue;
        }
      } else {
        if (label == "JCAMPDX") {
          text =
              jcampheader(en, true) + "##OWNER= " + s.owner + crlf + "##ORIGIN= " + s.origin + crlf;
        } else if (isdroppedlabel(label)) {
          text.clear();
        } else if (isdatatablelabel(label)) {
          text = startdatatable();
          intable = true;
        } else {
          text = line;
        }
        if (s.integralpass == 0 && s.integrating && s.savecompound && !text.empty()) {
          s.cmpdheader += text;
          s.cmpdheader += crlf;
        }
      }
      if (!inbruker) writepiece(std::move(text));
      en.doevents();
    }
    flush();
  }
};

// True where the full pass may encode the spectrum's table for the copying
// pass (and keep its points for the integral): DIFDUP of NMR ordinates,
// whose written ordinates may turn out to be the raw whole ones, written
// straight to the form's writer (no verification, which keeps what the
// writer is given) and drawn nowhere (a plot draws every point the copying
// pass converts).
bool mayencodeinfullpass(const Engine& en) {
  const Spectrum& sp = en.sp;
  return en.copyencodedtables && sp.isnmr && sp.form == OutputForm::DifDup && !sp.verify &&
         !en.writertesthook && !(sp.showplot && en.display->plotting());
}

// After the full pass: true where the copying pass writes the table the
// full pass encoded (counted points in range): the written ordinates are
// the raw whole ones, and the points are far from the counters' limits.
bool encodedaswritten(const Engine& en, std::int32_t counted) {
  const Spectrum& sp = en.sp;
  return mayencodeinfullpass(en) && wholeordinateskept(sp) && sp.datastart > 0 &&
         counted < (std::int32_t{1} << 30);
}

}  // namespace

bool convertfile(Engine& en, bool tf, double minx, double maxx) {
  Spectrum& sp = en.sp;
  en.display->clearplot();
  sp.tempfile.clear();
  if (const std::string why = notjcampreason(sp.infile); !why.empty()) {
    en.svc.message(notjcampmessage(sp.infile, why));
    return false;
  }
  // A file with other line ends is read from its repair. A check reads the
  // whole file, once for a file found clean and unchanged since.
  std::string source = readablepath(en, sp.infile);
  bool unrepaired = needsrepair(en, source);
  if (unrepaired) {
    fixlineends(en, sp.infile, "");
    source = readablepath(en, sp.infile);
    unrepaired = needsrepair(en, source);
  }
  if (unrepaired) {
    en.svc.message(sp.infile + " cannot be converted: its lines do not end with CR LF and " +
                   "could not be repaired.");
    return false;
  }
  // The passes read the file one after the other. Another program that
  // rewrites, cuts or grows it meanwhile would make the header announce
  // points the copy does not hold: its state now is compared with its state
  // after the copying pass.
  FileStamp before;
  const bool stamped = stampfile(sp.infile, before);
  if (!readspectrum(en, sp.infile, sp.iblock, Pass::Header)) return false;

  // The range in file x (ppm to Hz for NMR) and in raw x. Without an observe
  // frequency the NMR abscissas are taken as they stand.
  // A limit that overflows in the new units stands at the largest finite
  // value, so that no infinity is written or widens the other limit.
  const double freq = sp.isnmr && sp.obsfreq != 0 ? sp.obsfreq : 1;
  sp.fromx = finitevalue(minx * freq);
  sp.tox = finitevalue(maxx * freq);
  sp.rangehi = finitevalue(sp.tox / sp.xfactor);
  sp.rangelo = finitevalue(sp.fromx / sp.xfactor);
  widenrange(sp, freq / sp.xfactor < 0);

  sp.integralpass = 0;
  sp.cmpdheader.clear();
  std::unique_ptr<EncodedTable> encoded;
  if (mayencodeinfullpass(en))
    encoded = std::make_unique<EncodedTable>(en.folders.temp, sp, sp.integrating != 0);
  const std::int64_t messages = sp.decodermessages;
  readspectrum(en, sp.infile, sp.iblock, Pass::Full, encoded.get());
  // Said by the reader: nothing is written for a table its file cannot hold.
  if (sp.beyondinput) return false;
  const std::int32_t counted = sp.ipoint;
  // The decoder's messages about the table's lines come again from the
  // copying pass that decodes them.
  if (encoded &&
      !(encoded->usable() && sp.decodermessages == messages && encodedaswritten(en, counted)))
    encoded.reset();
  // A range without a point leaves nothing to integrate: the file is written
  // as a plain one with an empty table, not as a compound file whose link
  // block announces blocks that never follow.
  if (sp.datastart == 0) sp.integrating = kFalse;

  sp.tempfile = en.folders.temp + kSep + privatename("~", namepart(sp.infile));
  InputFile in;
  if (!in.open(source)) {
    en.svc.message(in.error() + " opening " + sp.infile);
    return false;
  }
  if (sp.iblock > 0 && sp.iblock < static_cast<int>(sp.blocks.size()))
    in.seek(sp.blocks[static_cast<std::size_t>(sp.iblock)].pos);
  AtomicFile out;
  std::string reason;
  if (!out.open(sp.tempfile, reason, LinkTarget::Replace)) {
    en.svc.message(reason + " opening temporary file" + sp.tempfile);
    return false;
  }
  const bool compound = sp.integrating && sp.savecompound;
  if (compound) {
    out.write(compoundlinkrecords(en, sp.fixintegral ? 3 : 2, "from " + sp.infile));
    out.write(crlf);
  }

  en.svc.setbusy(true);
  CopyPass pass(en, in, out, counted, tf, encoded.get());
  pass.run();
  encoded.reset();

  if (compound) {
    out.write(compoundendrecord());
    out.write(crlf);
  }
  in.close();
  FileStamp after;
  const bool changed =
      pass.cutshort || (stamped && (!stampfile(sp.infile, after) || !(after == before)));
  if (!pass.copyfailure.empty()) {
    out.discard();
    en.display->startcurve(0);
    en.svc.setbusy(false);
    en.svc.message(pass.copyfailure + " writing " + sp.tempfile);
    sp.tempfile.clear();
    return false;
  }
  const bool written = !changed && out.commit(reason);
  en.display->startcurve(0);
  en.svc.setbusy(false);
  // A conversion of a file that changed under it is no conversion of either
  // state: the temporary file goes, and a previous output stays as it was.
  if (changed) {
    out.discard();
    sp.tempfile.clear();
    en.svc.message(sp.infile + " changed while it was being converted: nothing was written.");
    return false;
  }
  // An incomplete file must not be copied or shown as a conversion.
  if (!written) {
    en.svc.message(reason + " writing " + sp.tempfile);
    sp.tempfile.clear();
    return false;
  }

  // Read back before it is put in place: an output that does not hold what
  // was meant never replaces anything.
  if (tf && sp.verify && pass.recorder) {
    const std::string why = verifyoutput(en, *pass.recorder);
    if (!why.empty()) {
      std::error_code ec;
      std::filesystem::remove(sp.tempfile, ec);
      sp.tempfile.clear();
      en.svc.message(sp.infile + ": the converted file does not read back as it was meant: " + why +
                     ". It was discarded: nothing was written.");
      return false;
    }
  }

  if (tf && !copyoutput(en)) return false;
  return true;
}

}  // namespace tarnbeck
