#include "input/decode.h"

#include <algorithm>
#include <array>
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

// A value pseudo-digit as one entry: the digit's value -9..9 plus 9 in the
// low bits, kDifBit for DIF, 0 for a character that is neither.
constexpr std::uint8_t kValueBit = 0x40;
constexpr std::uint8_t kDifBit = 0x20;

struct CharTables {
  std::array<std::int8_t, 256> sqz{};
  std::array<std::int8_t, 256> dif{};
  std::array<std::int8_t, 256> dup{};
  std::array<std::uint8_t, 256> value{};  // SQZ or DIF, see kValueBit
};

constexpr CharTables makechartables() {
  CharTables t;
  for (auto& v : t.sqz) v = kNone;
  for (auto& v : t.dif) v = kNone;
  for (auto& v : t.dup) v = kNone;
  for (std::size_t i = 0; i < kSqz.size(); ++i) {
    const auto c = static_cast<unsigned char>(kSqz[i]);
    t.sqz[c] = static_cast<std::int8_t>(static_cast<int>(i) - 9);
    t.value[c] = static_cast<std::uint8_t>(kValueBit | i);
  }
  for (std::size_t i = 0; i < kDif.size(); ++i) {
    const auto c = static_cast<unsigned char>(kDif[i]);
    t.dif[c] = static_cast<std::int8_t>(static_cast<int>(i) - 9);
    t.value[c] = static_cast<std::uint8_t>(kValueBit | kDifBit | i);
  }
  for (std::size_t i = 0; i < kDup.size(); ++i)
    t.dup[static_cast<unsigned char>(kDup[i])] = static_cast<std::int8_t>(i + 1);
  return t;
}

constexpr CharTables kTables = makechartables();

int sqzvalue(char c) {
  return kTables.sqz[static_cast<unsigned char>(c)];
}
int difvalue(char c) {
  return kTables.dif[static_cast<unsigned char>(c)];
}
int dupvalue(char c) {
  return kTables.dup[static_cast<unsigned char>(c)];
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

// Counts an eligible point of the scanning pass: thinning across lines,
// kept-point statistics, status text.
// True for a finite value that is not a whole number (every double of
// 2^52 or more is one): y != floor(y) for finite y, without a call.
bool isfraction(double y) {
  const double a = std::fabs(y);
  return a < 0x1p52 && static_cast<double>(static_cast<std::int64_t>(a)) != a;
}

[[gnu::always_inline]] inline void scanpoint(Engine& en, double x, double y) {
  Spectrum& sp = en.sp;
  const std::int32_t keep = sp.ikeep > 0 ? sp.ikeep : 1;
  if (keep == 1 || sp.ipoint % keep == 0) {
    if (sp.firstkeptx == kUnset) sp.firstkeptx = x;
    if (sp.firstkepty == kUnset) sp.firstkepty = y;
    sp.lastkeptx = x;
    if (sp.nkeptline < std::numeric_limits<std::int32_t>::max()) ++sp.nkeptline;
    if (sp.nkept < std::numeric_limits<std::int32_t>::max()) ++sp.nkept;
    if (y < sp.miny) sp.miny = y;
    if (y > sp.maxy) sp.maxy = y;
    if (isfraction(y)) sp.isfractional = kTrue;
  }
  if (sp.ipoint < std::numeric_limits<std::int32_t>::max()) ++sp.ipoint;
  if (sp.ipoint % 100 == 0) en.display->pointsread(sp.ipoint);
}

// The decoder's values while a line is walked, held in registers and
// exchanged with the record's codecstate around the general decoder.
struct Decoder {
  double lasty, lastdiff;
  std::int32_t dupcount;
  flag difmode, linestart;
  explicit Decoder(const codecstate& st)
      : lasty(st.lasty),
        lastdiff(st.lastdiff),
        dupcount(st.dupcount),
        difmode(st.difmode),
        linestart(st.linestart) {}
  void store(codecstate& st) const {
    st.lasty = lasty;
    st.lastdiff = lastdiff;
    st.dupcount = dupcount;
    st.difmode = difmode;
    st.linestart = linestart;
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

// The ordinates of compressed lines are nearly all an SQZ or DIF
// pseudo-digit followed by plain digits, perhaps with a DUP count in the
// same form right after it ("J23", "k5T", "@S12"). Such a token at p is
// decoded here exactly as decodeordinate decodes it, without copies or
// calls; anything else (a separator, "?", a plain number, a point, an
// exponent, a numeral of more than 15 digits) returns false with nothing
// read or changed, for decodeordinate to take.
[[gnu::always_inline]] inline bool fastordinate(Decoder& r, const char*& p, const char* end,
                                                double& y, bool& dif) {
  const std::uint8_t entry = kTables.value[static_cast<unsigned char>(*p)];
  if (!(entry & kValueBit)) return false;
  const bool isdif = (entry & kDifBit) != 0;
  const int d = (entry & 0x1f) - 9;
  // The pseudo-digit is the numeral's first digit ("@" and "%" add none).
  const char* q = p + 1;
  std::uint64_t acc = static_cast<std::uint64_t>(d < 0 ? -d : d);
  int ndigits = d != 0 ? 1 : 0;
  // Most numerals have no more than two further digits: those are read
  // without a loop, whose varying length the processor cannot foresee. A
  // longer numeral, or one too near the line's end to look three bytes
  // ahead, is walked digit by digit.
  bool walk = end - q < 3;
  if (!walk) {
    const unsigned b1 = static_cast<unsigned char>(q[0]) - unsigned{'0'};
    const unsigned b2 = static_cast<unsigned char>(q[1]) - unsigned{'0'};
    const bool d1 = b1 < 10;
    const bool d2 = d1 & (b2 < 10);
    walk = d2 & (static_cast<unsigned char>(q[2]) - unsigned{'0'} < 10);
    if (!walk) {
      const std::uint64_t one = acc * 10 + b1;
      acc = d2 ? one * 10 + b2 : d1 ? one : acc;
      ndigits += static_cast<int>(d1) + static_cast<int>(d2);
      q += static_cast<int>(d1) + static_cast<int>(d2);
    }
  }
  if (walk) {
    for (; q < end && isdigitch(*q); ++q) {
      if (ndigits == 15) return false;
      acc = acc * 10 + static_cast<std::uint64_t>(*q - '0');
      ++ndigits;
    }
  }
  const char* next = q;
  std::int32_t repeats = -1;  // no DUP count
  if (q < end) {
    const char e = *q;
    if (e == '.' || isblankch(e) || (q > p + 1 && exponentat(q, end))) return false;
    // A DUP count directly after it.
    const int dup = kTables.dup[static_cast<unsigned char>(e)];
    if (dup != kNone) {
      std::uint64_t count = static_cast<std::uint64_t>(dup);
      int countdigits = 1;
      const char* t = q + 1;
      for (; t < end && isdigitch(*t); ++t) {
        if (countdigits == 15) return false;
        count = count * 10 + static_cast<std::uint64_t>(*t - '0');
        ++countdigits;
      }
      if (t < end && (*t == '.' || (t > q + 1 && exponentat(t, end)))) return false;
      repeats = count <= 1 ? 0
                : count - 1 >= static_cast<std::uint64_t>(kMaxLineOrdinates)
                    ? kMaxLineOrdinates
                    : static_cast<std::int32_t>(count - 1);
      next = t;
    }
  }
  // ndigits 0 (a lone "@" or "%") is 0 as well.
  const double magnitude = static_cast<double>(acc);
  const double numeral = d < 0 ? -magnitude : magnitude;
  const double v = (isdif ? r.lasty : 0.0) + numeral;
  r.difmode = asflag(isdif);
  r.lastdiff = v - r.lasty;
  r.lasty = v;
  r.linestart = kFalse;
  if (repeats >= 0) r.dupcount = repeats;
  p = next;
  y = v;
  dif = isdif;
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

// walkline for a compressed line of ordinates (the rest text after its
// abscissa x): the same points, the same hold, the same decoder state, the
// same count of ordinates and the same stop at too many.
template <typename Take>
void walkcompressed(Engine& en, std::string_view text, double x, double step, Take take) {
  Spectrum& sp = en.sp;
  codecstate& st = sp.codec;
  Decoder r(st);
  const char* p = text.data();
  const char* const end = p + text.size();
  std::int32_t n = 0;
  while (compressedleft(r, p, end)) {
    if (n >= kMaxLineOrdinates) {
      r.dupcount = 0;
      sp.overlongline = kTrue;
      break;
    }
    double y;
    bool dif;
    if (r.dupcount > 0) {
      // A pending repeat: in DIF mode the last difference again.
      if (r.difmode) {
        y = r.lasty + r.lastdiff;
        dif = true;
      } else {
        y = r.lasty;
        r.lastdiff = 0;
        dif = false;
      }
      --r.dupcount;
      r.lasty = y;
    } else if (!fastordinate(r, p, end, y, dif)) {
      r.store(st);
      std::string_view rest(p, static_cast<std::size_t>(end - p));
      y = decodeordinate(en, rest, dif);
      p = rest.data();
      r = Decoder(st);
    }
    ++n;
    if (dif && !compressedleft(r, p, end)) {
      sp.held = {x, y};
      sp.hasheld = kTrue;
      break;
    }
    if (inrange(sp, x)) take(x, y);  // takes no decoder state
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

void storepoint(Spectrum& sp, std::size_t n, double x, double y) {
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
  walkline(en, line, [&](double x, double y) { scanpoint(en, x, y); });
  return en.sp.nkeptline;
}

int loaddataline(Engine& en, std::string_view line) {
  Spectrum& sp = en.sp;
  std::size_t n = 0;
  walkline(en, line, [&](double x, double y) { storepoint(sp, ++n, x, y); });
  return static_cast<int>(n);
}

int scanheldpoint(Engine& en) {
  Spectrum& sp = en.sp;
  sp.nkeptline = 0;
  if (!sp.hasheld) return 0;
  sp.hasheld = kFalse;
  if (inrange(sp, sp.held.x)) scanpoint(en, sp.held.x, sp.held.y);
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
  const char* p = text.data();
  bool dif;
  return fastordinate(r, p, p + text.size(), y, dif);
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
