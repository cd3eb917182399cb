/*
 * Decodes a table's lines one at a time and reports what does not hold together: within a line,
 * between a line and the one before it, and at the end between the table and its header.
 * dataline() scans the characters, then runs the decoder, whose points arrive in sp.pts from index
 * 1. Decoding carries the running state from line to line, with abscissas and ordinates still raw;
 * againstheader() applies XFACTOR and YFACTOR. finish() must follow the last line, since it adds a
 * check value still held and starts the comparison with the header.
 */
#include "check/tablecheck.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/engine.h"
#include "core/numtext.h"
#include "input/decode.h"

namespace tarnbeck {

namespace {

// Every abscissa a table can hold.
constexpr double kWholeRange = 1e300;

// A plain comparison takes a negative char without harm, where std::isdigit would need a cast
// first.
bool isdigitch(char c) {
  return c >= '0' && c <= '9';
}
bool isblankch(char c) {
  return c == ' ' || c == '\t';
}
bool isvaluech(char c) {  // SQZ or DIF pseudo-digit
  return std::string_view("@ABCDEFGHIabcdefghi%JKLMNOPQRjklmnopqr").find(c) !=
         std::string_view::npos;
}
// S to Z stand for the counts 1 to 8 and s for 9; further digits may follow.
bool isdupch(char c) {
  return std::string_view("STUVWXYZs").find(c) != std::string_view::npos;
}

// The length of the exponent at i of t ("E-05", "e+3"; with signed only,
// as the decoder of compressed lines takes it, a sign is required), or 0.
std::size_t exponentlength(std::string_view t, std::size_t i, bool signedonly) {
  // The test for i == 0 must come first, because the next line reads t[i - 1].
  if (i == 0 || i >= t.size() || (t[i] != 'E' && t[i] != 'e')) return 0;
  if (!isdigitch(t[i - 1]) && t[i - 1] != '.') return 0;
  std::size_t j = i + 1;
  const bool sign = j < t.size() && (t[j] == '+' || t[j] == '-');
  if (sign) ++j;
  // Without a sign the letter is a pseudo-digit of its own: in "12E5" the number ends after 12 and
  // E5 is the SQZ value 55, while "12E-5" is one number.
  if (signedonly && !sign) return 0;
  if (j >= t.size() || !isdigitch(t[j])) return 0;
  while (j < t.size() && isdigitch(t[j])) ++j;
  // The length counts the letter and the sign too, so "E-05" gives 4.
  return j - i;
}

// The length of the plain number at i of t: a sign, digits and points, an
// exponent.
std::size_t numberlength(std::string_view t, std::size_t i, bool signedexponent) {
  // Takes any run of digits and points, so "1.2.3" passes as one number here; judging the value is
  // left to the decoder. The result is 0 when no sign, digit or point stands at i.
  std::size_t j = i;
  if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
  while (j < t.size() && (isdigitch(t[j]) || t[j] == '.')) ++j;
  return j - i + exponentlength(t, j, signedexponent);
}

std::string shown(char c) {
  // Must be unsigned: a byte from 0x80 up could be negative as a char, and u >> 4 would then index
  // outside hex. A blank lies below 33 and is named by its byte, since it would not show between
  // quotes.
  const auto u = static_cast<unsigned char>(c);
  if (u >= 33 && u <= 126) return std::string("the character '") + c + "'";
  static const char* hex = "0123456789ABCDEF";
  return std::string("the byte 0x") + hex[u >> 4] + hex[u & 15];
}

std::string valuetext(const Given& g) {
  return "##" + g.name + "= " + g.text;
}

bool finite(double v) {
  return std::isfinite(v);
}

}  // namespace

// Reads only the number at the start and ignores what follows it, so a whole data line may be
// passed to get the precision of its abscissa: "400.0 12 13" gives 0.05. Text without digits gives
// 0.5.
double halfunit(std::string_view number) {
  std::size_t i = 0;
  while (i < number.size() && isblankch(number[i])) ++i;
  if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
  while (i < number.size() && isdigitch(number[i])) ++i;
  int decimals = 0;
  if (i < number.size() && number[i] == '.') {
    ++i;
    while (i < number.size() && isdigitch(number[i])) {
      ++i;
      ++decimals;
    }
  }
  int exponent = 0;
  if (i < number.size() && std::string_view("EeDd").find(number[i]) != std::string_view::npos) {
    std::size_t j = i + 1;
    const bool negative = j < number.size() && number[j] == '-';
    if (j < number.size() && (number[j] == '-' || number[j] == '+')) ++j;
    // The cap keeps a long run of digits from overflowing the int; at 1000 the power of ten is
    // already infinite, or 0 when the exponent is negative.
    for (; j < number.size() && isdigitch(number[j]); ++j)
      exponent = std::min(1000, exponent * 10 + (number[j] - '0'));
    if (negative) exponent = -exponent;
  }
  // For "-2.50E-1" there are 2 decimals and the exponent is -1, so the result is 0.5 times 10 to
  // the -3, or 0.0005.
  return 0.5 * std::pow(10.0, exponent - decimals);
}

// The decoder and what the lines showed so far.
struct TableCheck::Decoding {
  // Declared before en, which is constructed from it. The decoder's messages for a line are read
  // back from here.
  KeptMessages svc;
  Engine en{svc};
  bool started = false;       // the first data line was seen
  double step = 0;            // raw abscissa step between points, as the reader takes it
  long count = 0;             // points
  std::int64_t lines = 0;     // data lines with points
  std::int64_t prevline = 0;  // the line before, with its abscissa and points
  double prevx = 0, prevhalf = 0;
  int prevpoints = 0;
  double expectedfree = 0;  // where the line after a reported jump was to begin
  bool jumped = false;      // the line before did not follow from its own line before
  double firstx = 0, firsthalf = 0, lastx = 0, lasthalf = 0;
  double firsty = 0, miny = 0, maxy = 0;
  bool hasy = false;

  // Counts one point and widens the range of ordinates. A value that is not finite still counts as
  // a point but leaves miny and maxy alone, since one NaN or infinity would spoil them. firstx is
  // left to the callers, who also know the precision of the text it came from.
  void point(double x, double y) {
    if (count == 0) firsty = y;
    if (!hasy && finite(y)) {
      miny = maxy = y;
      hasy = true;
    } else if (finite(y)) {
      miny = std::min(miny, y);
      maxy = std::max(maxy, y);
    }
    lastx = x;
    ++count;
  }
};

// The parameter is moved into h_, so the body must read h_ and not header.
TableCheck::TableCheck(FindingList& out, TableHeader header)
    : out_(out), h_(std::move(header)), d_(std::make_unique<Decoding>()) {
  Spectrum& sp = d_->en.sp;
  // A missing or zero XFACTOR counts as 1, which keeps the division by it below defined.
  const double xfactor = h_.xfactor && h_.xfactor->value != 0 ? h_.xfactor->value : 1;
  // The spacing the reader steps by: from FIRSTX, LASTX and NPOINTS where
  // they give one, else DELTAX.
  double step = h_.deltax ? h_.deltax->value : 0;
  // With FIRSTX 0, LASTX 100 and NPOINTS 11 the step is 100 / 10 = 10. At least two points are
  // required so that the divisor is never 0.
  if (h_.npoints && h_.firstx && h_.lastx && h_.npoints->value >= 2 &&
      h_.lastx->value != h_.firstx->value)
    step = (h_.lastx->value - h_.firstx->value) / (std::round(h_.npoints->value) - 1);
  if (!finite(step)) step = 0;
  sp.xfactor = xfactor;
  sp.deltax = step;
  sp.rangelo = -kWholeRange;
  sp.rangehi = kWholeRange;
  sp.ikeep = 1;
  sp.xoffsetraw = 0;
  // The abscissas of the data lines are raw, so the step is turned into raw units as well: a step
  // of 10 with XFACTOR 0.5 is 20. A step of 0 switches off the comparison of neighbouring lines in
  // abscissa().
  d_->step = step / xfactor;
  if (!finite(d_->step)) d_->step = 0;
}

// Defined here because the header only declares Decoding, and unique_ptr needs the complete type
// to delete it.
TableCheck::~TableCheck() = default;

// Walks the line token by token, stepping over whatever the table's form allows. Findings of one
// sort are reported once per line, so a badly damaged line does not flood the list.
void TableCheck::characters(std::int64_t n, std::string_view raw, std::string_view text) {
  const Spectrum& sp = d_->en.sp;
  const bool compressed = sp.ycheck != 0 && h_.kind == TableKind::Ordinates;
  const bool pairs = h_.kind != TableKind::Ordinates;
  // Relies on text being a view into raw: the distance between the two pointers is what was
  // trimmed in front. With two blanks trimmed, index 2 of text is column 5.
  const auto column = [&](std::size_t i) {
    return inttext(static_cast<std::int64_t>(text.data() - raw.data() + i + 1));
  };
  std::size_t badat = std::string_view::npos;
  int bad = 0;
  bool lowere = false, comma = false, dupreported = false;
  bool canrepeat = false;  // a value stands before: a DUP count may repeat it
  // The leading number is the abscissa. It does not set canrepeat, so a repeat count directly
  // after it is reported.
  std::size_t i = numberlength(text, 0, compressed);
  if (text.substr(0, i).find('e') != std::string_view::npos) lowere = true;
  while (i < text.size()) {
    const char c = text[i];
    if (isblankch(c)) {
      ++i;
    } else if (isdigitch(c) || c == '.' || c == '+' || c == '-') {
      // At least one character is consumed, so the loop is sure to move on.
      const std::size_t len = std::max<std::size_t>(1, numberlength(text, i, compressed));
      if (text.substr(i, len).find('e') != std::string_view::npos) lowere = true;
      i += len;
      canrepeat = true;
    } else if (compressed && isvaluech(c)) {
      std::size_t j = i + 1;
      while (j < text.size() && (isdigitch(text[j]) || text[j] == '.')) ++j;
      // An exponent needs a digit or a point before it: "A2E-3" is one value, but in "AE-3" the E
      // begins a new one.
      const std::size_t e = exponentlength(text, j, true);
      if (e > 0 && text[j] == 'e') lowere = true;
      i = j + e;
      canrepeat = true;
    } else if (c == '?') {
      ++i;
      canrepeat = true;
    } else if (compressed && isdupch(c)) {
      if (!canrepeat && !dupreported) {
        out_.error(n, "dup",
                   "the repeat count '" + std::string(1, c) + "' at column " + column(i) +
                       " has no value before it to repeat");
        dupreported = true;
      }
      ++i;
      while (i < text.size() && isdigitch(text[i])) ++i;
      // A count uses up the value before it, so in "A5TU" the T is accepted and the U reported.
      canrepeat = false;
    } else if (pairs && (c == ',' || c == ';')) {
      ++i;
      canrepeat = false;
    } else if (c == ',' && i > 0 && isdigitch(text[i - 1]) && i + 1 < text.size() &&
               isdigitch(text[i + 1])) {
      // Only a comma between two digits in a table of ordinates gets this far; another comma there
      // counts as a foreign character. The excerpt shows up to 8 characters before the comma and 3
      // after it.
      if (!comma)
        out_.error(n, "decimal-comma",
                   "a decimal comma at column " + column(i) + ": the reader takes \"" +
                       std::string(
                           text.substr(0, std::min(text.size(), i + 4)).substr(i > 8 ? i - 8 : 0)) +
                       "\" as two values, or this line as pairs; write a point");
      comma = true;
      ++i;
    } else {
      // Only the first foreign character is kept for the message; the rest are just counted.
      if (bad++ == 0) badat = i;
      ++i;
    }
  }
  if (bad > 0) {
    out_.error(n, "character",
               shown(text[badat]) + " at column " + column(badat) +
                   (compressed ? " belongs to no form of compressed data (SQZ, DIF, DUP)"
                    : pairs    ? " belongs to no number of an X,Y pair"
                               : " belongs to no plain number") +
                   (bad > 1 ? " (and " + inttext(bad - 1) + " more on this line)" : ""));
  }
  if (lowere)
    out_.warning(n, "exponent-e",
                 "a number with a lower-case exponent 'e', which is also a digit of compressed "
                 "data (SQZ -5) for other readers: write 'E'");
}

// Runs once per table, before the first line is scanned or decoded: characters() and
// loaddataline() both depend on the form settled here.
void TableCheck::firstline(std::string_view text) {
  Spectrum& sp = d_->en.sp;
  d_->started = true;
  detectdataform(sp, text);
  // A table of abscissas and ordinates stays one whatever its first line
  // holds: a comma in it is reported as such, and the points are counted
  // as the table's form says.
  if (h_.kind == TableKind::Ordinates) sp.isxypairs = TableLayout::Ordinates;
  resetdecoder(sp.codec);
  dropheldpoint(sp);
}

// Compares the line's abscissa with the one that the line before leads to, then makes this line
// the new reference. Only lines that gave points may come here.
void TableCheck::abscissa(std::int64_t n, std::string_view text, double x, int points) {
  Decoding& d = *d_;
  const double half = halfunit(text);
  if (d.lines > 0 && d.step != 0) {
    // A line of 5 points from 100 with a step of 2 leads to 110.
    const double expected = d.prevx + d.prevpoints * d.step;
    // Allows half a step, the rounding of both abscissas as written, and a small relative part for
    // arithmetic. With a step of 2 and two whole numbers that is 1 + 0.5 + 0.5 = 2, so against an
    // expected 110 the abscissa 112 passes and 113 is reported.
    const double tolerance = 0.5 * std::fabs(d.step) + d.prevhalf + half +
                             1e-9 * std::max(std::fabs(x), std::fabs(expected));
    const bool follows = std::fabs(x - expected) <= tolerance;
    // A line that follows the one before that line, where that one jumped:
    // its own abscissa was the damaged one, and it was named.
    const bool afterdamage =
        d.jumped && std::fabs(x - d.expectedfree) <= tolerance + d.prevhalf + half;
    // With ten points a line and a step of 1, take lines at 0, 10, 99 and 30. The 99 is reported
    // because 20 was expected, and expectedfree becomes 30; the last line does not follow from 99
    // but matches expectedfree, so one damaged abscissa gives one error.
    if (!follows && !afterdamage) {
      out_.error(n, "abscissa",
                 "the abscissa " + numtext(x) + " does not follow from line " +
                     inttext(d.prevline) + ": its " + inttext(d.prevpoints) +
                     (d.prevpoints == 1 ? " point" : " points") + " from " + numtext(d.prevx) +
                     " lead to " + numtext(expected) +
                     " (a data line missing, repeated or damaged?)");
    }
    d.jumped = !follows && !afterdamage;
    // Reckoned from the expected abscissa rather than from x, so it does not inherit the damage of
    // this line.
    d.expectedfree = expected + points * d.step;
  }
  if (d.lines == 0) {
    d.firstx = x;
    d.firsthalf = half;
  }
  // The line's own x becomes the reference even after a jump. After a missing line the data
  // therefore fall back into step at once, without an error on each later line.
  d.prevx = x;
  d.prevhalf = half;
  d.prevpoints = points;
  d.prevline = n;
  d.lasthalf = half;
  ++d.lines;
}

void TableCheck::dataline(std::int64_t n, std::string_view raw, std::string_view text) {
  if (h_.kind == TableKind::Unchecked || text.empty()) return;
  Decoding& d = *d_;
  Spectrum& sp = d.en.sp;
  // Peak tables skip this, as their lines are never decoded.
  if (!d.started && h_.kind != TableKind::Peaks) firstline(text);
  characters(n, raw, text);
  if (h_.kind == TableKind::Peaks) return;

  // Taken before the line is decoded, because decoding it may replace the held point.
  const bool held = sp.hasheld != 0;
  const double check = sp.held.y;
  // Cleared so that the messages read below belong to this line alone.
  d.svc.messages.clear();
  const int points = loaddataline(d.en, text);
  for (const auto& m : d.svc.messages) {
    if (m.find("non-difdup") != std::string::npos)
      out_.warning(n, "plain-number",
                   "a plain number among compressed values, run together with the one before "
                   "it; the reader takes it as an absolute value");
    else
      out_.error(n, "number", "a number the reader cannot take: " + m);
  }
  // A held check value repeats the first ordinate of the following line. The error goes to the
  // line before, since the value stands at its end.
  if (held && points >= 1 && !ycheckagrees(check, sp.pts[1].y)) {
    out_.error(d.prevline, "ycheck",
               "the check value " + numtext(check) + " at the end of this line does not match " +
                   numtext(sp.pts[1].y) + ", the first ordinate of line " + inttext(n) +
                   ": the data there are probably damaged");
  }
  if (sp.overlongline) {
    out_.error(n, "line-points",
               "the line asks for more than " + inttext(kMaxLineOrdinates) +
                   " ordinates: the reader stops here");
  } else if (sp.lineordinates == 0 && sp.isxypairs != TableLayout::Pairs) {
    out_.error(n, "no-ordinates",
               "a data line with an abscissa and no ordinate: a conversion ends the data here");
  }
  // Pairs carry their own abscissas, so there is no spacing to follow and abscissa() is not called
  // for them.
  if (sp.isxypairs == TableLayout::Pairs) {
    for (int i = 1; i <= points; ++i) {
      const xypoint& q = sp.pts[static_cast<std::size_t>(i)];
      if (d.count == 0) {
        d.firstx = q.x;
        d.firsthalf = halfunit(text);
      }
      d.point(q.x, q.y);
    }
    if (points > 0) {
      d.prevline = n;
      // Writers give every abscissa of a table the same precision: the
      // line's first tells that of its last.
      d.lasthalf = halfunit(text);
    }
    return;
  }
  // A line without points (reported above) tells nothing of the spacing:
  // the next line is compared with the last one that had points.
  if (points > 0) abscissa(n, text, sp.pts[1].x, points);
  for (int i = 1; i <= points; ++i) {
    const xypoint& q = sp.pts[static_cast<std::size_t>(i)];
    d.point(q.x, q.y);
  }
}

void TableCheck::finish() {
  if (h_.kind == TableKind::Unchecked || h_.kind == TableKind::Peaks) return;
  Spectrum& sp = d_->en.sp;
  // The reader takes a check value that no line follows as the last point.
  if (sp.hasheld) {
    // Added before the comparison with the header, so that the count and the last abscissa include
    // it; it is then dropped so that it cannot be counted again.
    d_->point(sp.held.x, sp.held.y);
    dropheldpoint(sp);
  }
  againstheader();
}

void TableCheck::againstheader() {
  const Decoding& d = *d_;
  const Spectrum& sp = d.en.sp;
  // Without a point there is no first or last value to compare, so the other header checks are
  // left out.
  if (d.count == 0) {
    out_.error(h_.line, "empty-table", "the table ##" + h_.record + "= holds no data point");
    return;
  }
  if (h_.npoints) {
    const double declared = h_.npoints->value;
    // Independent of the next test: 10.4 for a table of 10 points gives this warning but no error,
    // since it rounds to 10.
    if (declared != std::round(declared))
      out_.warning(h_.npoints->line, "npoints",
                   valuetext(*h_.npoints) + " is not a whole number of points");
    if (std::round(declared) != static_cast<double>(d.count))
      out_.error(h_.npoints->line, "npoints",
                 valuetext(*h_.npoints) + ", but the table ##" + h_.record + "= of line " +
                     inttext(h_.line) + " holds " + inttext(d.count) +
                     (d.count == 1 ? " point" : " points"));
  }

  const double xfactor = sp.xfactor;
  const double stepreal = std::fabs(d.step * xfactor);
  const bool pairs = sp.isxypairs == TableLayout::Pairs;
  // Pairs state each abscissa outright, so half a step of slack is granted only to tables of
  // ordinates.
  const double spacing = pairs ? 0 : 0.5 * stepreal;
  if (h_.firstx) {
    const double fx = d.firstx * xfactor;
    const double tolerance = spacing + d.firsthalf * std::fabs(xfactor) +
                             halfunit(h_.firstx->text) +
                             1e-9 * std::max(std::fabs(fx), std::fabs(h_.firstx->value));
    if (std::fabs(fx - h_.firstx->value) > tolerance) {
      // The reader's own correction of such an axis (see checkfirstx).
      const double shift = d.firstx - h_.firstx->value / xfactor;
      // The shift is tested for being finite before it is rounded. Only a shift that rounds to
      // something other than 0 in raw units counts as moved; one of 0.4 stays an error.
      const bool moved = h_.nmr && sp.ycheck && !h_.brukeroffset && std::isfinite(shift) &&
                         roundeven32(shift) != 0 && !pairs;
      const std::string text =
          "the first abscissa " + numtext(d.firstx) +
          (xfactor != 1 ? " (times XFACTOR " + numtext(xfactor) + ": " + numtext(fx) + ")"
                        : std::string()) +
          " is not " + valuetext(*h_.firstx);
      if (moved)
        out_.warning(h_.firstx->line, "first-x",
                     text + ": the reader moves every abscissa by " +
                         numtext(roundeven32(shift) * xfactor) + " to make them agree");
      else
        out_.error(h_.firstx->line, "first-x", text);
    }
  }
  if (h_.firstx && h_.lastx) {
    // Compares distances, not positions, so an axis displaced as a whole is reported under first-x
    // only and not a second time here.
    const double span = (d.lastx - d.firstx) * xfactor;
    const double declared = h_.lastx->value - h_.firstx->value;
    const double tolerance = spacing + (d.firsthalf + d.lasthalf) * std::fabs(xfactor) +
                             halfunit(h_.firstx->text) + halfunit(h_.lastx->text) +
                             1e-9 * std::max(std::fabs(span), std::fabs(declared)) +
                             1e-9 * std::fabs(h_.lastx->value);
    if (std::fabs(span - declared) > tolerance)
      out_.error(h_.lastx->line, "last-x",
                 "the last point lies " + numtext(span) + " from the first, " +
                     valuetext(*h_.lastx) + " puts it " + numtext(declared) + " from " +
                     valuetext(*h_.firstx));
  }
  // The reader takes the spacing from FIRSTX, LASTX and NPOINTS and notes a
  // DELTAX that disagrees: the points stay where they belong for it.
  if (h_.deltax && h_.firstx && h_.lastx && h_.npoints && h_.npoints->value >= 2) {
    const double n = std::round(h_.npoints->value);
    const double computed = (h_.lastx->value - h_.firstx->value) / (n - 1);
    const double ratio = h_.deltax->value / computed;
    // The logarithm treats a ratio and its inverse alike. With a computed spacing of 0.5, a DELTAX
    // of 0.50004 passes (8e-5) and 0.50006 does not (1.2e-4). The negated condition also catches a
    // NaN, an infinite ratio and a spacing of the opposite sign.
    if (!(ratio > 0 && finite(ratio) && std::fabs(std::log(ratio)) <= 1e-4))
      out_.warning(h_.deltax->line, "deltax",
                   valuetext(*h_.deltax) + " is not (LASTX - FIRSTX) / (NPOINTS - 1) = " +
                       numtext(computed) + ", the spacing the reader takes");
  }

  const double yfactor = h_.yfactor && h_.yfactor->value != 0 ? h_.yfactor->value : 1;
  // A value of the header against the data: written rounded, and perhaps
  // from the ordinate before it was rounded to a whole YFACTOR unit.
  const auto agrees = [&](const Given& g, double real) {
    // With YFACTOR 0.5 and MAXY written as 1000 the tolerance is 0.5 + 0.5 + about 0.001, so a
    // real maximum of 1001 agrees and 1002 does not.
    return std::fabs(g.value - real) <= std::fabs(yfactor) + halfunit(g.text) +
                                            1e-6 * std::max(std::fabs(g.value), std::fabs(real));
  };
  if (h_.firsty && !agrees(*h_.firsty, d.firsty * yfactor))
    out_.warning(h_.firsty->line, "first-y",
                 valuetext(*h_.firsty) + ", but the first ordinate is " + numtext(d.firsty) +
                     (yfactor != 1 ? " times YFACTOR " + numtext(yfactor) + " = " +
                                         numtext(d.firsty * yfactor)
                                   : std::string()) +
                     " (a wrong YFACTOR or a damaged first value?)");
  if (d.hasy) {
    double lo = d.miny * yfactor, hi = d.maxy * yfactor;
    // A negative YFACTOR turns the order round: raw values 2 and 10 times -1 are -2 and -10.
    if (lo > hi) std::swap(lo, hi);
    if (h_.miny && !agrees(*h_.miny, lo))
      out_.warning(h_.miny->line, "min-y",
                   valuetext(*h_.miny) + ", but the smallest ordinate is " + numtext(lo));
    if (h_.maxy && !agrees(*h_.maxy, hi))
      out_.warning(h_.maxy->line, "max-y",
                   valuetext(*h_.maxy) + ", but the largest ordinate is " + numtext(hi));
  }
}

}  // namespace tarnbeck
