#include "output/encode.h"

#include <cstdint>
#include <string>

#include "core/numtext.h"

namespace tarnbeck {

namespace {

// The longest run one DUP count may describe; a longer run is written as
// several runs of the same token.
constexpr std::int32_t kMaxRun = 32767;

// The token of a value given as sign and magnitude, so that a difference of
// two 64-bit ordinates (which needs 65 bits) is written with all its digits.
std::string token(bool negative, std::uint64_t magnitude, bool bdif) {
  if (!negative && bdif && magnitude == 0) return "%";
  std::string digits = std::to_string(magnitude);
  const char base = bdif ? static_cast<char>('0' + 25) : static_cast<char>('0' + 16);
  char first = static_cast<char>(digits[0] - '0' + base);
  if (negative) first = static_cast<char>(first - 'A' + 'a');
  digits[0] = first;
  return digits;
}

std::uint64_t magnitude(std::int64_t n) {
  // Negating in unsigned arithmetic keeps the smallest 64-bit value whole.
  return n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

// The DIF token of b - a without overflow.
std::string diftoken(std::int64_t a, std::int64_t b) {
  if (b >= a)
    return token(false, static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a), true);
  return token(true, static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b), true);
}

}  // namespace

std::string sqzdif(std::int64_t n, bool bdif) {
  return token(n < 0, magnitude(n), bdif);
}

std::string duptext(std::string_view stoken, std::int64_t n) {
  // The DUP character of the digit 9 is never written: such a count is split
  // into a run of 8·10^k plus the lower digits and one more run of 10^k.
  static constexpr char kDup[] = "STUVWXYZs";
  std::string t = std::to_string(n);
  if (t[0] == '9') {
    std::string out = "Z";
    out.append(t, 1, std::string::npos);
    out.append(stoken);
    out += 'S';
    out.append(t.size() - 1, '0');
    return out;
  }
  if (t[0] < '1' || t[0] > '8') return {};  // counts below 1 are never asked for
  t[0] = kDup[t[0] - '1'];
  return t;
}

void difdupreset(codecstate& st) {
  st.outcount = 0;
  st.outtoken.clear();
  st.outdups = 1;
  st.outline.clear();
}

namespace {

// The open line as text, with its pending repeat; the builder forgets it,
// so it cannot be written twice.
std::string closeline(codecstate& st) {
  std::string result = std::move(st.outline);
  if (st.outdups > 1) {
    result += duptext(st.outtoken, st.outdups);
    st.outdups = 1;
  }
  st.outline.clear();
  st.outcount = 0;
  return result;
}

}  // namespace

std::string difdupfinish(codecstate& st) {
  std::string result = closeline(st);
  result += crlf;
  return result;
}

std::string adddifdup(codecstate& st, double x, std::int64_t y) {
  std::string result;
  if (st.outline.size() > 60) {
    result = closeline(st);
    // The y-check: the closed line ends with the difference that leads to the
    // new value, which the next line repeats as its first, absolute value.
    result += diftoken(st.outlasty, y);
    result += crlf;
  }
  if (st.outcount == 0) {
    st.outline = numtext(x);
    st.outlasty = 0;
    st.outtoken.clear();
    st.outdups = 1;
  }
  std::string tok = st.outcount > 0 ? diftoken(st.outlasty, y) : sqzdif(y, false);
  if (tok == st.outtoken && st.outdups < kMaxRun) {
    ++st.outdups;
  } else {
    if (st.outdups > 1) {
      st.outline += duptext(st.outtoken, st.outdups);
      st.outdups = 1;
    }
    st.outline += tok;
    st.outtoken = std::move(tok);
  }
  if (st.outcount < INT32_MAX) ++st.outcount;
  st.outlasty = y;
  return result;
}

}  // namespace tarnbeck
