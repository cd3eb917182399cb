/*
 * Reads a JCAMP-DX file once from top to bottom and gathers findings about its text, its records,
 * its blocks and its tables. line() sorts the lines: while a table is open, a line without a label
 * goes to the TableCheck, and a labelled one closes the table and goes to record(). Open blocks
 * form a stack whose top receives the records, and a table takes its header values from the
 * records seen before it. The closing steps at the end of the file matter, because tables and
 * blocks are judged as a whole only when they close.
 */
#include "check/validator.h"

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "check/findings.h"
#include "check/lines.h"
#include "check/tablecheck.h"
#include "core/numtext.h"
#include "core/text.h"
#include "input/records.h"
#include "input/signature.h"

namespace tarnbeck {

namespace {

// Compared with the number of bytes, so a character stored in several bytes counts more than once.
constexpr std::size_t kLineLength = 80;

struct Record {
  std::int64_t line = 0;
  std::string name;   // as written between "##" and "="
  std::string value;  // trimmed, without its "$$" comment
};

using Records = std::map<std::string, Record, std::less<>>;

// What is known of one open block. It is filled as the records arrive, so a check made at a table
// sees only the records above it; what concerns the block as a whole waits for closeblock().
struct Block {
  std::int64_t title = 0;  // the line of its ##TITLE=
  bool link = false;       // ##DATA TYPE= LINK: a compound file's own block
  bool nmr = false;
  bool bruker = false;        // a "$$ BRUKER SPECIFIC" line came in it
  bool hasshiftref = false;   // a ##.SHIFT REFERENCE= came before any $OFFSET
  bool brukeroffset = false;  // a $OFFSET the reader applies (Bruker block, no reference before)
  bool inpage = false;        // inside an NTUPLES page
  bool nmrchecked = false;    // the NMR records were checked at the first spectrum table
  Records records;            // the first record of each label
  Records page;               // the records of the current NTUPLES page
  int inner = 0;              // a compound file's blocks
  std::map<std::string, std::int64_t, std::less<>> ids;  // their BLOCK_IDs, with lines
};

// A number as the records hold it: digits with a point, a sign, an exponent.
struct Number {
  bool found = false;
  double value = 0;
  std::string text;  // the number's own characters
  std::string rest;  // what follows it, trimmed
};

bool isdigitch(char c) {
  return c >= '0' && c <= '9';
}

// Splits a value into its leading number and the remainder: "400.13 MHz" gives the text "400.13"
// and the rest "MHz". It reports nothing itself; callers decide whether a remainder matters.
Number readnumber(std::string_view s) {
  Number r;
  s = trimview(s);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && isdigitch(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isdigitch(s[i])) ++i, ++digits;
  }
  // Digits on either side of the point are enough, so ".5" and "5." are numbers, while a lone sign
  // or point is not.
  if (digits == 0) return r;
  if (i < s.size() && std::string_view("EeDd").find(s[i]) != std::string_view::npos) {
    // The exponent is looked at with a second index and accepted only if a digit follows. In "12E"
    // the number stays 12 and the E goes to the rest.
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && isdigitch(s[j])) {
      while (j < s.size() && isdigitch(s[j])) ++j;
      i = j;
    }
  }
  r.found = true;
  r.text = std::string(s.substr(0, i));
  r.value = textvalue(r.text);
  r.rest = trim(s.substr(i));
  return r;
}

// Records whose value is one number.
bool isnumberlabel(std::string_view label) {
  // Written in the form linelabel() gives, which is compared exactly: ".OBSERVE FREQUENCY" is
  // .OBSERVEFREQUENCY here.
  static const char* const kLabels[] = {
      "NPOINTS", "FIRSTX", "LASTX", "DELTAX", "XFACTOR", "YFACTOR",           "FIRSTY",
      "LASTY",   "MINX",   "MAXX",  "MINY",   "MAXY",    ".OBSERVEFREQUENCY", "BLOCKS"};
  for (const char* l : kLabels)
    if (label == l) return true;
  return false;
}

// Records of an NTUPLES table whose value is a list of numbers, one a column.
bool isnumberlistlabel(std::string_view label) {
  return label == "VARDIM" || label == "FIRST" || label == "LAST" || label == "MIN" ||
         label == "MAX" || label == "FACTOR";
}

// The fields of a comma-separated value, trimmed.
std::vector<std::string> fields(std::string_view value) {
  // Empty fields are kept, so a field's position remains its column number: "a,,b" gives three
  // fields. An empty value gives one empty field.
  std::vector<std::string> out;
  while (true) {
    const std::size_t p = value.find(',');
    out.push_back(trim(value.substr(0, p)));
    // Has to leave the loop before remove_prefix(), as p is no position once the last comma has
    // been passed.
    if (p == std::string_view::npos) break;
    value.remove_prefix(p + 1);
  }
  return out;
}

// The symbols of a variable list: "(X++(R..R))" gives X and R, "(XY..XY)" X and Y.
std::pair<std::string, std::string> symbols(std::string_view list) {
  const std::size_t open = list.find('(');
  if (open == std::string_view::npos) return {};
  list.remove_prefix(open + 1);
  const std::size_t inc = list.find("++(");
  if (inc != std::string_view::npos) {
    // For "(X++(R..R))" this is "R..R))", and the part before the dots is the ordinate's symbol.
    const std::string_view y = list.substr(inc + 3);
    return {trim(list.substr(0, inc)), trim(y.substr(0, y.find("..")))};
  }
  const std::size_t dots = list.find("..");
  // Two characters are needed before the dots, one for each symbol. The first is taken as the
  // abscissa and whatever remains up to the dots as the ordinate.
  if (dots == std::string_view::npos || dots < 2) return {};
  return {trim(list.substr(0, 1)), trim(list.substr(1, dots - 1))};
}

// The name of a record as written: "##.OBSERVE FREQUENCY= 400" gives
// ".OBSERVE FREQUENCY".
std::string writtenname(std::string_view t) {
  // Expects t to begin with "##"; substr() would throw on text shorter than that. The callers come
  // here only after linelabel() has found a label.
  const std::size_t eq = t.find('=');
  return trim(t.substr(2, eq == std::string_view::npos ? std::string_view::npos : eq - 2));
}

// Holds the state of one pass over one file. run() is meant for a single call, since nothing
// resets the state afterwards.
class Validator {
 public:
  explicit Validator(std::string path) : path_(std::move(path)) {}

  CheckResult run() {
    CheckResult r;
    // A file that fails this test is not opened for the line checks, so it gets one finding
    // instead of many that follow from it.
    if (const std::string why = notjcampreason(path_); !why.empty()) {
      out_.error(0, "not-jcamp", "not a JCAMP-DX file: " + why);
    } else if (NumberedLines in; !in.open(path_)) {
      out_.error(0, "unreadable", in.error() + " opening the file");
    } else {
      walk(in);
    }
    // The counts are read before take() hands the findings over.
    r.errors = out_.errors();
    r.warnings = out_.warnings();
    r.findings = out_.take(path_);
    // Warnings alone leave the status at 0.
    r.status = r.errors > 0 ? 1 : 0;
    return r;
  }

 private:
  void walk(NumberedLines& in) {
    std::string raw;
    while (in.next(raw)) {
      const std::int64_t n = in.number();
      // Line ends are counted here because raw no longer contains them.
      lineend(n, in.ending());
      if (in.cut())
        out_.error(n, "long-line",
                   "the line is longer than " +
                       inttext(static_cast<std::int64_t>(NumberedLines::kMaxLine >> 20)) +
                       " MiB: it is read only that far");
      line(n, raw);
      // Kept for findings that can only be made after the loop, when there is no current line to
      // name.
      last_ = n;
    }
    // next() returns false both at the end of the file and on a read error, and only failed()
    // tells them apart.
    if (in.failed()) out_.error(last_, "unreadable", in.error() + " reading the file");
    // A table that runs to the end of the file has had no following record to close it, so its
    // comparison with the header is still due.
    if (table_) closetable();
    // Goes from the innermost block outwards, so each block left open gets its own error and is
    // still checked by closeblock().
    while (!blocks_.empty()) {
      out_.error(
          last_, "missing-end",
          "the file ends without ##END= for the block of line " + inttext(blocks_.back().title));
      closeblock();
    }
    // One warning for the whole file, placed at the first line that differs, instead of one for
    // each such line.
    if (mixedfrom_ > 0)
      out_.warning(mixedfrom_, "line-ends",
                   "the file mixes line ends: CR LF " + inttext(ends_[0]) + ", LF " +
                       inttext(ends_[1]) + ", CR " + inttext(ends_[2]) +
                       "; this is the first line whose end differs from the first line's");
  }

  void lineend(std::int64_t n, LineEnd e) {
    if (e == LineEnd::None) return;
    const int k = e == LineEnd::CrLf ? 0 : e == LineEnd::Lf ? 1 : 2;
    ++ends_[k];
    if (firstend_ < 0) firstend_ = k;
    // Lines count from 1, so 0 can mean that no mixture was found. With the ends CR LF, CR LF, LF
    // the result is 3, and later changes do not move it.
    if (k != firstend_ && mixedfrom_ == 0) mixedfrom_ = n;
  }

  void line(std::int64_t n, const std::string& raw) {
    // dataline() measures columns from the start of raw, so t has to remain a view into it.
    const std::string_view t = withoutcomment(raw);
    const std::string label = linelabel(t);
    if (table_) {
      // Inside a table a line without a label is data. It gets the text rules first and then the
      // table's own, and nothing below applies to it.
      if (label.empty()) {
        text(n, raw, table_->checkscharacters());
        table_->dataline(n, raw, t);
        return;
      }
      closetable();
    }
    text(n, raw, false);
    // Looks at raw because this marker is itself a "$$" comment and is gone from t.
    if (!blocks_.empty() && startsupper(raw, "$$ BRUKER SPECIFIC")) blocks_.back().bruker = true;
    // The ##END= line itself does not trigger this, since record() sets ended_ only later in the
    // same call. The flag limits the warning to one per file.
    if (ended_ && !afterend_ && !trimview(raw).empty()) {
      afterend_ = true;
      out_.warning(n, "after-end",
                   "text after the ##END= of line " + inttext(endline_) +
                       ", where only blank lines may follow");
    }
    // Such lines may stand before ##TITLE= without counting as the first record.
    if (label.empty() || label == "comment") return;
    if (!seenrecord_) {
      seenrecord_ = true;
      if (label != "TITLE")
        out_.error(n, "first-title", "the first record is ##" + writtenname(t) + "=, not ##TITLE=");
    }
    record(n, label, t);
  }

  // The rules of the text itself. data: the line belongs to a table whose
  // characters are checked there, which reports any byte that is no
  // character of a number (tabs are blanks to the decoder).
  void text(std::int64_t n, std::string_view raw, bool data) {
    if (raw.size() > kLineLength)
      out_.warning(n, "long-line",
                   "the line is " + inttext(static_cast<std::int64_t>(raw.size())) +
                       " characters long; JCAMP-DX lines hold at most " +
                       inttext(static_cast<std::int64_t>(kLineLength)));
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const auto c = static_cast<unsigned char>(raw[i]);
      if (c >= 32 && c <= 126) continue;
      if (data && c != '\t') continue;
      static const char* hex = "0123456789ABCDEF";
      const std::string what =
          c == '\t' ? std::string("a tab") : std::string("the byte 0x") + hex[c >> 4] + hex[c & 15];
      out_.warning(n, "ascii",
                   what + " at column " + inttext(static_cast<std::int64_t>(i + 1)) +
                       " is not printable ASCII" + (c == '\t' ? " (write a blank)" : ""));
      // The first such character is enough; the rest of the line is not searched.
      break;
    }
  }

  std::optional<double> number(std::int64_t n, const std::string& name, const std::string& value,
                               Number& num) {
    // num is filled even when the result is empty, so the caller can still see what was read.
    num = readnumber(value);
    if (!num.found) {
      out_.error(n, "number",
                 value.empty()
                     ? "##" + name + "= has no value; the reader takes 0"
                     : "##" + name + "= \"" + value + "\" is not a number; the reader takes 0");
      return std::nullopt;
    }
    // "400,13" is read as 400 with the rest ",13". A comma followed directly by a digit is taken
    // for a decimal comma and is an error, while other trailing text is only a warning.
    if (num.rest.size() >= 2 && num.rest[0] == ',' && isdigitch(num.rest[1])) {
      out_.error(n, "decimal-comma",
                 "##" + name + "= " + value + " holds a decimal comma; the reader takes " +
                     num.text + ": write a point");
    } else if (!num.rest.empty()) {
      out_.warning(n, "number",
                   "##" + name + "= " + value + ": the text after the number " + num.text +
                       " is passed over");
    }
    return num.value;
  }

  void record(std::int64_t n, const std::string& label, std::string_view t) {
    const std::string name = writtenname(t);
    const std::string value = recordvalue(t);
    // Handled before the test for an open block, because this record is the one that opens it.
    if (label == "TITLE") {
      openblock(n);
      return;
    }
    if (blocks_.empty()) {
      // Before the first ##TITLE= the first record has said it.
      if (label == "END")
        out_.error(n, "stray-end", "##END= with no block open");
      else if (endline_ > 0)
        out_.error(n, "outside-block",
                   "##" + name +
                       "= stands outside any block (no ##TITLE= after the ##END= of "
                       "line " +
                       inttext(endline_) + ")");
      return;
    }
    if (label == "END") {
      endline_ = n;
      closeblock();
      // The end of an inner block leaves its compound file open, so the text after it is still
      // expected.
      if (blocks_.empty()) ended_ = true;
      return;
    }
    Block& b = blocks_.back();
    // emplace() keeps an earlier entry, so a label repeated in the block does not change the value
    // that the tables use.
    b.records.emplace(label, Record{n, name, value});
    // Stored a second time under the page, where given() looks first.
    if (b.inpage) b.page.emplace(label, Record{n, name, value});

    if (isnumberlabel(label)) {
      Number num;
      const auto v = number(n, name, value, num);
      if (v && *v == 0 && (label == "XFACTOR" || label == "YFACTOR"))
        out_.error(n, "factor", "##" + name + "= 0: every value would be 0");
    } else if (isnumberlistlabel(label)) {
      const auto list = fields(value);
      for (std::size_t i = 0; i < list.size(); ++i) {
        // A column may be left without a value, so an empty field is not an error.
        if (list[i].empty()) continue;
        const Number num = readnumber(list[i]);
        const std::string field =
            "field " + inttext(static_cast<std::int64_t>(i + 1)) + " of ##" + name + "=";
        if (!num.found || !num.rest.empty())
          out_.error(n, "number", field + " \"" + list[i] + "\" is not a number");
        else if (label == "FACTOR" && num.value == 0)
          out_.error(n, "factor", field + " is 0: every value of that column would be 0");
      }
    }

    if (label == "DATATYPE") {
      b.link = upper(value) == "LINK";
      // Searches the record as written, so only capitals match and "NMR SPECTRUM" or "1H NMR" will
      // do.
      b.nmr = t.find("NMR") != std::string_view::npos;
    } else if (label == "BLOCKID") {
      // The identifier belongs to the enclosing block, one below the top of the stack; it is
      // compared only inside a compound file.
      if (blocks_.size() >= 2 && blocks_[blocks_.size() - 2].link) {
        auto& ids = blocks_[blocks_.size() - 2].ids;
        // When the value is already there, emplace() leaves it alone and returns the earlier
        // entry, whose line the message names.
        const auto [it, fresh] = ids.emplace(value, n);
        if (!fresh)
          out_.error(n, "block-id",
                     "##" + name + "= " + value + " was given before, at line " +
                         inttext(it->second) + ": the blocks of a compound file need their own");
      }
    } else if (label == ".SHIFTREFERENCE") {
      b.hasshiftref = true;
    } else if (label == "$OFFSET") {
      // Depends on the order in the file: the Bruker comment must come before this record, and a
      // shift reference before it rules the offset out.
      if (b.bruker && !b.hasshiftref) b.brukeroffset = true;
    } else if (label == "PAGE") {
      b.inpage = true;
      // A new page starts without the records of the page before, so a value missing from it
      // cannot be taken from there.
      b.page.clear();
    } else if (label == "XYDATA" || label == "XYPOINTS" || label == "DATATABLE" ||
               label == "PEAKTABLE" || label == "PEAKASSIGNMENTS") {
      opentable(n, label, name, value);
    }
  }

  // A number record of the block (or of its NTUPLES page) as the table
  // takes it; nothing when it is absent or no number.
  std::optional<Given> given(const Block& b, std::string_view label) const {
    // The page wins by having the label at all: if its value is no number, the result is empty and
    // the block's record is not tried.
    const Records& from = b.page.find(label) != b.page.end() ? b.page : b.records;
    const auto it = from.find(label);
    if (it == from.end()) return std::nullopt;
    const Number num = readnumber(it->second.value);
    if (!num.found) return std::nullopt;
    return Given{num.value, it->second.line, it->second.name, num.text};
  }

  // Field col of an NTUPLES attribute as a number.
  std::optional<Given> column(const Block& b, std::string_view label, int col) const {
    const auto it = b.records.find(label);
    // A negative col means that the table's symbol was not found in ##SYMBOL=.
    if (it == b.records.end() || col < 0) return std::nullopt;
    const auto list = fields(it->second.value);
    if (static_cast<std::size_t>(col) >= list.size()) return std::nullopt;
    const Number num = readnumber(list[static_cast<std::size_t>(col)]);
    if (!num.found) return std::nullopt;
    return Given{num.value, it->second.line, it->second.name, num.text};
  }

  // Picks the unit of the abscissa in capitals: the column's entry in ##UNITS= when a column is
  // known, otherwise ##XUNITS=. An absent record gives an empty string.
  std::string units(const Block& b, int xcol) const {
    if (xcol >= 0) {
      const auto it = b.records.find("UNITS");
      if (it == b.records.end()) return "";
      const auto list = fields(it->second.value);
      return static_cast<std::size_t>(xcol) < list.size() ? upper(list[xcol]) : "";
    }
    const auto it = b.records.find("XUNITS");
    return it == b.records.end() ? "" : upper(it->second.value);
  }

  // Collects what the header says about the table and starts its TableCheck. The record checks
  // made here come before the first data line is seen, so they are reported at the line of the
  // table's own record.
  void opentable(std::int64_t n, const std::string& label, const std::string& name,
                 const std::string& value) {
    Block& b = blocks_.back();
    TableHeader h;
    h.line = n;
    h.record = name;
    h.nmr = b.nmr;
    const bool increments = value.find("++") != std::string::npos;
    // The increment form also contains "..", as in "(X++(Y..Y))", so it has to be excluded here.
    const bool pairs = value.find("..") != std::string::npos && !increments;
    int xcol = -1;
    if (label == "DATATABLE") {
      const auto [xs, ys] = symbols(value);
      const auto sym = b.records.find("SYMBOL");
      int ycol = -1;
      if (sym != b.records.end()) {
        const auto list = fields(sym->second.value);
        for (std::size_t i = 0; i < list.size(); ++i) {
          // The first match is kept if a symbol is listed twice. The index found here selects the
          // column in the other NTUPLES records.
          if (upper(list[i]) == upper(xs) && xcol < 0) xcol = static_cast<int>(i);
          if (upper(list[i]) == upper(ys) && ycol < 0) ycol = static_cast<int>(i);
        }
      }
      h.kind = increments ? TableKind::Ordinates : pairs ? TableKind::Pairs : TableKind::Unchecked;
      h.npoints = given(b, "NPOINTS");
      // Only an NPOINTS of the page itself outranks the column's VAR_DIM; one that stands in the
      // block outside the page gives way.
      if (b.page.find("NPOINTS") == b.page.end()) h.npoints = column(b, "VARDIM", xcol);
      h.firstx = column(b, "FIRST", xcol);
      h.lastx = column(b, "LAST", xcol);
      h.xfactor = column(b, "FACTOR", xcol);
      h.yfactor = column(b, "FACTOR", ycol);
      h.firsty = column(b, "FIRST", ycol);
      h.miny = column(b, "MIN", ycol);
      h.maxy = column(b, "MAX", ycol);
      h.deltax = given(b, "DELTAX");
      if (h.kind == TableKind::Ordinates) {
        const char* const names[] = {"VAR_DIM", "FIRST", "LAST", "FACTOR"};
        const bool have[] = {h.npoints.has_value(), h.firstx.has_value(), h.lastx.has_value(),
                             h.xfactor.has_value() && h.yfactor.has_value()};
        for (int i = 0; i < 4; ++i)
          if (!have[i])
            out_.error(n, "required",
                       std::string("the table ##") + name + "= " + value + " needs the ##" +
                           names[i] + "= of its columns");
      }
    } else {
      // A label not named here, such as PEAKASSIGNMENTS, leaves the kind at Unchecked, and its
      // lines then get only the text rules.
      if (label == "XYDATA")
        h.kind = increments ? TableKind::Ordinates
                 : pairs    ? TableKind::Pairs
                            : TableKind::Unchecked;
      else if (label == "XYPOINTS")
        h.kind = TableKind::Pairs;
      else if (label == "PEAKTABLE")
        h.kind = TableKind::Peaks;
      h.npoints = given(b, "NPOINTS");
      h.firstx = given(b, "FIRSTX");
      h.lastx = given(b, "LASTX");
      h.deltax = given(b, "DELTAX");
      h.xfactor = given(b, "XFACTOR");
      h.yfactor = given(b, "YFACTOR");
      h.firsty = given(b, "FIRSTY");
      h.miny = given(b, "MINY");
      h.maxy = given(b, "MAXY");
      if (h.kind == TableKind::Peaks) {
        // A peak table's points need not be spaced or counted like a spectrum's.
        h.firstx = h.lastx = h.deltax = h.firsty = std::nullopt;
      }
      if (h.kind != TableKind::Unchecked) {
        for (const char* u : {"XUNITS", "YUNITS"})
          if (!b.records.count(u))
            out_.warning(n, "required",
                         "the table ##" + name + "= has no ##" + std::string(u) + "= before it");
      }
      // Without these records the points can be neither placed nor scaled, hence errors where the
      // units above are warnings.
      if (label == "XYDATA" && h.kind == TableKind::Ordinates) {
        for (const char* r : {"NPOINTS", "FIRSTX", "LASTX", "XFACTOR", "YFACTOR"})
          if (!b.records.count(r))
            out_.error(n, "required",
                       "the table ##" + name + "= needs ##" + std::string(r) +
                           "= before it to place and scale its points");
      }
    }
    const std::string xunits = units(b, xcol);
    const auto freq = given(b, ".OBSERVEFREQUENCY");
    // The offset counts only for an axis in Hz with an observe frequency other than 0.
    h.brukeroffset = b.brukeroffset && trim(xunits) == "HZ" && freq && freq->value != 0;
    const bool spectrum = h.kind == TableKind::Ordinates || h.kind == TableKind::Pairs;
    // Done at the first spectrum table only, so a block with many pages does not repeat the same
    // findings.
    if (b.nmr && spectrum && !b.nmrchecked) {
      b.nmrchecked = true;
      nmrrecords(b, h, xunits);
    }
    // h is moved away here, so it must not be used afterwards; nmrrecords() has already read it.
    table_ = std::make_unique<TableCheck>(out_, std::move(h));
  }

  // The observe frequency of an NMR spectrum, and its shift reference
  // against its axis.
  void nmrrecords(const Block& b, const TableHeader& h, const std::string& xunits) {
    const auto freq = given(b, ".OBSERVEFREQUENCY");
    // Asks for the record itself and not for freq, which is also empty when the value is
    // unreadable; that case was reported when the record was read.
    if (!b.records.count(".OBSERVEFREQUENCY")) {
      out_.error(h.line, "observe-frequency",
                 "an NMR spectrum without ##.OBSERVE FREQUENCY=: its abscissas cannot be given "
                 "in ppm");
    } else if (freq && !(freq->value > 0)) {
      out_.error(freq->line, "observe-frequency",
                 valuetextof(*freq) + ": an observe frequency must be positive");
    }
    const auto ref = b.records.find(".SHIFTREFERENCE");
    if (ref == b.records.end() || h.brukeroffset || !h.npoints || !h.firstx || !h.lastx) return;
    std::string v = ref->second.value;
    for (char& c : v)
      if (c == '(' || c == ')') c = ' ';
    // With the brackets blanked, "(INTERNAL, CDCl3, 2, 7.5)" gives four trimmed fields: the third
    // is the point's number and the fourth its shift in ppm.
    const auto list = fields(v);
    if (list.size() < 4) return;
    const Number point = readnumber(list[2]), shift = readnumber(list[3]);
    const double npoints = std::round(h.npoints->value);
    // The point has to be a whole number within the table, and two points are the least that give
    // a step. Anything else cannot be compared and is passed over without a finding.
    if (!point.found || !shift.found || point.value != std::round(point.value) || point.value < 1 ||
        point.value > npoints || npoints < 2)
      return;
    const std::string u = trim(xunits);
    double scale;  // file x per ppm
    if (u == "HZ" && freq && freq->value > 0)
      scale = freq->value;
    else if (u == "PPM")
      scale = 1;
    else
      return;
    // With FIRSTX 4000, LASTX 0 and NPOINTS 5 the step is -1000. Point 2 then lies at 3000 Hz,
    // which at 400 MHz is 7.5 ppm.
    const double step = (h.lastx->value - h.firstx->value) / (npoints - 1);
    const double at = (h.firstx->value + (point.value - 1) * step) / scale;
    const double off = at - shift.value;
    // Half a point plus half the last digit of the shift is allowed; with those numbers, 1.25 ppm
    // plus 0.05.
    if (std::fabs(off) > 0.5 * std::fabs(step / scale) + halfunit(shift.text))
      out_.warning(ref->second.line, "shift-reference",
                   "##" + ref->second.name + "= puts point " + point.text + " at " + shift.text +
                       " ppm, the axis (FIRSTX, LASTX, NPOINTS) at " + numtext(at) +
                       " ppm: the axis is " + numtext(off) + " ppm off its own reference");
  }

  static std::string valuetextof(const Given& g) { return "##" + g.name + "= " + g.text; }

  void closetable() {
    table_->finish();
    // An empty table_ is what tells line() that no table is open.
    table_.reset();
  }

  void openblock(std::int64_t n) {
    // Only a LINK block may contain others. Closing one block is enough, because a block is pushed
    // only onto an empty stack or onto a LINK block.
    if (!blocks_.empty() && !blocks_.back().link) {
      out_.error(n, "missing-end",
                 "##TITLE= begins a block, but the block of line " + inttext(blocks_.back().title) +
                     " has no ##END=");
      closeblock();
    }
    // Counts direct children only, which is what closeblock() compares with ##BLOCKS=.
    if (!blocks_.empty()) ++blocks_.back().inner;
    Block b;
    b.title = n;
    blocks_.push_back(std::move(b));
  }

  void closeblock() {
    // A reference into the stack, so pop_back() has to be the last step. The caller makes sure
    // that a block is open.
    const Block& b = blocks_.back();
    for (const auto& [label, shown] :
         {std::pair<const char*, const char*>{"JCAMPDX", "JCAMP-DX"}, {"DATATYPE", "DATA TYPE"}})
      if (!b.records.count(label))
        out_.warning(b.title, "required", std::string("the block has no ##") + shown + "=");
    if (b.link) {
      const auto it = b.records.find("BLOCKS");
      if (it == b.records.end()) {
        // The number of blocks is known only now that the compound file ends. A value that is no
        // number is left out, as record() has reported it already.
        out_.warning(b.title, "blocks", "a compound file without ##BLOCKS=");
      } else if (const Number num = readnumber(it->second.value);
                 num.found && num.value != static_cast<double>(b.inner)) {
        out_.error(it->second.line, "blocks",
                   "##" + it->second.name + "= " + num.text + ", but the compound file holds " +
                       inttext(b.inner) + (b.inner == 1 ? " block" : " blocks"));
      }
    }
    blocks_.pop_back();
  }

  std::string path_;
  // Stands before table_, whose TableCheck keeps a reference to it.
  FindingList out_;
  std::vector<Block> blocks_;  // the open blocks, the innermost last
  std::unique_ptr<TableCheck> table_;
  bool seenrecord_ = false;
  bool ended_ = false;          // the outermost block has ended
  bool afterend_ = false;       // text after it was reported
  std::int64_t endline_ = 0;    // the line of the last ##END=
  std::int64_t last_ = 0;       // the last line read
  long ends_[3] = {0, 0, 0};    // lines ending CR LF, LF, CR
  // Negative until a line with an end has been read.
  int firstend_ = -1;           // the kind of the first line's end
  std::int64_t mixedfrom_ = 0;  // the first line ending otherwise
};

}  // namespace

// Builds a new Validator for each call, so nothing carries over from one file to the next.
CheckResult checkjcamp(const std::string& path) {
  return Validator(path).run();
}

}  // namespace tarnbeck
