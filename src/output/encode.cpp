#include "output/encode.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "core/numtext.h"

namespace tarnbeck {

namespace {

// The longest run one DUP count may describe; a longer run is written as
// several runs of the same token.
constexpr std::int32_t kMaxRun = 32767;

// A token: a pseudo-digit and up to 19 more digits (a difference of two
// 64-bit ordinates has up to 20), in a buffer of fixed size whose bytes after
// the token are 0, so that tokens are copied and compared as whole words.
constexpr std::size_t kTokenSize = 24;
static_assert(sizeof(codecstate::outtoken) == kTokenSize);
// A token's characters are built in words whose lowest byte is the first
// character.
static_assert(std::endian::native == std::endian::little);
struct Token {
  std::uint64_t w[kTokenSize / 8] = {};
  std::uint32_t n = 0;
  const char* chars() const { return reinterpret_cast<const char*>(w); }
};

// How long the open line can grow: it is closed before a point is added
// once it is longer than 60 bytes, so a point meets at most 60 bytes (or an
// abscissa of at most kNumTextMax), adds a pending DUP text of at most 28
// ("Z" and 3 digits, a token, "S" and 3 zeros, for runs of at most 32767)
// and its token, and the whole token buffer is copied.
constexpr std::size_t kLineMax = 60 + 28 + kTokenSize;
static_assert(kNumTextMax <= 60 && kLineMax <= sizeof(codecstate::outline));

// Writes the decimal digits of v so that they end at end; returns where
// they begin.
char* digitsbefore(char* end, std::uint64_t v) {
  do {
    *--end = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  return end;
}

// The number of decimal digits of v.
std::uint32_t digitcount(std::uint64_t v) {
  std::uint32_t n = 1;
  for (; v >= 10000; v /= 10000) n += 4;
  if (v >= 1000) return n + 3;
  if (v >= 100) return n + 2;
  if (v >= 10) return n + 1;
  return n;
}

// The digits of 0 to 999 as characters in the low bytes of a word, and
// their number: most tokens are made from one of these without a loop
// whose varying length the processor cannot foresee.
struct SmallNumber {
  std::uint32_t chars;
  std::uint32_t n;
};
struct SmallNumbers {
  SmallNumber v[1000];
};
constexpr SmallNumbers makesmallnumbers() {
  SmallNumbers t{};
  for (std::uint32_t i = 0; i < 1000; ++i) {
    const std::uint32_t n = i >= 100 ? 3 : i >= 10 ? 2 : 1;
    std::uint32_t chars = 0;
    std::uint32_t rest = i;
    for (std::uint32_t k = n; k-- > 0; rest /= 10) chars |= ('0' + rest % 10) << (8 * k);
    t.v[i] = {chars, n};
  }
  return t;
}
constexpr SmallNumbers kSmallNumbers = makesmallnumbers();

// The token of a value given as sign and magnitude, so that a difference of
// two 64-bit ordinates (which needs 65 bits) is written with all its digits.
// The pseudo-digit replaces the first digit: its code is the digit's plus 25
// for DIF ("1" gives "J"), plus 16 for SQZ ("1" gives "A"), in lower case
// for a negative value (whose magnitude is never 0); a DIF of 0 is "%".
// Tokens of 1000 and more are made out of line, so that the common short
// one stays in registers where it is used.
[[gnu::noinline]] Token makelongtoken(bool negative, std::uint64_t magnitude, bool bdif) {
  Token t;
  const std::uint32_t base = bdif ? 25 : 16;
  const std::uint32_t lower = negative ? 0x20 : 0;
  t.n = digitcount(magnitude);
  char c[kTokenSize] = {};
  digitsbefore(c + t.n, magnitude);
  c[0] = static_cast<char>(static_cast<std::uint32_t>(c[0] + base) | lower);
  std::memcpy(t.w, c, kTokenSize);
  return t;
}

inline Token maketoken(bool negative, std::uint64_t magnitude, bool bdif) {
  if (magnitude >= 1000) [[unlikely]]
    return makelongtoken(negative, magnitude, bdif);
  Token t;
  const std::uint32_t base = bdif ? 25 : 16;
  const std::uint32_t lower = negative ? 0x20 : 0;
  const SmallNumber& small = kSmallNumbers.v[magnitude];
  const std::uint32_t first = ((small.chars & 0xff) + base) | lower;
  const bool percent = bdif && magnitude == 0;
  t.w[0] = percent ? std::uint64_t{'%'} : (small.chars & ~0xffu) | first;
  t.n = small.n;
  return t;
}

std::uint64_t magnitude(std::int64_t n) {
  // Negating in unsigned arithmetic keeps the smallest 64-bit value whole.
  return n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

// The DIF token of b - a without overflow.
Token diftoken(std::int64_t a, std::int64_t b) {
  const bool negative = b < a;
  const std::uint64_t up = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
  return maketoken(negative, negative ? 0 - up : up, true);
}

bool sametoken(const Token& t, const codecstate& st) {
  std::uint64_t b[3];
  std::memcpy(b, st.outtoken.data(), sizeof b);
  return t.n == st.outtokenlen && t.w[0] == b[0] && t.w[1] == b[1] && t.w[2] == b[2];
}

// Writes the DUP text of a run of n occurrences of stoken at out; returns
// the end of what it wrote.
char* duptextto(char* out, std::string_view stoken, std::int64_t n) {
  // The DUP character of the digit 9 is never written: such a count is split
  // into a run of 8·10^k plus the lower digits and one more run of 10^k.
  static constexpr char kDup[] = "STUVWXYZs";
  if (n < 1) return out;  // counts below 1 are never asked for
  if (n <= 8) {           // the common short run: one DUP character
    *out = static_cast<char>('S' + (n - 1));
    return out + 1;
  }
  char digits[kTokenSize];
  char* const end = digits + kTokenSize;
  char* begin = digitsbefore(end, static_cast<std::uint64_t>(n));
  const std::size_t len = static_cast<std::size_t>(end - begin);
  if (begin[0] == '9') {
    *out++ = 'Z';
    std::memcpy(out, begin + 1, len - 1);
    out += len - 1;
    std::memcpy(out, stoken.data(), stoken.size());
    out += stoken.size();
    *out++ = 'S';
    std::memset(out, '0', len - 1);
    return out + (len - 1);
  }
  begin[0] = kDup[begin[0] - '1'];
  std::memcpy(out, begin, len);
  return out + len;
}

std::string_view tokenof(const codecstate& st) {
  return std::string_view(st.outtoken.data(), st.outtokenlen);
}

// Appends the open line with its pending repeat to out; the builder forgets
// it, so it cannot be written twice.
void closeline(codecstate& st, std::string& out) {
  out.append(st.outline.data(), st.outlinelen);
  if (st.outdups > 1) {
    char dup[2 * kTokenSize + 16];
    out.append(dup, duptextto(dup, tokenof(st), st.outdups));
    st.outdups = 1;
  }
  st.outlinelen = 0;
  st.outcount = 0;
}

// A line of at most kLineMax bytes, closed with its pending repeat (at most
// 28 bytes), the y-check token (a whole token buffer copied) and CR LF.
constexpr std::size_t kClosedLineMax = kLineMax + 28 + kTokenSize + 2;

// The builder's state held in locals while a run of points is added, so that
// nothing of it is loaded or stored per point; loaded from and stored back
// into the codecstate once a run.
struct LineBuilder {
  alignas(8) char line[kClosedLineMax];
  std::uint32_t len;
  std::int64_t count;  // saturates at INT32_MAX when stored
  std::int64_t last;
  Token token;  // the last value token written
  std::int32_t dups;

  explicit LineBuilder(const codecstate& st)
      : len(st.outlinelen), count(st.outcount), last(st.outlasty), dups(st.outdups) {
    std::memcpy(line, st.outline.data(), st.outlinelen);
    std::memcpy(token.w, st.outtoken.data(), kTokenSize);
    token.n = st.outtokenlen;
  }

  void store(codecstate& st) const {
    std::memcpy(st.outline.data(), line, len);
    st.outlinelen = len;
    st.outcount = static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
    st.outlasty = last;
    std::memcpy(st.outtoken.data(), token.w, kTokenSize);
    st.outtokenlen = token.n;
    st.outdups = dups;
  }

  // The value token t of the next point: a repeat of the last one, or the
  // pending repeat's DUP text and t.
  void add(const Token& t) {
    if (dups < kMaxRun && t.w[0] == token.w[0] && t.w[1] == token.w[1] && t.w[2] == token.w[2]) {
      ++dups;
      return;
    }
    writerepeat();
    std::memcpy(line + len, t.w, kTokenSize);
    len += t.n;
    token = t;
  }

  // Writes the DUP text of a pending repeat of the last token.
  void writerepeat() {
    if (dups <= 1) return;
    len = static_cast<std::uint32_t>(
        duptextto(line + len, std::string_view(token.chars(), token.n), dups) - line);
    dups = 1;
  }

  // Opens a line at abscissa x with the absolute value y.
  void open(double x, std::int64_t y) {
    len = static_cast<std::uint32_t>(numtextto(line, x) - line);
    const Token t = maketoken(y < 0, magnitude(y), false);
    std::memcpy(line + len, t.w, kTokenSize);
    len += t.n;
    token = t;
    dups = 1;
    count = 1;
    last = y;
  }

  // Closes the open line with its pending repeat, the y-check token that
  // leads to nexty and CR LF, and appends it to out.
  void close(std::int64_t nexty, std::string& out) {
    char* end = line + len;
    if (dups > 1) end = duptextto(end, std::string_view(token.chars(), token.n), dups);
    const Token check = diftoken(last, nexty);
    std::memcpy(end, check.w, kTokenSize);
    end += check.n;
    *end++ = '\r';
    *end++ = '\n';
    out.append(line, end);
    len = 0;
    count = 0;
    dups = 1;
  }
};

// The DIF tokens of the differences -999 to 999, the first character in the
// lowest byte, and their lengths: most of a spectrum's tokens are written
// from here, four bytes stored at once.
struct DifTokens {
  std::uint32_t chars[1999];
  std::uint8_t n[1999];
};
constexpr DifTokens makediftokens() {
  DifTokens t{};
  for (int d = -999; d <= 999; ++d) {
    const auto magnitude = static_cast<std::uint32_t>(d < 0 ? -d : d);
    const SmallNumber& small = kSmallNumbers.v[magnitude];
    const std::uint32_t first = ((small.chars & 0xff) + 25) | (d < 0 ? 0x20 : 0);
    const auto i = static_cast<std::size_t>(d + 999);
    t.chars[i] = d == 0 ? std::uint32_t{'%'} : (small.chars & ~0xffu) | first;
    t.n[i] = static_cast<std::uint8_t>(small.n);
  }
  return t;
}
constexpr DifTokens kDifTokens = makediftokens();

// What a point must match to repeat the last token: nothing (no token yet,
// or an SQZ token, which no point of a line repeats), the difference of a
// DIF token, or, for a difference beyond 64 bits, the token's text.
enum class LastToken { None, Diff, Text };

// The last token t as run encoding compares it, its difference in d.
LastToken lasttoken(const Token& t, std::int64_t& d) {
  if (t.n == 0) return LastToken::None;
  const char* c = t.chars();
  const bool negative = c[0] >= 'j' && c[0] <= 'r';
  std::uint64_t magnitude = 0;
  if ((c[0] >= 'J' && c[0] <= 'R') || negative) {
    magnitude = static_cast<std::uint64_t>((c[0] | 0x20) - 'j' + 1);
  } else if (c[0] != '%') {
    return LastToken::None;
  }
  for (std::uint32_t k = 1; k < t.n; ++k) {
    if (magnitude >= (std::uint64_t{1} << 63) / 10) return LastToken::Text;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c[k] - '0');
  }
  const auto m = static_cast<std::int64_t>(magnitude);
  d = negative ? -m : m;
  return LastToken::Diff;
}

// Adds the points 0 to n-1 of pts (pts.x(i), pts.y(i)) as adddifdup adds
// each in turn, a line's worth at a time in one loop. Inside a line, a point
// repeats the last token when it is a DIF token of the same difference, so
// the differences are compared as integers; the last token's text is made
// again only where it is written (a repeat's DUP text) or kept (the
// builder's state).
template <class Points>
void adddifdups(codecstate& st, const Points& pts, std::size_t n, std::string& out) {
  if (n == 0) return;
  LineBuilder b(st);
  std::int64_t diff = 0;
  LastToken kind = lasttoken(b.token, diff);
  // The builder's token made from the difference, where it is needed.
  const auto settoken = [&] {
    if (kind == LastToken::Diff) b.token = maketoken(diff < 0, magnitude(diff), true);
  };
  std::size_t i = 0;
  while (i < n) {
    if (b.count == 0) {
      b.open(pts.x(i), pts.y(i));
      kind = LastToken::None;
      ++i;
    }
    // The line takes points while it is at most 60 bytes long.
    std::int64_t count = b.count;
    std::int64_t last = b.last;
    for (; i < n && b.len <= 60; ++i) {
      const std::int64_t y = pts.y(i);
      std::int64_t d;
      if (kind == LastToken::Text || __builtin_sub_overflow(y, last, &d)) [[unlikely]] {
        // A difference beyond 64 bits, or after one: by the token's text.
        settoken();
        const Token t = diftoken(last, y);
        b.add(t);
        kind = lasttoken(t, diff);
      } else if (kind == LastToken::Diff && d == diff && b.dups < kMaxRun) {
        ++b.dups;
        if constexpr (Points::kRuns) {
          // The rest of a run of one ordinate repeats the difference 0:
          // the repeat takes all of it at once, up to the longest repeat.
          if (d == 0) {
            const std::size_t more =
                std::min<std::size_t>(pts.sameafter(i), static_cast<std::size_t>(kMaxRun - b.dups));
            b.dups += static_cast<std::int32_t>(more);
            count += static_cast<std::int64_t>(more);
            i += more;
          }
        }
      } else {
        if (b.dups > 1) {
          settoken();
          b.writerepeat();
        }
        if (d >= -999 && d <= 999) [[likely]] {
          const auto k = static_cast<std::size_t>(d + 999);
          std::memcpy(b.line + b.len, &kDifTokens.chars[k], sizeof(std::uint32_t));
          b.len += kDifTokens.n[k];
        } else {
          const Token t = maketoken(d < 0, magnitude(d), true);
          std::memcpy(b.line + b.len, t.w, kTokenSize);
          b.len += t.n;
        }
        kind = LastToken::Diff;
        diff = d;
      }
      last = y;
      ++count;
    }
    b.count = count;
    b.last = last;
    settoken();
    if (i < n && b.len > 60) b.close(pts.y(i), out);
  }
  b.store(st);
}

// Points as the conversion hands them on: output ordinates rounded half to
// even.
struct ConvertedPoints {
  static constexpr bool kRuns = false;
  std::span<const xypoint> p;
  double x(std::size_t i) const { return p[i].x; }
  std::int64_t y(std::size_t i) const { return roundeven(p[i].y); }
};

struct IntegerPoints {
  static constexpr bool kRuns = false;
  std::span<const double> xs;
  std::span<const std::int64_t> ys;
  double x(std::size_t i) const { return xs[i]; }
  std::int64_t y(std::size_t i) const { return ys[i]; }
};

// Runs of points of one ordinate each, met in order: y and sameafter move a
// cursor to the run that holds point i (i never goes back), and
// sameafter(i) tells how many points after i the run still holds. The
// abscissas are asked of xs by place.
struct RunPoints {
  static constexpr bool kRuns = true;
  std::span<const std::int64_t> ys;
  std::span<const std::int64_t> counts;
  AbscissaSource& xs;
  std::int64_t first;
  mutable std::size_t run = 0;
  mutable std::size_t runstart = 0;  // the place of the run's first point

  std::size_t length(std::size_t r) const {
    return counts[r] > 0 ? static_cast<std::size_t>(counts[r]) : 0;
  }
  void seek(std::size_t i) const {
    while (i >= runstart + length(run)) {
      runstart += length(run);
      ++run;
    }
  }
  double x(std::size_t i) const { return xs.at(first + static_cast<std::int64_t>(i)); }
  std::int64_t y(std::size_t i) const {
    seek(i);
    return ys[run];
  }
  std::size_t sameafter(std::size_t i) const {
    seek(i);
    return runstart + length(run) - i - 1;
  }
};

}  // namespace

std::string sqzdif(std::int64_t n, bool bdif) {
  const Token t = maketoken(n < 0, magnitude(n), bdif);
  return std::string(t.chars(), t.n);
}

std::string duptext(std::string_view stoken, std::int64_t n) {
  std::string s(stoken.size() + 2 * kTokenSize, '\0');
  s.resize(static_cast<std::size_t>(duptextto(s.data(), stoken, n) - s.data()));
  return s;
}

void difdupreset(codecstate& st) {
  st.outcount = 0;
  st.outtoken = {};
  st.outtokenlen = 0;
  st.outdups = 1;
  st.outlinelen = 0;
}

void difdupfinish(codecstate& st, std::string& out) {
  closeline(st, out);
  out += crlf;
}

std::string difdupfinish(codecstate& st) {
  std::string result;
  difdupfinish(st, result);
  return result;
}

void difdupbreak(codecstate& st, std::int64_t nexty, std::string& out) {
  if (st.outcount == 0) return;
  // The y-check: the closed line ends with the difference that leads to the
  // new value, which the next line repeats as its first, absolute value.
  const std::int64_t last = st.outlasty;
  closeline(st, out);
  const Token check = diftoken(last, nexty);
  out.append(check.chars(), check.n);
  out += crlf;
}

void adddifdup(codecstate& st, double x, std::int64_t y, std::string& out) {
  if (st.outlinelen > kDifDupLineClose) difdupbreak(st, y, out);
  Token t;
  if (st.outcount == 0) {
    st.outlinelen = static_cast<std::uint32_t>(numtextto(st.outline.data(), x) - st.outline.data());
    st.outlasty = 0;
    st.outtoken = {};
    st.outtokenlen = 0;
    st.outdups = 1;
    t = maketoken(y < 0, magnitude(y), false);
  } else {
    t = diftoken(st.outlasty, y);
  }
  if (st.outdups < kMaxRun && sametoken(t, st)) {
    ++st.outdups;
  } else {
    char* line = st.outline.data();
    if (st.outdups > 1) {
      st.outlinelen = static_cast<std::uint32_t>(
          duptextto(line + st.outlinelen, tokenof(st), st.outdups) - line);
      st.outdups = 1;
    }
    std::memcpy(line + st.outlinelen, t.w, kTokenSize);
    st.outlinelen += t.n;
    std::memcpy(st.outtoken.data(), t.w, kTokenSize);
    st.outtokenlen = t.n;
  }
  if (st.outcount < INT32_MAX) ++st.outcount;
  st.outlasty = y;
}

void adddifdup(codecstate& st, std::span<const xypoint> points, std::string& out) {
  adddifdups(st, ConvertedPoints{points}, points.size(), out);
}

void adddifdup(codecstate& st, std::span<const double> xs, std::span<const std::int64_t> ys,
               std::string& out) {
  adddifdups(st, IntegerPoints{xs, ys}, std::min(xs.size(), ys.size()), out);
}

void adddifdupruns(codecstate& st, std::span<const std::int64_t> ys,
                   std::span<const std::int64_t> counts, AbscissaSource& xs, std::int64_t first,
                   std::string& out) {
  std::size_t n = 0;
  const std::size_t runs = std::min(ys.size(), counts.size());
  for (std::size_t r = 0; r < runs; ++r)
    n += static_cast<std::size_t>(std::max<std::int64_t>(counts[r], 0));
  if (n == 0) return;
  adddifdups(st, RunPoints{ys.first(runs), counts.first(runs), xs, first}, n, out);
}

std::string adddifdup(codecstate& st, double x, std::int64_t y) {
  std::string result;
  adddifdup(st, x, y, result);
  return result;
}

}  // namespace tarnbeck
