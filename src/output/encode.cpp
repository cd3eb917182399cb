#include "output/encode.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "core/numtext.h"

namespace tarnbeck {

namespace {

// The longest run one DUP count may describe; a longer run is written as
// several runs of the same token.
constexpr std::int32_t kMaxRun = 32767;

// A token is at most a pseudo-digit and 19 more digits.
constexpr std::size_t kTokenMax = 24;

// Writes the decimal digits of v so that they end at end; returns where
// they begin.
char* digitsbefore(char* end, std::uint64_t v) {
  do {
    *--end = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  return end;
}

// The token of a value given as sign and magnitude, so that a difference of
// two 64-bit ordinates (which needs 65 bits) is written with all its digits.
// Writes it to out (kTokenMax bytes) and returns its length.
std::size_t tokento(char* out, bool negative, std::uint64_t magnitude, bool bdif) {
  if (!negative && bdif && magnitude == 0) {
    out[0] = '%';
    return 1;
  }
  char digits[kTokenMax];
  char* const end = digits + kTokenMax;
  const char* begin = digitsbefore(end, magnitude);
  const std::size_t n = static_cast<std::size_t>(end - begin);
  std::memcpy(out, begin, n);
  const char base = bdif ? static_cast<char>('0' + 25) : static_cast<char>('0' + 16);
  char first = static_cast<char>(out[0] - '0' + base);
  if (negative) first = static_cast<char>(first - 'A' + 'a');
  out[0] = first;
  return n;
}

std::uint64_t magnitude(std::int64_t n) {
  // Negating in unsigned arithmetic keeps the smallest 64-bit value whole.
  return n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

// The DIF token of b - a without overflow.
std::size_t diftokento(char* out, std::int64_t a, std::int64_t b) {
  if (b >= a)
    return tokento(out, false, static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a), true);
  return tokento(out, true, static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b), true);
}

// Appends the DUP text of a run of n occurrences of stoken.
void appendduptext(std::string& s, std::string_view stoken, std::int64_t n) {
  // The DUP character of the digit 9 is never written: such a count is split
  // into a run of 8·10^k plus the lower digits and one more run of 10^k.
  static constexpr char kDup[] = "STUVWXYZs";
  if (n < 1) return;  // counts below 1 are never asked for
  char digits[kTokenMax];
  char* const end = digits + kTokenMax;
  char* begin = digitsbefore(end, static_cast<std::uint64_t>(n));
  const std::size_t len = static_cast<std::size_t>(end - begin);
  if (begin[0] == '9') {
    s += 'Z';
    s.append(begin + 1, len - 1);
    s.append(stoken);
    s += 'S';
    s.append(len - 1, '0');
    return;
  }
  begin[0] = kDup[begin[0] - '1'];
  s.append(begin, len);
}

// Appends the open line with its pending repeat to out; the builder forgets
// it, so it cannot be written twice.
void closeline(codecstate& st, std::string& out) {
  out += st.outline;
  if (st.outdups > 1) {
    appendduptext(out, st.outtoken, st.outdups);
    st.outdups = 1;
  }
  st.outline.clear();
  st.outcount = 0;
}

}  // namespace

std::string sqzdif(std::int64_t n, bool bdif) {
  char tok[kTokenMax];
  return std::string(tok, tokento(tok, n < 0, magnitude(n), bdif));
}

std::string duptext(std::string_view stoken, std::int64_t n) {
  std::string s;
  appendduptext(s, stoken, n);
  return s;
}

void difdupreset(codecstate& st) {
  st.outcount = 0;
  st.outtoken.clear();
  st.outdups = 1;
  st.outline.clear();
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

void adddifdup(codecstate& st, double x, std::int64_t y, std::string& out) {
  char tok[kTokenMax];
  if (st.outline.size() > 60) {
    // The y-check: the closed line ends with the difference that leads to the
    // new value, which the next line repeats as its first, absolute value.
    const std::int64_t last = st.outlasty;
    closeline(st, out);
    out.append(tok, diftokento(tok, last, y));
    out += crlf;
  }
  std::size_t n;
  if (st.outcount == 0) {
    st.outline.clear();
    appendnumtext(st.outline, x);
    st.outlasty = 0;
    st.outtoken.clear();
    st.outdups = 1;
    n = tokento(tok, y < 0, magnitude(y), false);
  } else {
    n = diftokento(tok, st.outlasty, y);
  }
  if (st.outdups < kMaxRun && st.outtoken.size() == n &&
      std::memcmp(st.outtoken.data(), tok, n) == 0) {
    ++st.outdups;
  } else {
    if (st.outdups > 1) {
      appendduptext(st.outline, st.outtoken, st.outdups);
      st.outdups = 1;
    }
    st.outline.append(tok, n);
    st.outtoken.assign(tok, n);
  }
  if (st.outcount < INT32_MAX) ++st.outcount;
  st.outlasty = y;
}

std::string adddifdup(codecstate& st, double x, std::int64_t y) {
  std::string result;
  adddifdup(st, x, y, result);
  return result;
}

}  // namespace tarnbeck
