#include "input/reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/inputfile.h"
#include "core/numtext.h"
#include "core/text.h"
#include "input/blocks.h"
#include "input/decode.h"
#include "input/lineends.h"
#include "input/records.h"
#include "processing/points.h"

namespace tarnbeck {

namespace {

// Two spacings agree when their ratio is positive and its logarithm is
// within 0.0001 of 0.
bool agrees(double a, double b) {
  if (b == 0) return false;
  double r = a / b;
  return r > 0 && std::isfinite(r) && std::fabs(std::log(r)) <= 0.0001;
}

// The header's spacing records checked against each other. The same
// arithmetic decides the spacing the scan advances by (when the table
// begins, notes not wanted) and the one written (after the last line).
struct Spacing {
  double lastx;
  double deltax;
  std::string notes;
};

Spacing checkspacing(double deltax, double firstx, double lastx, std::int32_t npoints) {
  Spacing s{lastx, deltax, ""};
  // Without two points there is no spacing to check or to recompute; the
  // header's DELTAX stays.
  if (npoints < 2) return s;
  if (deltax != 0) {
    if (deltax == (lastx - firstx) / npoints) {
      s.notes += "$$ DELTAX check fails (is NPOINTS one too large?)";
      s.notes += crlf;
      s.notes += "$$ assuming lastx is incorrect and changing it from " + numtext(lastx) + " to " +
                 numtext(lastx - deltax) + crlf;
      s.lastx = lastx - deltax;
    } else {
      // First and last abscissa equal: no spacing can be derived from them,
      // so the header's DELTAX is kept and the note says so.
      const double fromheader = lastx != firstx ? (lastx - firstx) / (npoints - 1) : deltax;
      if (lastx == firstx || !agrees(deltax, fromheader)) {
        s.notes += "$$ DELTAX check fails with indicated= " + numtext(deltax) +
                   "; setting deltax to " + numtext(fromheader) + crlf;
      }
    }
  }
  if (s.lastx != firstx) s.deltax = (s.lastx - firstx) / (npoints - 1);
  return s;
}

// The value of field n of an NTUPLES attribute as a number; false when the
// column has no such field.
bool ntuplesnumber(const Spectrum& sp, std::string_view key, int n, double& value) {
  std::string field = ntuplesfield(sp, key, n);
  if (field.empty()) return false;
  value = textvalue(field);
  return true;
}

// The values of an NTUPLES page: the X column and the chosen variable.
void readpage(Spectrum& sp) {
  const int col = sp.ntuplecol + 1;
  double v = 0;
  sp.npoints = roundeven32(textvalue(ntuplesfield(sp, "VARDIM", 0)));
  sp.firstx = textvalue(ntuplesfield(sp, "FIRST", 0)) - sp.brukeroffset;
  sp.lastx = textvalue(ntuplesfield(sp, "LAST", 0)) - sp.brukeroffset;
  // A column without a factor keeps the factor it has rather than becoming
  // 0, which would make every abscissa or ordinate meaningless.
  if (ntuplesnumber(sp, "FACTOR", 0, v)) sp.xfactor = v;
  if (sp.xfactor != 0) sp.xoffsetraw = roundeven32(sp.brukeroffset / sp.xfactor);
  if (ntuplesnumber(sp, "FACTOR", col, v)) sp.yfactor = v;
  sp.xunits = ntuplesfield(sp, "UNITS", 0);
  sp.yunits = ntuplesfield(sp, "UNITS", col);
}

// Working values of one read.
struct ReadState {
  bool intable = false;
  bool hasoffset = false;        // a Bruker $OFFSET applies
  double offsetppm = 0;          // its value: the shift of the first point, ppm
  double refpoint = 0;           // the data point .SHIFT REFERENCE names; 0 none
  double headerdeltax = 0;       // DELTAX as the header gave it
  int firstcount = 0;            // ordinates on the first measured data line
  double firstabscissa = 0;      // its abscissa
  bool firstcheck = false;       // its last ordinate turned out a y-check value
  bool firstpending = false;     // the first measured line was just scanned
  std::int64_t lastdatapos = 0;  // position of the last data line scanned
  std::int64_t ordinates = 0;    // ordinates of the table's lines so far
  // Lines whose y-check value differs from the next line's first ordinate:
  // how many, and the positions of the first one and of that next line.
  std::int64_t damagedlines = 0;
  std::int64_t damagedpos = 0;
  std::int64_t damagednextpos = 0;
};

// An observe frequency so close to 0 that the file's abscissas in Hz would be
// infinite in ppm is of no use: it is taken as unknown (0), as if the file
// gave none, so that no range, comment or offset is computed from it. ppm
// abscissas are not divided by it and keep it.
void dropunusablefrequency(Spectrum& sp) {
  if (!sp.isnmr || sp.obsfreq == 0 || sp.xunits == "PPM") return;
  if (std::isfinite(1 / sp.obsfreq) && std::isfinite(sp.firstx / sp.obsfreq) &&
      std::isfinite(sp.lastx / sp.obsfreq))
    return;
  sp.notes += "$$ .OBSERVE FREQUENCY= " + numtext(sp.obsfreq) +
              " gives no finite ppm values: it was taken as unknown" + crlf;
  sp.obsfreq = 0;
}

// The ordinates a table may hold: far more than it declares, so that a
// wrong NPOINTS loses nothing, yet bounded, so that repeat counts in a few
// bytes of damaged text cannot ask for billions of points.
std::int64_t tablebound(const Spectrum& sp) {
  return std::int64_t{4} * std::max<std::int64_t>(sp.npoints, 0) + (std::int64_t{1} << 24);
}

// The start of a line, to name it in a message.
std::string excerpt(std::string_view line) {
  constexpr std::size_t kShown = 40;
  std::string_view text = trimview(line);
  return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "...";
}

// Moves the abscissas by offset Hz: the header's first and last abscissa,
// and every raw abscissa read from the data lines (by the offset in raw
// units, rounded). False, with nothing moved, when the result would not be
// finite.
bool moveabscissas(Spectrum& sp, double offset) {
  if (!std::isfinite(offset) || !std::isfinite(sp.firstx - offset) ||
      !std::isfinite(sp.lastx - offset))
    return false;
  sp.brukeroffset = offset;
  sp.firstx -= sp.brukeroffset;
  sp.lastx -= sp.brukeroffset;
  if (sp.xfactor != 0) sp.xoffsetraw = roundeven32(sp.brukeroffset / sp.xfactor);
  return true;
}

// .SHIFT REFERENCE gives the shift (ppm) of one data point. Some writers
// (Bruker among them) put FIRSTX and LASTX where the spectrum was acquired
// and record in the reference where it was referenced: the header's
// abscissa of that point then lies far from the shift times the observe
// frequency, and the axis moves by the difference. Within half a point
// spacing the file agrees with its reference and is left as it is.
void applyshiftreference(Spectrum& sp, const ReadState& rs) {
  const double point = rs.refpoint;
  if (!sp.isnmr || upper(trim(sp.xunits)) != "HZ" || sp.obsfreq == 0 || sp.npoints < 2) return;
  if (!(point >= 1 && point <= sp.npoints) || point != std::floor(point)) return;
  const double spacing = (sp.lastx - sp.firstx) / (sp.npoints - 1);
  const double at = sp.firstx + (point - 1) * spacing;
  const double difference = at - sp.shiftref * sp.obsfreq;
  if (!(std::fabs(difference) > std::fabs(spacing) / 2)) return;
  if (!moveabscissas(sp, difference)) return;
  sp.notes += "$$ Correcting x-axis to the shift reference of " + numtext(sp.shiftref) +
              " ppm at point " + inttext(static_cast<std::int64_t>(point)) + " by " +
              numtext(difference) + " Hz" + crlf;
}

// Settles what the table's start decides: the Bruker offset or the shift
// reference, now that FIRSTX, the page's first X and the observe frequency
// are known, and the spacing the scan advances by, the one the checks after
// the last line will settle on, so that the points counted agree with the
// points written.
void starttable(Spectrum& sp, ReadState& rs) {
  rs.intable = true;
  dropunusablefrequency(sp);
  // $OFFSET is where the first point lies, in ppm: the abscissas move so
  // that the first point lands there. An offset beyond the double range
  // cannot be applied and is not.
  if (rs.hasoffset && sp.xunits == "HZ" && sp.obsfreq != 0 &&
      moveabscissas(sp, sp.firstx - rs.offsetppm * sp.obsfreq)) {
    sp.notes +=
        "$$ Correcting x-axis for Bruker offset of " + numtext(sp.brukeroffset) + " Hz" + crlf;
  } else {
    applyshiftreference(sp, rs);
  }
  rs.headerdeltax = sp.deltax;
  sp.deltax = checkspacing(sp.deltax, sp.firstx, sp.lastx, sp.npoints).deltax;
}

// A header record outside the data table. Returns true for a LINK data type.
bool headerrecord(Spectrum& sp, ReadState& rs, const std::string& label, std::string_view line) {
  if (label.empty()) return false;
  const std::string value = recordvalue(line);
  const auto number = [&value] { return textvalue(value); };
  if (label == "JCAMPDX") {
    sp.jcampdx = value;
  } else if (label == "OWNER") {
    sp.owner = value;
  } else if (label == "ORIGIN") {
    sp.origin = value;
  } else if (label == ".OBSERVEFREQUENCY") {
    sp.obsfreq = number();
  } else if (label == ".OBSERVENUCLEUS") {
    sp.nucleus = value;
  } else if (label == ".SHIFTREFERENCE") {
    // Reference type, compound, data point number, shift value.
    std::string rest(line);
    std::string point;
    for (int i = 0; i < 3; ++i) point = splitatkey(rest, ",");
    sp.shiftref = textvalue(rest);
    const bool fourfields = std::count(line.begin(), line.end(), ',') >= 3;
    rs.refpoint = fourfields ? textvalue(point) : 0;
  } else if (label == "$OFFSET") {
    if (sp.isbruker && sp.shiftref == -999) {
      rs.hasoffset = true;
      rs.offsetppm = number();
    }
  } else if (label == "YUNITS") {
    sp.yunits = value;
  } else if (label == "XUNITS") {
    sp.xunits = value;
  } else if (label == "XFACTOR") {
    sp.xfactor = number();
    if (sp.xfactor != 0) sp.xoffsetraw = roundeven32(sp.brukeroffset / sp.xfactor);
  } else if (label == "YFACTOR") {
    sp.yfactor = number();
  } else if (label == "DELTAX") {
    sp.deltax = number();
  } else if (label == "NPOINTS") {
    sp.npoints = roundeven32(number());
  } else if (label == "FIRSTX") {
    sp.firstx = number() - sp.brukeroffset;
  } else if (label == "LASTX") {
    sp.lastx = number() - sp.brukeroffset;
  } else if (label == "NTUPLES") {
    sp.isntuples = kTrue;
  } else if (label == "VARNAME" || label == "VARDIM" || label == "VARFORM" || label == "SYMBOL" ||
             label == "UNITS" || label == "FIRST" || label == "LAST" || label == "MIN" ||
             label == "MAX" || label == "FACTOR") {
    if (sp.isntuples) sp.ntuplerecs.append(label, value);
  } else if (label == "PAGE") {
    if (sp.isntuples) readpage(sp);
  } else if (label == "DATACLASS") {
    sp.dataclass = value;
  } else if (label == "DATATYPE") {
    sp.datatype = value;
    if (value == "LINK") return true;
    sp.isnmr = asflag(line.find("NMR") != std::string_view::npos);
    sp.isir = asflag(line.find("INFRARED") != std::string_view::npos);
    sp.description += " " + sp.datatype;
  } else if (label == "DATATABLE") {
    const std::string vars = sp.ntuplesym + ".." + sp.ntuplesym;
    if (line.find(vars) != std::string_view::npos) {
      if (line.find("XYDATA") != std::string_view::npos) sp.dataform = "(X++(Y..Y))";
      starttable(sp, rs);
    }
  } else if (label == "XYDATA" || label == "XYPOINTS") {
    sp.dataform = value;
    starttable(sp, rs);
  }
  return false;
}

// The step between the first two data lines, as the data show it (file x).
void measurespacing(Engine& en, ReadState& rs, std::string_view line) {
  Spectrum& sp = en.sp;
  if (rs.firstcount == 0) {
    std::string_view copy = line;
    rs.firstabscissa = readabscissa(sp, copy);
    rs.firstcount = countordinates(en, line);
    rs.firstpending = rs.firstcount != 0;
  } else if (sp.datadeltax == 0) {
    std::string_view copy = line;
    const double x = readabscissa(sp, copy);
    // A y-check value repeats the next line's first ordinate: it is no point.
    const int points = rs.firstcount - (rs.firstcheck ? 1 : 0);
    if (points != 0) sp.datadeltax = (x - rs.firstabscissa) / points * sp.xfactor;
  }
}

// The table has ended (a record or the end of the file) in the full pass:
// an ordinate still held back has no next line to repeat, so it is a point.
void endtable(Engine& en, ReadState& rs, KeptPoints* kept) {
  Spectrum& sp = en.sp;
  if (!sp.hasheld) return;
  sp.heldatend = kTrue;
  const std::int32_t before = sp.ipoint;
  scanheldpoint(en, kept);
  if (sp.ipoint > before && sp.datastart == 0) sp.datastart = rs.lastdatapos;
}

// The line scanned before ended in DIF form: its last value, check, is no
// point but a check, the first ordinate of the line at p again. One damaged
// character changes every ordinate after it on its line, and the check
// shows it.
void comparecheckvalue(ReadState& rs, double check, const LeadingOrdinate& first, std::int64_t p) {
  if (!first.found || ycheckagrees(check, first.y)) return;
  if (rs.damagedlines++ == 0) {
    rs.damagedpos = rs.lastdatapos;
    rs.damagednextpos = p;
  }
}

// The 1-based number of the line that starts at position pos of the file,
// and of the one at pos2 (pos <= pos2), read from the file's start.
std::pair<std::int64_t, std::int64_t> linenumbers(InputFile& f, std::int64_t pos,
                                                  std::int64_t pos2) {
  f.seek(1);
  std::int64_t n = 1, first = 0;
  std::string line;
  while (true) {
    if (first == 0 && f.pos() >= pos) first = n;
    if (f.pos() >= pos2 || f.eof()) break;
    f.readline(line);
    ++n;
  }
  return {first, n};
}

// The 1-based line of the file that starts at position pos, counted without
// moving the file's read position.
std::int64_t lineat(InputFile& f, std::int64_t pos) {
  const std::int64_t at = f.pos();
  const std::int64_t line = linenumbers(f, pos, pos).first;
  f.seek(at);
  return line;
}

void finish(Engine& en, bool full) {
  en.svc.setbusy(false);
  if (full) en.display->readingended();
}

}  // namespace

bool readspectrum(Engine& en, const std::string& sfile, int iblock, Pass pass, KeptPoints* kept) {
  const bool full = pass == Pass::Full;
  Spectrum& sp = en.sp;
  resetforread(sp);
  dropheldpoint(sp);
  sp.heldatend = kFalse;
  resetdecoder(sp.codec);

  InputFile file;
  if (!openinput(en, file, sfile)) {
    en.svc.message(file.error() + " opening " + sfile);
    return false;
  }
  if (iblock > 0) {
    if (static_cast<std::size_t>(iblock) < sp.blocks.size()) file.seek(sp.blocks[iblock].pos);
  } else {
    sp.nblocks = 0;
  }
  sp.notes.clear();
  en.svc.setbusy(true);
  if (full) en.display->readingstarted();

  ReadState rs;
  CommentRegions comments;
  // A line views the file's buffer where it can, or store.
  std::string store, label;
  bool ended = false;  // the table ended at a record or a line without points
  while (!file.eof()) {
    const std::int64_t p = file.pos();
    std::string_view line = readjdxline(sp, file, store, label, true);
    // A comment record may make the regions look ahead in the file.
    if (label == "comment") keepline(line, store);
    if (!label.empty()) label = comments.apply(label, file);

    if (rs.intable) {
      if (!label.empty()) {
        // A record ends the table.
        if (full) {
          endtable(en, rs, kept);
          sp.dataend = p;
        }
        ended = true;
        break;
      }
      // A line of no data may be a Bruker block's mark, which makes the
      // copying pass leave out what follows.
      if (line.empty() && sp.isbruker && kept) kept->unsure();
      if (!line.empty()) {
        // The layout is decided on the first line that holds something: an
        // empty or comment-only line after the table's record says nothing.
        if (sp.isxypairs == TableLayout::Unknown) {
          detectdataform(sp, line);
          if (sp.ycheck && sp.isnmr && sp.xoffsetraw == 0) checkfirstx(en, line);
        }
        if (!full) {
          ended = true;
          break;
        }
        if (sp.isxypairs == TableLayout::Ordinates) measurespacing(en, rs, line);

        const bool checked = sp.hasheld != 0;
        const double check = sp.held.y;
        // A line contributes when it holds a point inside the range, kept
        // or thinned away: with thinning, lines of one point (X,Y pairs)
        // keep none now and then and must not end the data early.
        const std::int32_t before = sp.ipoint;
        LeadingOrdinate first;
        scandataline(en, line, first, kept);
        if (checked) comparecheckvalue(rs, check, first, p);
        if (rs.firstpending) {
          rs.firstcheck = sp.hasheld != 0;
          rs.firstpending = false;
        }
        if (sp.ipoint > before) {
          if (sp.datastart == 0) sp.datastart = p;
        } else if (sp.datastart != 0) {
          sp.dataend = p;
          ended = true;
          break;
        }
        rs.lastdatapos = p;

        // Damage that asks for more points than a table can hold ends the
        // table after this line; every pass stops at the same place.
        rs.ordinates += sp.lineordinates;
        if (rs.ordinates > kOrdinatesPerByte * file.length()) {
          en.svc.linemessage(
              sfile + ": the data line at byte " + inttext(p) + " (\"" + excerpt(line) +
                  "\") takes the table past " + inttext(kOrdinatesPerByte) +
                  " ordinates for each of the file's " + inttext(file.length()) +
                  " bytes, far more than any spectrum holds; the file is damaged and is " +
                  "not converted",
              lineat(file, p));
          sp.beyondinput = true;
          sp.dataend = file.pos();
          ended = true;
          break;
        }
        const bool overlong = sp.overlongline != 0;
        if (overlong || rs.ordinates > tablebound(sp)) {
          en.svc.linemessage(
              sfile + ": the data line at byte " + inttext(p) + " (\"" + excerpt(line) + "\") " +
                  (overlong ? "holds more than " + inttext(kMaxLineOrdinates) + " ordinates"
                            : "takes the table past " + inttext(tablebound(sp)) +
                                  " ordinates, far more than the " + inttext(sp.npoints) +
                                  " it declares") +
                  "; the file is damaged and its table is read only up to there",
              lineat(file, p));
          endtable(en, rs, kept);
          sp.dataend = file.pos();
          ended = true;
          break;
        }
      }
    } else if (headerrecord(sp, rs, label, line)) {
      // A compound file: its blocks are listed and the read ends here.
      sp.nblocks = scanblocks(en, file);
      file.close();
      finish(en, full);
      return true;
    }
    en.doevents();
  }
  if (rs.intable && !ended && full) endtable(en, rs, kept);

  // After the last line.
  if (sp.dataend == 0) sp.dataend = file.pos();
  if (full && file.cutlines() > 0) {
    const std::int64_t cut = file.cutlines(), first = file.firstcut();
    en.svc.linemessage(sfile + ": " + inttext(cut) + (cut == 1 ? " line" : " lines") +
                           " longer than " +
                           inttext(static_cast<std::int64_t>(InputFile::kMaxLine >> 20)) +
                           " MiB (the first at byte " + inttext(first) +
                           ") cut there; the file is probably damaged",
                       lineat(file, first));
  }
  if (rs.damagedlines > 0) {
    // Converted as read: the message names where to look.
    const auto [at, next] = linenumbers(file, rs.damagedpos, rs.damagednextpos);
    en.svc.linemessage(sfile + ": the check value at the end of line " + inttext(at) +
                           " does not match the start of line " + inttext(next) + " (" +
                           inttext(rs.damagedlines) + (rs.damagedlines == 1 ? " line" : " lines") +
                           " in all): the data there are probably damaged.",
                       at);
  }
  file.close();
  sp.description += " " + sp.yunits;
  sp.istransdata = asflag(sp.yunits.find("ABS") == std::string::npos);
  if (!full) {
    // The wished IR form against what the file holds.
    sp.toabs = asflag(sp.isir && sp.transwish == IrForm::Absorbance && sp.istransdata);
    sp.totrans = asflag(sp.isir && sp.transwish == IrForm::Transmittance && !sp.istransdata);
  }

  if (rs.intable) sp.deltax = rs.headerdeltax;  // the checks report the header's value
  Spacing s = checkspacing(sp.deltax, sp.firstx, sp.lastx, sp.npoints);
  sp.notes += s.notes;
  sp.lastx = s.lastx;
  sp.deltax = s.deltax;
  if (sp.datadeltax != 0 && !agrees(sp.deltax, sp.datadeltax)) {
    sp.notes +=
        "$$ DELTAX does not agree to within 99.99% with one calculated from the actual data "
        "points: ";
    sp.notes += crlf;
    sp.notes += "$$ DELTAX=" + numtext(sp.deltax) + " is in fact: " + numtext(sp.datadeltax) + crlf;
    sp.notes += "$$ IF this is due to an NPOINTS problem, then NPOINTS should be approximately " +
                inttext(roundeven32((sp.lastx - sp.firstx) / sp.datadeltax + 1)) + " not " +
                inttext(sp.npoints) + crlf;
  }

  setoutputscale(sp);
  dropunusablefrequency(sp);
  if (sp.isnmr && sp.xunits == "PPM") {
    // ppm abscissas stay as they are; xmult turns them into Hz when they are
    // written, and an observe frequency of 1 makes a range in ppm apply to
    // them unchanged.
    sp.notes += std::string("$$ xunits are PPM. This will be fixed.") + crlf;
    sp.xmult = sp.obsfreq;
    sp.obsfreq = 1;
    sp.xunits = "HZ";
  }
  sp.integrating = asflag(sp.isnmr && sp.dointegral);
  finish(en, full);
  return true;
}

}  // namespace tarnbeck
