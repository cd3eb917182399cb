#include "input/decode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "core/numtext.h"
#include "input/records.h"

namespace tarnbeck {

namespace {

// The pseudo-digit alphabets of compressed tables. The position of a
// character gives its value.
constexpr std::string_view kSqz = "ihgfedcba@ABCDEFGHI";  // -9..9, absolute
constexpr std::string_view kDif = "rqponmlkj%JKLMNOPQR";  // -9..9, difference
constexpr std::string_view kDup = "STUVWXYZs";            // 1..9, repeat count

constexpr std::int8_t kNone = 127;

// Every character's class in one table: what it is in a line of ordinates
// and, for a digit or a pseudo-digit, its value.
enum class CharKind : std::uint8_t { Other, Digit, Sqz, Dif, Dup };
struct CharClass {
  CharKind kind = CharKind::Other;
  std::int8_t value = kNone;  // digit 0..9, SQZ and DIF -9..9, DUP 1..9
};
using CharClasses = std::array<CharClass, 256>;

constexpr CharClasses makecharclasses() {
  CharClasses t{};
  for (int c = '0'; c <= '9'; ++c)
    t[static_cast<std::size_t>(c)] = {CharKind::Digit, static_cast<std::int8_t>(c - '0')};
  for (std::size_t i = 0; i < kSqz.size(); ++i)
    t[static_cast<unsigned char>(kSqz[i])] = {CharKind::Sqz,
                                              static_cast<std::int8_t>(static_cast<int>(i) - 9)};
  for (std::size_t i = 0; i < kDif.size(); ++i)
    t[static_cast<unsigned char>(kDif[i])] = {CharKind::Dif,
                                              static_cast<std::int8_t>(static_cast<int>(i) - 9)};
  for (std::size_t i = 0; i < kDup.size(); ++i)
    t[static_cast<unsigned char>(kDup[i])] = {CharKind::Dup, static_cast<std::int8_t>(i + 1)};
  return t;
}

constexpr CharClasses kClasses = makecharclasses();

const CharClass& classof(char c) {
  return kClasses[static_cast<unsigned char>(c)];
}
int valueif(char c, CharKind kind) {
  const CharClass& k = classof(c);
  return k.kind == kind ? k.value : kNone;
}
int sqzvalue(char c) {
  return valueif(c, CharKind::Sqz);
}
int difvalue(char c) {
  return valueif(c, CharKind::Dif);
}
int dupvalue(char c) {
  return valueif(c, CharKind::Dup);
}

bool isdigitch(char c) {
  return c >= '0' && c <= '9';
}
bool isblankch(char c) {
  return c == ' ' || c == '\t';
}
// Characters that may continue a numeral after its first character: digits
// and the point. A minus always starts a value of its own.
bool isnumeralch(char c) {
  return isdigitch(c) || c == '.';
}
// Characters that begin a number.
bool isnumberstart(char c) {
  return isdigitch(c) || c == '-' || c == '.';
}

bool ispairs(const Spectrum& sp) {
  return sp.isxypairs == TableLayout::Pairs;
}

// Characters between values. Pair lines separate with "," and ";"; other
// lines run signed plain values together ("100+5-3"), so a "+" there only
// separates.
bool isseparator(const Spectrum& sp, char c) {
  if (isblankch(c)) return true;
  return ispairs(sp) ? (c == ',' || c == ';') : c == '+';
}

void skipseparators(const Spectrum& sp, std::string_view& text) {
  std::size_t i = 0;
  while (i < text.size() && isseparator(sp, text[i])) ++i;
  text.remove_prefix(i);
}

// An "E" or "e" that directly follows a digit or point (before) and is
// followed by a sign and a digit is an exponent (4.6e-05), not a
// pseudo-digit; rest begins with the letter.
bool isexponent(char before, std::string_view rest) {
  if (rest.size() < 3 || (rest[0] != 'E' && rest[0] != 'e')) return false;
  return isnumeralch(before) && (rest[1] == '-' || rest[1] == '+') && isdigitch(rest[2]);
}

// The same for the letter at i of t.
bool isexponentat(std::string_view t, std::size_t i) {
  return i > 0 && i < t.size() && isexponent(t[i - 1], t.substr(i));
}

// A sign at i that belongs to such an exponent.
bool isexponentsign(std::string_view t, std::size_t i) {
  return i >= 1 && isexponentat(t, i - 1);
}

// Skips an exponent at i ("E-05"), returning the position after it, or i.
std::size_t skipexponent(std::string_view t, std::size_t i) {
  if (!isexponentat(t, i)) return i;
  i += 2;
  while (i < t.size() && isdigitch(t[i])) ++i;
  return i;
}

std::string overflowtext() {
  return std::string(std::strerror(ERANGE)) + " in EXTRACTJDXINT";
}

// The value of a number text; an overflow is reported and counts as 0.
double checkedvalue(Engine& en, std::string_view numtext) {
  double v = 0;
  if (!textvaluechecked(numtext, v)) {
    en.svc.message(overflowtext());
    return 0;
  }
  return v;
}

// Reads a numeral of a compressed line. head is the numeral's first
// character as text: the decimal value of a pseudo-digit ("-1", "0", "9") or
// the character itself. The numeral continues over the digits and points
// that follow in text (and an exponent after them); text loses them. A head
// of "0" adds nothing ("@5", "%5" and "05" read 5). lead is the head's
// character as it stood in the line, to tell an exponent from a pseudo-digit
// "E" ("A5E-3" is 0.015, "AE-3" is 1 and then 5).
double readnumeral(Engine& en, std::string_view head, char lead, std::string_view& text) {
  if (head == "0") head = {};

  // The head's digits, for the common case of a plain integer.
  bool simple = true;
  bool negative = false;
  std::uint64_t acc = 0;
  int ndigits = 0;
  for (std::size_t k = 0; k < head.size(); ++k) {
    const char c = head[k];
    if (k == 0 && c == '-') {
      negative = true;
    } else if (isdigitch(c)) {
      acc = acc * 10 + static_cast<std::uint64_t>(c - '0');
      ++ndigits;
    } else {
      simple = false;
    }
  }

  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (isdigitch(c)) {
      // Up to 15 digits an integer is exact in a double.
      if (ndigits < 15) {
        acc = acc * 10 + static_cast<std::uint64_t>(c - '0');
        ++ndigits;
      } else {
        simple = false;
      }
    } else if (c == '.') {
      simple = false;
    } else {
      break;
    }
  }
  if (isexponent(i > 0 ? text[i - 1] : lead, text.substr(i))) {
    simple = false;
    i += 2;
    while (i < text.size() && isdigitch(text[i])) ++i;
  }
  const std::string_view run = text.substr(0, i);
  text.remove_prefix(i);

  if (simple) {
    if (ndigits == 0) return 0;
    const double v = static_cast<double>(acc);
    return negative ? -v : v;
  }
  char small[128];
  if (head.size() + run.size() <= sizeof small) {
    if (!head.empty()) std::memcpy(small, head.data(), head.size());
    if (!run.empty()) std::memcpy(small + head.size(), run.data(), run.size());
    return checkedvalue(en, std::string_view(small, head.size() + run.size()));
  }
  std::string joined(head);
  joined.append(run);
  return checkedvalue(en, joined);
}

// The decimal text of a pseudo-digit value, -9..9.
std::string_view digittext(int v, char (&buf)[3]) {
  std::size_t n = 0;
  if (v < 0) {
    buf[n++] = '-';
    v = -v;
  }
  buf[n++] = static_cast<char>('0' + v);
  return std::string_view(buf, n);
}

// One ordinate of a line without compression: the next value between
// separators; a sign that does not belong to an exponent starts a new value.
double plainordinate(const Spectrum& sp, std::string_view& text) {
  skipseparators(sp, text);
  if (text.empty()) return 0;
  const bool pairs = ispairs(sp);
  std::size_t i = 1;
  while (i < text.size()) {
    char c = text[i];
    if (isblankch(c)) break;
    if (pairs) {
      if (c == ',' || c == ';') break;
    } else if ((c == '+' || c == '-') && !isexponentsign(text, i)) {
      break;
    }
    ++i;
  }
  double v = textvalue(text.substr(0, i));
  text.remove_prefix(i);
  skipseparators(sp, text);
  return v;
}

// Delivers one pending DUP repeat: in DIF mode the last difference added
// again, else the last value.
double repeatordinate(codecstate& st, bool& dif) {
  double v;
  if (st.difmode) {
    v = st.lasty + st.lastdiff;
    dif = true;
  } else {
    v = st.lasty;
    st.lastdiff = 0;
    dif = false;
  }
  --st.dupcount;
  st.lasty = v;
  return v;
}

// Decodes one ordinate; dif tells whether it was decoded in DIF mode (a DIF
// token, or a repeat while DIF mode holds), which makes a line's last
// ordinate a y-check value.
double decodeordinate(Engine& en, std::string_view& text, bool& dif) {
  Spectrum& sp = en.sp;
  dif = false;
  if (!sp.ycheck) return plainordinate(sp, text);

  codecstate& st = sp.codec;
  if (st.dupcount > 0) return repeatordinate(st, dif);

  // Blanks between compressed values are skipped; before a number they still
  // mark it as an absolute value of its own ('A10 55' is 110 and 55).
  const std::size_t before = text.size();
  skipseparators(sp, text);
  const bool separated = text.size() != before;
  if (text.empty()) {
    resetdecoder(st);
    return 0;
  }

  const char c = text[0];
  const std::string_view whole = text;
  text.remove_prefix(1);
  char buf[3];
  std::string_view head(&whole[0], 1);
  double v = 0;
  int d;
  if (separated && isnumberstart(c)) {
    // An absolute value after a separator.
  } else if (c == '-' && !st.linestart) {
    // A signed value run together with the one before ('A10-5', '@-5'): an
    // absolute value of its own, as if a blank stood before the sign. Only
    // as the line's first ordinate is a minus a plain number to report. The
    // values decoded so far cannot tell this: '@' leaves them as a fresh
    // line has them.
  } else if (c == '?') {
    st.difmode = kFalse;
    v = st.lasty;
  } else if ((d = difvalue(c)) != kNone) {
    head = digittext(d, buf);
    st.difmode = kTrue;
    v = st.lasty;
    dif = true;
  } else if ((d = sqzvalue(c)) != kNone) {
    head = digittext(d, buf);
    st.difmode = kFalse;
  } else if (isnumberstart(c) && c != '0') {
    resetdecoder(st);
    en.svc.message("Possible error on line containing " + std::string(whole) +
                   ": non-difdup character encountered");
  }
  v += readnumeral(en, head, c, text);
  st.lastdiff = v - st.lasty;
  st.lasty = v;
  st.linestart = kFalse;

  // A DUP count right after the value (blanks before it are skipped too).
  std::size_t k = 0;
  while (k < text.size() && isblankch(text[k])) ++k;
  if (k < text.size() && (d = dupvalue(text[k])) != kNone) {
    const char dupch = text[k];
    text.remove_prefix(k + 1);
    double count = readnumeral(en, digittext(d, buf), dupch, text);
    double repeats = count - 1;
    if (!(repeats > 0)) {
      st.dupcount = 0;
    } else if (repeats >= kMaxLineOrdinates) {
      st.dupcount = kMaxLineOrdinates;
    } else {
      st.dupcount = roundeven32(repeats);
    }
  }
  return v;
}

bool inrange(const Spectrum& sp, double x) {
  return sp.rangelo <= x && x <= sp.rangehi;
}

// True for a finite value that is not a whole number (every double of
// 2^52 or more is one): y != floor(y) for finite y, without a call.
bool isfraction(double y) {
  const double a = std::fabs(y);
  return a < 0x1p52 && static_cast<double>(static_cast<std::int64_t>(a)) != a;
}

// The extremes of the whole ordinates kept from a line, gathered as
// integers and taken into sp.miny and sp.maxy before any other ordinate and
// at the line's end, so that they are met in the order of the points.
struct WholeExtremes {
  std::int64_t lo = std::numeric_limits<std::int64_t>::max();
  std::int64_t hi = std::numeric_limits<std::int64_t>::min();
  void takeinto(Spectrum& sp) {
    if (lo > hi) return;
    const auto dlo = static_cast<double>(lo);
    const auto dhi = static_cast<double>(hi);
    if (dlo < sp.miny) sp.miny = dlo;
    if (dhi > sp.maxy) sp.maxy = dhi;
    *this = {};
  }
};

// The counts of an eligible point of the scanning pass: thinning across
// lines, kept-point statistics but the extremes, status text. True when the
// point is kept.
[[gnu::always_inline]] inline bool countpoint(Engine& en, double x, double y) {
  Spectrum& sp = en.sp;
  const std::int32_t keep = sp.ikeep > 0 ? sp.ikeep : 1;
  const bool kept = keep == 1 || sp.ipoint % keep == 0;
  if (kept) {
    if (sp.firstkeptx == kUnset) sp.firstkeptx = x;
    if (sp.firstkepty == kUnset) sp.firstkepty = y;
    sp.lastkeptx = x;
    if (sp.nkeptline < std::numeric_limits<std::int32_t>::max()) ++sp.nkeptline;
    if (sp.nkept < std::numeric_limits<std::int32_t>::max()) ++sp.nkept;
  }
  if (sp.ipoint < std::numeric_limits<std::int32_t>::max()) ++sp.ipoint;
  if (sp.ipoint % 100 == 0) en.display->pointsread(sp.ipoint);
  return kept;
}

// Counts an eligible point of the scanning pass, its extremes and fraction
// included.
[[gnu::always_inline]] inline void scanpoint(Engine& en, WholeExtremes& whole, double x, double y) {
  Spectrum& sp = en.sp;
  whole.takeinto(sp);
  if (!countpoint(en, x, y)) return;
  if (y < sp.miny) sp.miny = y;
  if (y > sp.maxy) sp.maxy = y;
  if (isfraction(y)) sp.isfractional = kTrue;
}

// The same for a whole ordinate: no fraction, extremes in integers.
[[gnu::always_inline]] inline void scanpoint(Engine& en, WholeExtremes& whole, double x,
                                             std::int64_t y) {
  if (!countpoint(en, x, static_cast<double>(y))) return;
  whole.lo = std::min(whole.lo, y);
  whole.hi = std::max(whole.hi, y);
}

// Whole ordinates are decoded in integers while they stay within this
// magnitude: a sum or difference of two such values, or of one and a numeral
// of at most 15 digits, is then exact in a double as well, so the integers
// give exactly the values the arithmetic in doubles gives.
constexpr std::int64_t kWholeLimit = std::int64_t{1} << 52;

bool withinwhole(std::int64_t v) {
  return v >= -kWholeLimit && v <= kWholeLimit;
}

// A double that the integer arithmetic can stand for: whole, within
// kWholeLimit, and not -0 (which a repeat would deliver as -0).
bool iswhole(double v) {
  return std::fabs(v) <= static_cast<double>(kWholeLimit) &&
         static_cast<double>(static_cast<std::int64_t>(v)) == v && !(v == 0 && std::signbit(v));
}

// The decoder's values while a line is walked, held in registers and
// exchanged with the record's codecstate around the general decoder. While
// whole holds, the last value and difference are the integers ilasty and
// ilastdiff; otherwise the doubles lasty and lastdiff.
struct Decoder {
  double lasty, lastdiff;
  std::int64_t ilasty = 0, ilastdiff = 0;
  std::int32_t dupcount;
  flag difmode, linestart;
  bool whole;
  explicit Decoder(const codecstate& st)
      : lasty(st.lasty),
        lastdiff(st.lastdiff),
        dupcount(st.dupcount),
        difmode(st.difmode),
        linestart(st.linestart),
        whole(iswhole(st.lasty) && iswhole(st.lastdiff)) {
    if (whole) {
      ilasty = static_cast<std::int64_t>(st.lasty);
      ilastdiff = static_cast<std::int64_t>(st.lastdiff);
    }
  }
  void store(codecstate& st) const {
    st.lasty = whole ? static_cast<double>(ilasty) : lasty;
    st.lastdiff = whole ? static_cast<double>(ilastdiff) : lastdiff;
    st.dupcount = dupcount;
    st.difmode = difmode;
    st.linestart = linestart;
  }
  // Goes on in doubles, with the same values.
  void leavewhole() {
    if (!whole) return;
    lasty = static_cast<double>(ilasty);
    lastdiff = static_cast<double>(ilastdiff);
    whole = false;
  }
};

bool isseparatorordinates(char c) {
  return isblankch(c) || c == '+';
}

// An exponent ("E-3", "e+12") at q, right after a digit.
bool exponentat(const char* q, const char* end) {
  return end - q >= 3 && (*q == 'E' || *q == 'e') && (q[1] == '-' || q[1] == '+') &&
         isdigitch(q[2]);
}

// The decimal digits at the start of the eight bytes at q, all converted at
// once: returns how many there are (0 to 8) and leaves their value in value.
// Within the word every byte is tested and weighed at the same time, so the
// numeral's length costs no decision.
[[gnu::always_inline]] inline unsigned leadingdigits(const char* q, std::uint64_t& value) {
  std::uint64_t w;
  std::memcpy(&w, q, sizeof w);  // the first character in the lowest byte
  // A byte below '0' borrows, one above '9' carries into its top bit; a
  // borrow or carry only reaches the bytes after it, which are not digits
  // taken.
  const std::uint64_t below = w - 0x3030303030303030u;
  const std::uint64_t above = w + 0x4646464646464646u;
  const std::uint64_t stops = (below | above) & 0x8080808080808080u;
  const unsigned n = stops == 0 ? 8 : static_cast<unsigned>(std::countr_zero(stops)) / 8;
  if (n == 0) {
    value = 0;
    return 0;
  }
  // The digits moved to the top, zeros before them, then combined in pairs,
  // fours and eights.
  std::uint64_t d = below << (8 * (8 - n));
  d = (d * 10 + (d >> 8)) & 0x00ff00ff00ff00ffu;
  d = (d * 100 + (d >> 16)) & 0x0000ffff0000ffffu;
  d = (d * 10000 + (d >> 32)) & 0xffffffffu;
  value = d;
  return n;
}

constexpr std::uint64_t kPow10[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Reads the digits from q on into acc, which holds ndigits digits already;
// false when the numeral would pass 15 digits (no longer exact in a double).
[[gnu::always_inline]] inline bool readdigits(const char*& q, const char* end, std::uint64_t& acc,
                                              int& ndigits) {
  if (end - q >= 8) {
    std::uint64_t v;
    const unsigned n = leadingdigits(q, v);
    if (n < 8) {
      acc = acc * kPow10[n] + v;
      ndigits += static_cast<int>(n);
      q += n;
      return true;
    }
  }
  for (; q < end && isdigitch(*q); ++q) {
    if (ndigits == 15) return false;
    acc = acc * 10 + static_cast<std::uint64_t>(*q - '0');
    ++ndigits;
  }
  return true;
}

// One token of a compressed line as read: its numeral (the pseudo-digit
// and the digits after it) and the repeats of a DUP count right after it
// (-1 without one).
struct TokenRead {
  std::int64_t numeral;
  std::int32_t repeats;
  bool isdif;
};

// The ordinates of compressed lines are nearly all an SQZ or DIF
// pseudo-digit followed by plain digits, perhaps with a DUP count in the
// same form right after it ("J23", "k5T", "@S12"). Such a token at p is
// read here exactly as decodeordinate reads it, without copies or calls,
// and p moves past it; anything else (a separator, "?", a plain number, a
// point, an exponent, a numeral of more than 15 digits) returns false with
// nothing read, for decodeordinate to take.
[[gnu::always_inline]] inline bool readtoken(const char*& p, const char* end, TokenRead& t) {
  const CharClass& head = classof(*p);
  if (head.kind != CharKind::Sqz && head.kind != CharKind::Dif) return false;
  const int d = head.value;
  // The pseudo-digit is the numeral's first digit ("@" and "%" add none).
  const char* q = p + 1;
  std::uint64_t acc = static_cast<std::uint64_t>(d < 0 ? -d : d);
  int ndigits = d != 0 ? 1 : 0;
  if (!readdigits(q, end, acc, ndigits)) return false;
  const char* next = q;
  std::int32_t repeats = -1;  // no DUP count
  if (q < end) {
    const char e = *q;
    if (e == '.' || isblankch(e) || (q > p + 1 && exponentat(q, end))) return false;
    // A DUP count directly after it.
    const CharClass& dup = classof(e);
    if (dup.kind == CharKind::Dup) {
      std::uint64_t count = static_cast<std::uint64_t>(dup.value);
      int countdigits = 1;
      const char* c = q + 1;
      if (!readdigits(c, end, count, countdigits)) return false;
      if (c < end && (*c == '.' || (c > q + 1 && exponentat(c, end)))) return false;
      repeats = count <= 1 ? 0
                : count - 1 >= static_cast<std::uint64_t>(kMaxLineOrdinates)
                    ? kMaxLineOrdinates
                    : static_cast<std::int32_t>(count - 1);
      next = c;
    }
  }
  // ndigits 0 (a lone "@" or "%") is 0 as well.
  const auto magnitude = static_cast<std::int64_t>(acc);
  t.numeral = d < 0 ? -magnitude : magnitude;
  t.repeats = repeats;
  t.isdif = head.kind == CharKind::Dif;
  p = next;
  return true;
}

// The ordinate of a token read, in the decoder's doubles.
double applytoken(Decoder& r, const TokenRead& t) {
  const double v = (t.isdif ? r.lasty : 0.0) + static_cast<double>(t.numeral);
  r.lastdiff = v - r.lasty;
  r.lasty = v;
  return v;
}

// The same in its integers: false, with the decoder gone over to doubles
// and nothing applied, when the value would leave kWholeLimit.
bool applytokenwhole(Decoder& r, const TokenRead& t, std::int64_t& y) {
  const std::int64_t v = (t.isdif ? r.ilasty : 0) + t.numeral;
  if (!withinwhole(v)) {
    r.leavewhole();
    return false;
  }
  r.ilastdiff = v - r.ilasty;
  r.ilasty = v;
  y = v;
  return true;
}

bool nonseparatorin(const char* p, const char* end) {
  for (; p < end; ++p)
    if (!isseparatorordinates(*p)) return true;
  return false;
}

// True while the rest [p, end) of a compressed line of ordinates holds an
// ordinate: a repeat pending, or a character that is no separator.
[[gnu::always_inline]] inline bool compressedleft(const Decoder& r, const char* p,
                                                  const char* end) {
  if (r.dupcount > 0) return true;
  if (p == end) return false;
  return !isseparatorordinates(*p) || nonseparatorin(p + 1, end);
}

// The next ordinate of a compressed line: a pending repeat, a token read
// by readtoken or, for anything else, the general decoder. Whole values
// come as the integer iy (the result is true), others as the double y;
// dif tells whether it was decoded in DIF mode.
[[gnu::always_inline]] inline bool compressedordinate(Engine& en, Decoder& r, const char*& p,
                                                      const char* end, std::int64_t& iy, double& y,
                                                      bool& dif) {
  if (r.dupcount > 0) {
    // A pending repeat: in DIF mode the last difference again.
    --r.dupcount;
    dif = r.difmode != 0;
    if (r.whole) {
      if (!r.difmode) {
        r.ilastdiff = 0;
        iy = r.ilasty;
        return true;
      }
      const std::int64_t v = r.ilasty + r.ilastdiff;
      if (withinwhole(v)) {
        r.ilasty = iy = v;
        return true;
      }
      r.leavewhole();
    }
    if (r.difmode) {
      y = r.lasty + r.lastdiff;
    } else {
      y = r.lasty;
      r.lastdiff = 0;
    }
    r.lasty = y;
    return false;
  }
  TokenRead t;
  if (readtoken(p, end, t)) {
    r.difmode = asflag(t.isdif);
    r.linestart = kFalse;
    if (t.repeats >= 0) r.dupcount = t.repeats;
    dif = t.isdif;
    if (r.whole && applytokenwhole(r, t, iy)) return true;
    y = applytoken(r, t);
    return false;
  }
  codecstate& st = en.sp.codec;
  r.store(st);
  std::string_view rest(p, static_cast<std::size_t>(end - p));
  y = decodeordinate(en, rest, dif);
  p = rest.data();
  r = Decoder(st);
  return false;
}

// walkline for a compressed line of ordinates (the rest text after its
// abscissa x): the same points, the same hold, the same decoder state, the
// same count of ordinates and the same stop at too many. take is called with
// a whole ordinate as std::int64_t and with any other as double.
template <typename Take>
void walkcompressed(Engine& en, std::string_view text, double x, double step, Take take) {
  Spectrum& sp = en.sp;
  codecstate& st = sp.codec;
  Decoder r(st);
  const char* p = text.data();
  const char* const end = p + text.size();
  // The range in registers: the points taken are stored where the
  // compiler cannot tell them from the spectrum's fields.
  const double lo = sp.rangelo, hi = sp.rangehi;
  std::int32_t n = 0;
  while (compressedleft(r, p, end)) {
    if (n >= kMaxLineOrdinates) {
      r.dupcount = 0;
      sp.overlongline = kTrue;
      break;
    }
    std::int64_t iy = 0;
    double y = 0;
    bool dif;
    const bool whole = compressedordinate(en, r, p, end, iy, y, dif);
    ++n;
    if (dif && !compressedleft(r, p, end)) {
      sp.held = {x, whole ? static_cast<double>(iy) : y};
      sp.hasheld = kTrue;
      break;
    }
    if (lo <= x && x <= hi) {  // take uses no decoder state
      if (whole) {
        take(x, iy);
      } else {
        take(x, y);
      }
    }
    x += step;
  }
  r.store(st);
  sp.lineordinates = n;
}

// Walks the points of one data line, the same way for every pass: calls
// take(x, y) for each point in range, holds a last ordinate decoded in DIF
// mode of a compressed line as a possible y-check value.
template <typename Take>
void walkline(Engine& en, std::string_view line, Take take) {
  Spectrum& sp = en.sp;
  sp.lineordinates = 0;
  sp.overlongline = kFalse;
  std::string_view text = trimview(line);
  if (text.empty()) return;
  // Another data line: a held ordinate was the y-check value of this one.
  sp.hasheld = kFalse;
  const bool pairs = ispairs(sp);
  const double step = sp.deltax / sp.xfactor;
  double x = readabscissa(sp, text);
  if (sp.ycheck && !pairs) {
    walkcompressed(en, text, x, step, take);
    return;
  }
  std::int32_t n = 0;
  while (ordinatesleft(sp, text)) {
    if (n >= kMaxLineOrdinates) {
      sp.codec.dupcount = 0;
      sp.overlongline = kTrue;
      break;
    }
    bool dif;
    double y = decodeordinate(en, text, dif);
    ++n;
    if (sp.ycheck && dif && !ordinatesleft(sp, text)) {
      sp.held = {x, y};
      sp.hasheld = kTrue;
      break;
    }
    if (inrange(sp, x)) take(x, y);
    x = pairs ? readabscissa(sp, text) : x + step;
  }
  sp.lineordinates = n;
}

[[gnu::always_inline]] inline void storepoint(Spectrum& sp, std::size_t n, double x, double y) {
  if (n >= sp.pts.size()) sp.pts.resize(std::max(n + 1, sp.pts.size() * 2));
  sp.pts[n] = {x, y};
}

}  // namespace

void resetdecoder(codecstate& st) {
  st.difmode = kFalse;
  st.lasty = 0;
  st.lastdiff = 0;
  st.dupcount = 0;
  st.linestart = kTrue;
}

void detectdataform(Spectrum& sp, std::string_view line) {
  sp.ycheck = kFalse;
  sp.isxypairs =
      line.find(',') != std::string_view::npos ? TableLayout::Pairs : TableLayout::Ordinates;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (sqzvalue(line[i]) != kNone && !isexponentat(line, i)) {
      sp.ycheck = kTrue;
      return;
    }
  }
}

double readabscissa(Spectrum& sp, std::string_view& text) {
  skipseparators(sp, text);
  if (!sp.ycheck) return plainordinate(sp, text) - sp.xoffsetraw;

  resetdecoder(sp.codec);
  const bool pairs = ispairs(sp);
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (!(isnumeralch(c) || c == '-' || c == '+')) break;
    // A sign after the first character starts the first ordinate, as in
    // '100-5A3'.
    if (i > 0 && (c == '-' || c == '+') && !pairs) break;
    ++i;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    if (i + 1 < text.size() && isblankch(text[i + 1])) {
      // "1.5E 3": an exponent written after a blank.
      i += 2;
      while (i < text.size() && isdigitch(text[i])) ++i;
    } else {
      i = skipexponent(text, i);
    }
  }
  double x = textvalue(text.substr(0, i)) - sp.xoffsetraw;
  text.remove_prefix(i);
  skipseparators(sp, text);
  return x;
}

double EXTRACTJDXINT(Engine& en, std::string_view& text) {
  if (!en.sp.ycheck) {
    std::size_t i = 0;
    while (i < text.size() && !isblankch(text[i])) ++i;
    double v = textvalue(text.substr(0, i));
    text = trimview(text.substr(i));
    return v;
  }
  if (text.empty()) return 0;
  std::size_t stop = 1;
  while (stop < text.size() && (isnumeralch(text[stop]) || text[stop] == '-')) ++stop;
  const std::size_t start = text[0] == '0' ? 1 : 0;
  double v = checkedvalue(en, text.substr(start, stop - start));
  text.remove_prefix(stop);
  return v;
}

double nextordinate(Engine& en, std::string_view& text) {
  bool dif;
  return decodeordinate(en, text, dif);
}

bool ordinatesleft(const Spectrum& sp, std::string_view text) {
  if (sp.ycheck && sp.codec.dupcount > 0) return true;
  for (char c : text)
    if (!isseparator(sp, c)) return true;
  return false;
}

int countordinates(Engine& en, std::string_view line) {
  Spectrum& sp = en.sp;
  if (ispairs(sp)) return 0;
  std::string_view text = trimview(line);
  readabscissa(sp, text);
  std::int32_t n = 0;
  bool dif;
  while (ordinatesleft(sp, text) && n < kMaxLineOrdinates) {
    decodeordinate(en, text, dif);
    ++n;
  }
  sp.codec.dupcount = 0;
  return n;
}

int scandataline(Engine& en, std::string_view line) {
  en.sp.nkeptline = 0;
  WholeExtremes whole;
  walkline(en, line, [&](double x, auto y) { scanpoint(en, whole, x, y); });
  whole.takeinto(en.sp);
  return en.sp.nkeptline;
}

int loaddataline(Engine& en, std::string_view line) {
  Spectrum& sp = en.sp;
  std::size_t n = 0;
  walkline(en, line, [&](double x, auto y) { storepoint(sp, ++n, x, static_cast<double>(y)); });
  return static_cast<int>(n);
}

int scanheldpoint(Engine& en) {
  Spectrum& sp = en.sp;
  sp.nkeptline = 0;
  if (!sp.hasheld) return 0;
  sp.hasheld = kFalse;
  WholeExtremes whole;
  if (inrange(sp, sp.held.x)) scanpoint(en, whole, sp.held.x, sp.held.y);
  return sp.nkeptline;
}

int loadheldpoint(Engine& en) {
  Spectrum& sp = en.sp;
  if (!sp.hasheld) return 0;
  sp.hasheld = kFalse;
  if (!inrange(sp, sp.held.x)) return 0;
  storepoint(sp, 1, sp.held.x, sp.held.y);
  return 1;
}

void dropheldpoint(Spectrum& sp) {
  sp.hasheld = kFalse;
  sp.held = {};
}

bool leadingordinate(Spectrum& sp, std::string_view line, double& y) {
  if (!sp.ycheck || ispairs(sp)) return false;
  std::string_view text = trimview(line);
  readabscissa(sp, text);
  if (text.empty()) return false;
  Decoder r(sp.codec);
  r.leavewhole();
  const char* p = text.data();
  TokenRead t;
  if (!readtoken(p, p + text.size(), t)) return false;
  y = applytoken(r, t);
  return true;
}

bool ycheckagrees(double check, double first) {
  if (check == first) return true;
  if (check == std::floor(check) && first == std::floor(first)) return false;
  return std::fabs(check - first) <= 1e-9 * std::max(std::fabs(check), std::fabs(first)) + 1e-12;
}

void checkfirstx(Engine& en, std::string_view line) {
  Spectrum& sp = en.sp;
  std::string_view text = trimview(line);
  const double x = readabscissa(sp, text);
  const double shift = x - sp.firstx / sp.xfactor;
  // A zero XFACTOR gives no usable offset.
  if (!std::isfinite(shift)) return;
  sp.xoffsetraw = roundeven32(shift);
  if (sp.xoffsetraw != 0) {
    sp.notes += "$$ correcting for firstx,first abscissa inconsistencies with an x-offset of ";
    sp.notes += numtext(sp.xoffsetraw * sp.xfactor);
    sp.notes += " ";
    sp.notes += sp.xunits;
    sp.notes += crlf;
  }
}

}  // namespace tarnbeck
