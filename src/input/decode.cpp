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
  // After a token's digits: a point, a blank or an exponent's letter, which
  // make the token one for the general decoder.
  bool stopsfast = false;
  // After a token's digits, a character that needs a look: stopsfast or a
  // DUP count.
  bool needslook = false;
};
static_assert(sizeof(CharClass) == 4);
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
  for (const char c : {'.', ' ', '\t', 'E', 'e'}) t[static_cast<unsigned char>(c)].stopsfast = true;
  for (CharClass& k : t) k.needslook = k.stopsfast || k.kind == CharKind::Dup;
  return t;
}

constexpr CharClasses kClasses = makecharclasses();

// What the run decoder needs of a token's head: whether it is an SQZ or DIF
// pseudo-digit, its magnitude times 1, 10 and 100 (the head of a token of
// none, one or two more digits), its sign as a mask (-1 negative) and a
// mask that keeps the last value for a DIF head.
struct HeadClass {
  std::uint64_t scaled[3] = {};
  std::int64_t sign = 0;
  std::int64_t difmask = 0;
  bool pseudo = false;
};
using HeadClasses = std::array<HeadClass, 256>;

constexpr HeadClasses makeheadclasses() {
  HeadClasses t{};
  for (std::size_t c = 0; c < 256; ++c) {
    const CharClass& k = kClasses[c];
    if (k.kind != CharKind::Sqz && k.kind != CharKind::Dif) continue;
    const auto magnitude = static_cast<std::uint64_t>(k.value < 0 ? -k.value : k.value);
    t[c] = {{magnitude, magnitude * 10, magnitude * 100},
            k.value < 0 ? -1 : 0,
            k.kind == CharKind::Dif ? -1 : 0,
            true};
  }
  return t;
}

constexpr HeadClasses kHeads = makeheadclasses();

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
    ++en.sp.decodermessages;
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
    ++en.sp.decodermessages;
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
// included. True when the point is kept.
[[gnu::always_inline]] inline bool scanpoint(Engine& en, WholeExtremes& whole, double x, double y) {
  Spectrum& sp = en.sp;
  whole.takeinto(sp);
  if (!countpoint(en, x, y)) return false;
  if (y < sp.miny) sp.miny = y;
  if (y > sp.maxy) sp.maxy = y;
  if (isfraction(y)) sp.isfractional = kTrue;
  return true;
}

// The same for a whole ordinate: no fraction, extremes in integers.
[[gnu::always_inline]] inline bool scanpoint(Engine& en, WholeExtremes& whole, double x,
                                             std::int64_t y) {
  if (!countpoint(en, x, static_cast<double>(y))) return false;
  whole.lo = std::min(whole.lo, y);
  whole.hi = std::max(whole.hi, y);
  return true;
}

// Whole ordinates are decoded in integers while they stay within this
// magnitude: a sum or difference of two such values, or of one and a numeral
// of at most 15 digits, is then exact in a double as well, so the integers
// give exactly the values the arithmetic in doubles gives.
constexpr std::int64_t kWholeLimit = std::int64_t{1} << 52;

bool withinwhole(std::int64_t v) {
  // -kWholeLimit..kWholeLimit moved to 0..2 kWholeLimit: one test.
  return static_cast<std::uint64_t>(v) + static_cast<std::uint64_t>(kWholeLimit) <=
         2 * static_cast<std::uint64_t>(kWholeLimit);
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

constexpr std::uint64_t kPow10[17] = {1,
                                      10,
                                      100,
                                      1000,
                                      10000,
                                      100000,
                                      1000000,
                                      10000000,
                                      100000000,
                                      1000000000,
                                      10000000000,
                                      100000000000,
                                      1000000000000,
                                      10000000000000,
                                      100000000000000,
                                      1000000000000000,
                                      10000000000000000};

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
  std::int64_t numeral = 0;
  std::int32_t repeats = -1;
  bool isdif = false;
  TokenRead() = default;
  // The token of an SQZ or DIF head, the magnitude of its numeral and its
  // repeats.
  TokenRead(const CharClass& head, std::uint64_t magnitude, std::int32_t dups)
      : numeral(head.value < 0 ? -static_cast<std::int64_t>(magnitude)
                               : static_cast<std::int64_t>(magnitude)),
        repeats(dups),
        isdif(head.kind == CharKind::Dif) {}
};

// The repeats a DUP count asks for: count - 1, none for a count below 2, and
// no more than a line may hold.
std::int32_t repeatsof(std::uint64_t count) {
  if (count <= 1) return 0;
  if (count - 1 >= static_cast<std::uint64_t>(kMaxLineOrdinates)) return kMaxLineOrdinates;
  return static_cast<std::int32_t>(count - 1);
}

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
      repeats = repeatsof(count);
      next = c;
    }
  }
  // ndigits 0 (a lone "@" or "%") is 0 as well.
  t = {head, acc, repeats};
  p = next;
  return true;
}

// The eight bytes of the text from q (at most end) on as one word, the byte
// at q the lowest; bytes past end read as 0, which ends a token as the end
// of the text does. The text holds at least eight bytes before end: near
// the end the word is its last eight bytes shifted down, so that nothing
// past the end is read, and no branch tells the two apart.
[[gnu::always_inline]] inline std::uint64_t wordat(const char* q, const char* end) {
  const char* const at = end - q >= 8 ? q : end - 8;
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  // Shifted twice: the shift reaches 64 when q is end.
  const auto half = static_cast<unsigned>(q - at) * 4;
  return (w >> half) >> half;
}

// The number of decimal digits at the start of the word w (0 to 8) and, in
// value, their value; every byte is tested and weighed at once.
[[gnu::always_inline]] inline unsigned worddigits(std::uint64_t w, std::uint64_t& value) {
  const std::uint64_t below = w - 0x3030303030303030u;
  const std::uint64_t above = w + 0x4646464646464646u;
  const std::uint64_t stops = (below | above) & 0x8080808080808080u;
  const unsigned n = stops == 0 ? 8 : static_cast<unsigned>(std::countr_zero(stops)) / 8;
  // The digits moved to the top (shifted twice: by 64 in all for none),
  // then combined in pairs, fours and eights.
  const unsigned half = 32 - 4 * n;
  std::uint64_t v = (below << half) << half;
  v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ffu;
  v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffffu;
  v = (v * 10000 + (v >> 32)) & 0xffffffffu;
  value = v;
  return n;
}

// readtoken with its text read a word at a time (wordat: at least eight
// bytes of text before end): the head and up to six digits from one
// word, a DUP count and the character after it from a second. The same
// result as readtoken where it returns true; false, with nothing read, for
// whatever it leaves to readtoken (a numeral of seven digits or more among
// them) or to the general decoder.
[[gnu::always_inline]] inline bool readtokenat(const char*& p, const char* end, TokenRead& t) {
  const std::uint64_t w = wordat(p, end);
  const CharClass& head = kClasses[w & 0xff];
  if (head.kind != CharKind::Sqz && head.kind != CharKind::Dif) return false;
  // The digits after the head: the word's other bytes, its top byte
  // shifted in as 0, which stops them.
  std::uint64_t v;
  const unsigned n = worddigits(w >> 8, v);
  if (n == 7) return false;
  const int d = head.value;
  const std::uint64_t magnitude = static_cast<std::uint64_t>(d < 0 ? -d : d) * kPow10[n] + v;
  const char* q = p + 1 + n;
  const auto e = static_cast<unsigned char>(w >> (8 * (n + 1)));
  const CharClass& after = kClasses[e];
  if (after.stopsfast &&
      (e == '.' || isblankch(static_cast<char>(e)) || (n > 0 && exponentat(q, end))))
    return false;
  std::int32_t repeats = -1;  // no DUP count
  if (after.kind == CharKind::Dup) {
    const std::uint64_t w2 = wordat(q + 1, end);
    std::uint64_t digits;
    const unsigned m = worddigits(w2, digits);
    if (m == 8) return false;
    const std::uint64_t count = static_cast<std::uint64_t>(after.value) * kPow10[m] + digits;
    const auto c = static_cast<unsigned char>(w2 >> (8 * m));
    q += 1 + m;
    if (c == '.' || (m > 0 && exponentat(q, end))) return false;
    repeats = repeatsof(count);
  }
  t = {head, magnitude, repeats};
  p = q;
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

// A compressed line's whole ordinates are decoded in runs of at most this
// many and handed on a run at a time: a DUP count of a million asks for no
// more memory than a short line.
constexpr int kRunSize = 256;

// A run of whole points: abscissas and ordinates side by side.
struct WholeRun {
  double xs[kRunSize];
  std::int64_t ys[kRunSize];
};

// The ordinates of a compressed line that need no general decoding, as
// compressedordinate decodes them one by one: pending repeats, then tokens
// readtokenat takes, while the decoder is whole and their values stay within
// kWholeLimit. At most room of them go to run, each with its abscissa x,
// which steps on by step; the decoder's DIF mode afterwards tells whether
// the last was decoded in DIF mode. Stops, with p and the decoder at the
// ordinate it leaves for compressedordinate, before anything else. At least
// eight bytes of text lie before end (see wordat).
[[gnu::always_inline]] inline int wholerun(Decoder& r, const char*& p, const char* end, double& x,
                                           double step, WholeRun& run, int room) {
  int k = 0;
  std::int64_t last = r.ilasty, diff = r.ilastdiff;
  bool difmode = r.difmode != 0;
  std::int32_t pending = r.dupcount;
  const auto put = [&](std::int64_t y) {
    run.xs[k] = x;
    run.ys[k] = y;
    x += step;
    ++k;
  };
  // Repeats: in DIF mode the last difference again, else the last value.
  const auto repeat = [&] {
    for (; pending > 0 && k < room; --pending) {
      if (difmode) {
        const std::int64_t v = last + diff;
        if (!withinwhole(v)) return;
        last = v;
      } else {
        diff = 0;
      }
      put(last);
    }
  };
  repeat();
  const char* const start = p;
  // One ordinate from the word w at p. The common token is read here: a
  // pseudo-digit and at most two digits with nothing after them that needs
  // a look (readtokenat's reading, shortened); anything else goes through
  // readtokenat. False, with nothing taken, for what the run leaves.
  const auto token = [&](std::uint64_t w) __attribute__((always_inline)) {
    const HeadClass& head = kHeads[w & 0xff];
    const std::uint64_t rest = w >> 8;
    const std::uint64_t below = rest - 0x3030303030303030u;
    const std::uint64_t stops = (below | (rest + 0x4646464646464646u)) & 0x8080808080808080u;
    const auto n = static_cast<unsigned>(std::countr_zero(stops)) / 8;
    // The byte after the digits (shifted twice: n may be 7, when no byte
    // of the word is left and the token is readtokenat's anyway).
    const CharClass& after = kClasses[static_cast<unsigned char>((w >> (8 * n)) >> 8)];
    std::int64_t v;
    if (head.pseudo && n <= 2 && !after.needslook) [[likely]] {
      // The digits in the two bytes after the head, moved up so that the
      // last one is the upper byte: none, one or two of them read alike.
      const std::uint64_t two = (below << (16 - 8 * n)) & 0xffff;
      const auto magnitude =
          static_cast<std::int64_t>(head.scaled[n] + (two & 0xff) * 10 + (two >> 8));
      const std::int64_t numeral = (magnitude ^ head.sign) - head.sign;
      v = (last & head.difmask) + numeral;
      if (!withinwhole(v)) return false;
      p += 1 + n;
      difmode = head.difmask != 0;
    } else {
      const char* next = p;
      TokenRead t;
      if (!readtokenat(next, end, t)) return false;
      v = (t.isdif ? last : 0) + t.numeral;
      if (!withinwhole(v)) return false;
      p = next;
      difmode = t.isdif;
      pending = t.repeats > 0 ? t.repeats : 0;
    }
    diff = v - last;
    last = v;
    put(v);
    if (pending == 0) return true;
    // The run ends where a repeat does not fit (or leaves kWholeLimit).
    repeat();
    return pending == 0;
  };
  // Eight bytes at p lie within the text; then the last few, read by
  // wordat.
  if (pending == 0) {
    while (k < room && end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, sizeof w);
      if (!token(w)) break;
    }
    if (pending == 0 && end - p < 8)
      while (k < room && p != end && token(wordat(p, end))) {
      }
  }
  if (p != start) r.linestart = kFalse;
  r.difmode = asflag(difmode);
  r.dupcount = pending;
  r.ilasty = last;
  r.ilastdiff = diff;
  return k;
}

// Hands the points of a run that lie in [lo, hi] to sink.run, or one by
// one to sink.point. The abscissas of a line move one way, each the one
// before plus the same step rounded, so when the first and the last lie in
// the range every one does.
template <typename Sink>
void takerun(Sink& sink, const WholeRun& run, int k, double lo, double hi) {
  if (k == 0) return;
  const double a = run.xs[0], b = run.xs[k - 1];
  if (lo <= a && a <= hi && lo <= b && b <= hi) {
    sink.run(run.xs, run.ys, k);
    return;
  }
  for (int i = 0; i < k; ++i)
    if (lo <= run.xs[i] && run.xs[i] <= hi) sink.point(run.xs[i], run.ys[i]);
}

// walkline for a compressed line of ordinates (the rest text after its
// abscissa x, the line beginning at begin): the same points, the same hold,
// the same decoder state, the same count of ordinates and the same stop at
// too many. Runs of whole ordinates go to sink.run(xs, ys, n) (abscissas and
// ordinates side by side, every point in range); the points between them
// one by one to sink.point(x, y), with a whole ordinate as std::int64_t and
// any other as double.
template <typename Sink>
void walkcompressed(Engine& en, const char* begin, std::string_view text, double x, double step,
                    Sink& sink, LeadingOrdinate* leading) {
  Spectrum& sp = en.sp;
  codecstate& st = sp.codec;
  Decoder r(st);
  const char* p = text.data();
  const char* const end = p + text.size();
  // The range in registers: the points taken are stored where the
  // compiler cannot tell them from the spectrum's fields.
  const double lo = sp.rangelo, hi = sp.rangehi;
  // The run decoder reads words of eight bytes within the line.
  const bool wordwise = end - begin >= 8;
  std::int32_t n = 0;
  WholeRun run;
  while (true) {
    if (r.whole && wordwise) {
      const int k = wholerun(r, p, end, x, step, run, std::min(kRunSize, kMaxLineOrdinates - n));
      if (k > 0) {
        // A line begins with no repeat pending: its first ordinate here is
        // a token's.
        if (n == 0 && leading) *leading = {true, static_cast<double>(run.ys[0])};
        n += k;
        // The line's last ordinate, decoded in DIF mode, is held back.
        if (r.difmode && !compressedleft(r, p, end)) {
          takerun(sink, run, k - 1, lo, hi);
          sp.held = {run.xs[k - 1], static_cast<double>(run.ys[k - 1])};
          sp.hasheld = kTrue;
          break;
        }
        takerun(sink, run, k, lo, hi);
      }
    }
    if (!compressedleft(r, p, end)) break;
    if (n >= kMaxLineOrdinates) {
      r.dupcount = 0;
      sp.overlongline = kTrue;
      break;
    }
    if (n == 0 && leading) {
      const char* q = p;
      TokenRead t;
      if (readtoken(q, end, t)) *leading = {true, static_cast<double>(t.numeral)};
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
    if (lo <= x && x <= hi) {  // the sink uses no decoder state
      if (whole) {
        sink.point(x, iy);
      } else {
        sink.point(x, y);
      }
    }
    x += step;
  }
  r.store(st);
  sp.lineordinates = n;
}

// Walks the points of one data line, the same way for every pass: hands
// each point in range to the sink (see walkcompressed), holds a last
// ordinate decoded in DIF mode of a compressed line as a possible y-check
// value, and where leading is given, notes the line's leading ordinate in
// it.
template <typename Sink>
void walkline(Engine& en, std::string_view line, Sink& sink, LeadingOrdinate* leading = nullptr) {
  Spectrum& sp = en.sp;
  sp.lineordinates = 0;
  sp.overlongline = kFalse;
  std::string_view text = trimview(line);
  if (text.empty()) return;
  const char* const begin = text.data();
  // Another data line: a held ordinate was the y-check value of this one.
  sp.hasheld = kFalse;
  const bool pairs = ispairs(sp);
  const double step = sp.deltax / sp.xfactor;
  double x = readabscissa(sp, text);
  if (sp.ycheck && !pairs) {
    walkcompressed(en, begin, text, x, step, sink, leading);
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
    if (inrange(sp, x)) sink.point(x, y);
    x = pairs ? readabscissa(sp, text) : x + step;
  }
  sp.lineordinates = n;
}

[[gnu::always_inline]] inline void storepoint(Spectrum& sp, std::size_t n, double x, double y) {
  if (n >= sp.pts.size()) sp.pts.resize(std::max(n + 1, sp.pts.size() * 2));
  sp.pts[n] = {x, y};
}

// The scanning pass's sink: the counts and statistics of the points kept,
// which go on to kept where it is given.
struct ScanSink {
  Engine& en;
  WholeExtremes whole;
  KeptPoints* kept = nullptr;

  void point(double x, double y) {
    if (scanpoint(en, whole, x, y) && kept) kept->point(x, y);
  }
  void point(double x, std::int64_t y) {
    if (scanpoint(en, whole, x, y) && kept) kept->whole(&x, &y, 1);
  }

  // A run of whole points counted at once, as point would count them one by
  // one: the kept ones are those whose count of points before them is a
  // multiple of the keep step. Until the first point is kept, and near the
  // counts' saturation, point by point.
  void run(const double* xs, const std::int64_t* ys, int k) {
    Spectrum& sp = en.sp;
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    if (sp.firstkeptx == kUnset || sp.firstkepty == kUnset || sp.ipoint > kMax - k) {
      for (int i = 0; i < k; ++i) point(xs[i], ys[i]);
      return;
    }
    const std::int32_t keep = sp.ikeep > 0 ? sp.ikeep : 1;
    const std::int32_t before = sp.ipoint;
    const std::int32_t first = keep == 1 ? 0 : (keep - before % keep) % keep;
    if (first < k) {
      // Two of each extreme, so that neither waits for the one before.
      std::int64_t lo[2] = {whole.lo, whole.lo}, hi[2] = {whole.hi, whole.hi};
      int i = first;
      for (; i + keep < k; i += 2 * keep) {
        lo[0] = std::min(lo[0], ys[i]);
        hi[0] = std::max(hi[0], ys[i]);
        lo[1] = std::min(lo[1], ys[i + keep]);
        hi[1] = std::max(hi[1], ys[i + keep]);
      }
      if (i < k) {
        lo[0] = std::min(lo[0], ys[i]);
        hi[0] = std::max(hi[0], ys[i]);
        i += keep;
      }
      const int last = i - keep;
      whole.lo = std::min(lo[0], lo[1]);
      whole.hi = std::max(hi[0], hi[1]);
      sp.lastkeptx = xs[last];
      const std::int64_t nkept = (last - first) / keep + 1;
      sp.nkeptline = static_cast<std::int32_t>(std::min<std::int64_t>(sp.nkeptline + nkept, kMax));
      sp.nkept = static_cast<std::int32_t>(std::min<std::int64_t>(sp.nkept + nkept, kMax));
      if (kept) handon(xs, ys, k, first, keep);
    }
    sp.ipoint = before + k;
    // The status every 100 points, as each count passes a multiple of 100.
    for (std::int64_t m = (before / 100 + 1) * std::int64_t{100}; m <= sp.ipoint; m += 100)
      en.display->pointsread(static_cast<std::int32_t>(m));
  }

  // The points first, first + keep, ... of a run (k of them) to kept.
  void handon(const double* xs, const std::int64_t* ys, int k, int first, std::int32_t keep) {
    if (keep == 1) {
      kept->whole(xs, ys, k);
      return;
    }
    double kx[kRunSize];
    std::int64_t ky[kRunSize];
    int n = 0;
    for (int i = first; i < k; i += keep, ++n) {
      kx[n] = xs[i];
      ky[n] = ys[i];
    }
    kept->whole(kx, ky, n);
  }
};

// The sink of the loading pass for a conversion: whole points into
// LinePoints while every point is whole, then all of them into sp.pts.
struct LineSink {
  Spectrum& sp;
  LinePoints& out;
  std::size_t n = 0;

  void point(double x, std::int64_t y) {
    if (!out.whole) {
      storepoint(sp, ++n, x, static_cast<double>(y));
      return;
    }
    out.xs.push_back(x);
    out.ys.push_back(y);
    ++n;
  }
  void point(double x, double y) {
    if (out.whole) {
      // The line's first point that is not whole: the points go to sp.pts.
      out.whole = false;
      if (n >= sp.pts.size()) sp.pts.resize(std::max(n + 1, sp.pts.size() * 2));
      for (std::size_t i = 0; i < n; ++i)
        sp.pts[i + 1] = {out.xs[i], static_cast<double>(out.ys[i])};
    }
    storepoint(sp, ++n, x, y);
  }
  void run(const double* xs, const std::int64_t* ys, int k) {
    if (!out.whole) {
      for (int i = 0; i < k; ++i) point(xs[i], ys[i]);
      return;
    }
    out.xs.insert(out.xs.end(), xs, xs + k);
    out.ys.insert(out.ys.end(), ys, ys + k);
    n += static_cast<std::size_t>(k);
  }
};

// The loading pass's sink: the points into sp.pts[1..n].
struct LoadSink {
  Spectrum& sp;
  std::size_t n = 0;

  void point(double x, double y) { storepoint(sp, ++n, x, y); }
  void point(double x, std::int64_t y) { storepoint(sp, ++n, x, static_cast<double>(y)); }
  void run(const double* xs, const std::int64_t* ys, int k) {
    const std::size_t end = n + static_cast<std::size_t>(k);
    if (end >= sp.pts.size()) sp.pts.resize(std::max(end + 1, sp.pts.size() * 2));
    xypoint* to = sp.pts.data() + n + 1;
    for (int i = 0; i < k; ++i) to[i] = {xs[i], static_cast<double>(ys[i])};
    n = end;
  }
};

// Powers of ten that a double holds exactly.
constexpr double kExactPow10[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The decimal digits at q, up to sixteen, read two words at a time; sixteen
// bytes from q on lie within the text. Returns how many there are and
// leaves their value in value.
unsigned digitrun(const char* q, std::uint64_t& value) {
  std::uint64_t w;
  std::memcpy(&w, q, sizeof w);
  unsigned n = worddigits(w, value);
  if (n < 8) return n;
  std::memcpy(&w, q + 8, sizeof w);
  std::uint64_t more;
  const unsigned m = worddigits(w, more);
  value = value * kPow10[m] + more;
  return n + m;
}

// The abscissa at the front of a compressed line in its common form, read
// as readabscissa reads it: an optional minus, digits, perhaps a point and
// more digits, fifteen digits at most, followed by something that ends the
// number there; text loses it. Its value is the integer of its digits over
// an exact power of ten, one correctly rounded division, as textvalue gives
// it. False, with text untouched, for anything else and for a line shorter
// than what the reading looks at.
bool commonabscissa(std::string_view& text, bool pairs, double& x) {
  if (text.size() < 35) return false;
  const char* s = text.data();
  const bool negative = *s == '-';
  s += negative ? 1 : 0;
  std::uint64_t whole, fraction = 0;
  const unsigned n = digitrun(s, whole);
  const char* q = s + n;
  unsigned decimals = 0;
  if (*q == '.') {
    decimals = digitrun(q + 1, fraction);
    q += 1 + decimals;
  }
  if (n + decimals == 0 || n + decimals > 15) return false;
  // A second point, what may be an exponent (its letter before a blank or
  // a sign) or a sign that pairs read on: for readabscissa's general
  // reading. Any other letter ends the number (an SQZ "E" among them).
  const char c = *q;
  const bool exponent = (c == 'E' || c == 'e') && (isblankch(q[1]) || q[1] == '-' || q[1] == '+');
  if (c == '.' || exponent || (pairs && (c == '-' || c == '+'))) return false;
  const double v = static_cast<double>(whole * kPow10[decimals] + fraction) / kExactPow10[decimals];
  x = negative ? -v : v;
  text.remove_prefix(static_cast<std::size_t>(q - text.data()));
  return true;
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
  if (double x; commonabscissa(text, pairs, x)) {
    x -= sp.xoffsetraw;
    skipseparators(sp, text);
    return x;
  }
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

int scandataline(Engine& en, std::string_view line, LeadingOrdinate& leading, KeptPoints* kept) {
  en.sp.nkeptline = 0;
  leading = {};
  ScanSink sink{en, {}, kept};
  walkline(en, line, sink, &leading);
  sink.whole.takeinto(en.sp);
  return en.sp.nkeptline;
}

int scandataline(Engine& en, std::string_view line) {
  LeadingOrdinate leading;
  return scandataline(en, line, leading);
}

int loaddataline(Engine& en, std::string_view line) {
  LoadSink sink{en.sp};
  walkline(en, line, sink);
  return static_cast<int>(sink.n);
}

int loaddataline(Engine& en, std::string_view line, LinePoints& points) {
  points.xs.clear();
  points.ys.clear();
  points.whole = true;
  LineSink sink{en.sp, points};
  walkline(en, line, sink);
  return static_cast<int>(sink.n);
}

int scanheldpoint(Engine& en, KeptPoints* kept) {
  Spectrum& sp = en.sp;
  sp.nkeptline = 0;
  if (!sp.hasheld) return 0;
  sp.hasheld = kFalse;
  WholeExtremes whole;
  if (inrange(sp, sp.held.x) && scanpoint(en, whole, sp.held.x, sp.held.y) && kept)
    kept->point(sp.held.x, sp.held.y);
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
