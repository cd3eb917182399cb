#include "core/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace tarnbeck {

namespace {

bool skippable(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool isdigit(char c) {
  return c >= '0' && c <= '9';
}

// Powers of ten that a double holds exactly.
constexpr double kExactPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common number of data lines: an optional sign, digits and at most one
// point, no more than 15 significant digits, nothing skippable inside and no
// exponent. Its digits form an integer a double holds exactly, and dividing
// it by an exact power of ten is one correctly rounded operation: the value
// the general reading below gives. False, with nothing read, for anything
// else.
bool plaindecimal(std::string_view text, double& value) {
  std::size_t i = 0;
  const std::size_t len = text.size();
  bool negative = false;
  if (i < len && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::uint64_t mantissa = 0;
  int significant = 0, decimals = 0;
  bool point = false, digits = false;
  for (; i < len; ++i) {
    const char c = text[i];
    if (isdigit(c)) {
      digits = true;
      if (point) ++decimals;
      if (mantissa == 0 && c == '0') continue;
      if (++significant > 15) return false;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    } else if (c == '.' && !point) {
      point = true;
    } else if (skippable(c) || c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      return false;
    } else {
      break;
    }
  }
  if (!digits) {
    value = 0;
    return true;
  }
  if (decimals > 22) return false;
  const double v = static_cast<double>(mantissa) / kExactPow10[decimals];
  value = negative ? -v : v;
  return true;
}

}  // namespace

bool textvaluechecked(std::string_view text, double& value) {
  if (plaindecimal(text, value)) return true;
  // Gather the number's characters without the skippable ones, then convert
  // once. A number has at most a sign, digits, one point and an exponent.
  char buf[512];
  std::size_t n = 0;
  std::size_t i = 0;
  const std::size_t len = text.size();
  auto peek = [&]() -> char {
    while (i < len && skippable(text[i])) ++i;
    return i < len ? text[i] : '\0';
  };
  auto put = [&](char c) {
    if (n < sizeof(buf) - 8) buf[n++] = c;
  };
  char c = peek();
  if (c == '+' || c == '-') {
    if (c == '-') put('-');
    ++i;
    c = peek();
  }
  bool digits = false;
  bool point = false;
  std::size_t mantissadigits = 0;
  while (true) {
    c = peek();
    if (isdigit(c)) {
      // Leading zeros carry no value; dropping them keeps long runs of zeros
      // from filling the buffer.
      if (!(c == '0' && !point && mantissadigits == 0)) {
        put(c);
        ++mantissadigits;
      }
      digits = true;
      ++i;
    } else if (c == '.' && !point) {
      point = true;
      put('.');
      ++i;
    } else {
      break;
    }
  }
  if (!digits) {
    value = 0;
    return true;
  }
  if (mantissadigits == 0) put('0');
  c = peek();
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    std::size_t save = i;
    ++i;
    char sign = '\0';
    char s = peek();
    if (s == '+' || s == '-') {
      sign = s;
      ++i;
    }
    if (isdigit(peek())) {
      put('e');
      if (sign == '-') put('-');
      // Exponent digits: keep at most a few significant ones; a longer
      // exponent over- or underflows either way.
      std::size_t expdigits = 0;
      bool nonzero = false;
      while (isdigit(peek())) {
        char d = text[i++];
        if (d != '0') nonzero = true;
        if (nonzero && expdigits < 6) {
          put(d);
          ++expdigits;
        } else if (nonzero) {
          put('9');  // saturate: far beyond the double range
        }
      }
      if (expdigits == 0) put('0');
    } else {
      i = save;
    }
  }
  buf[n] = '\0';
  double v = 0;
  auto [ptr, ec] = std::from_chars(buf, buf + n, v);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as 0; overflow is an error the caller may report.
    double probe = std::strtod(buf, nullptr);
    if (std::isinf(probe)) {
      value = 0;
      return false;
    }
    value = 0;
    return true;
  }
  if (ec != std::errc()) {
    value = 0;
    return true;
  }
  value = v;
  return true;
}

bool beginswithnumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() &&
         (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
    ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

bool isonenumber(std::string_view text) {
  const auto digits = [text](std::size_t& i) {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::size_t mantissa = digits(i);
  if (i < text.size() && text[i] == '.') mantissa += digits(++i);
  if (mantissa == 0) return false;
  if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
    if (++i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (digits(i) == 0) return false;
  }
  double v = 0;
  return i == text.size() && textvaluechecked(text, v) && std::isfinite(v);
}

double textvalue(std::string_view text) {
  double v = 0;
  textvaluechecked(text, v);
  return v;
}

std::string numtextprintf(double v) {
  if (v == 0 || std::isnan(v)) return "0";
  if (std::isinf(v)) return v > 0 ? "1E+308" : "-1E+308";
  char buf[64];
  // Round to 15 significant digits first; the exponent of the rounded value
  // decides the notation.
  std::snprintf(buf, sizeof buf, "%.14e", v);
  std::string s(buf);
  auto epos = s.find('e');
  int exp10 = std::atoi(s.c_str() + epos + 1);
  std::string mant = s.substr(0, epos);  // [-]d.dddddddddddddd
  bool neg = mant[0] == '-';
  if (neg) mant.erase(0, 1);
  std::string digits;
  for (char ch : mant)
    if (ch != '.') digits += ch;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = neg ? "-" : "";
  if (exp10 >= 15 || exp10 < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    out += 'E';
    out += exp10 < 0 ? '-' : '+';
    int a = exp10 < 0 ? -exp10 : exp10;
    if (a < 10) out += '0';
    out += std::to_string(a);
    return out;
  }
  if (exp10 < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exp10 - 1), '0');
    out += digits;
    return out;
  }
  std::size_t intlen = static_cast<std::size_t>(exp10) + 1;
  if (digits.size() <= intlen) {
    out += digits;
    out.append(intlen - digits.size(), '0');
  } else {
    out.append(digits, 0, intlen);
    out += '.';
    out.append(digits, intlen, std::string::npos);
  }
  return out;
}

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The 15 decimal digits of n (below 10^15), leading zeros included.
void fifteendigits(char* out, std::uint64_t n) {
  out[0] = static_cast<char>('0' + n / 100000000000000);
  n %= 100000000000000;
  for (int i = 13; i >= 1; i -= 2) {
    const std::size_t pair = static_cast<std::size_t>(n % 100) * 2;
    n /= 100;
    out[i] = kDigitPairs[pair];
    out[i + 1] = kDigitPairs[pair + 1];
  }
}

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 uint128;

constexpr std::uint64_t kPow10u64(int n) {
  std::uint64_t r = 1;
  while (n-- > 0) r *= 10;
  return r;
}

// 10^n for n = 0..22 (10^22 needs 74 bits).
struct Pow10Table {
  uint128 v[23];
};
constexpr Pow10Table makepow10table() {
  Pow10Table t{};
  t.v[0] = 1;
  for (int i = 1; i < 23; ++i) t.v[i] = t.v[i - 1] * 10;
  return t;
}
constexpr Pow10Table kPow10u128 = makepow10table();

// The 15 significant digits of a (positive, normal, 1E-08 <= a < 1E15)
// rounded exactly as printf("%.14e") rounds them: to nearest, an exact half
// to the even neighbour. a is m * 2^q with integers m < 2^53 and q < 0, so
// a * 10^p with p = 14 - e is the integer m * 10^p (below 2^127) shifted
// right by -q bits, and the bits shifted out decide the rounding exactly.
// Leaves the digits as an integer in [10^14, 10^15) and the decimal
// exponent e of the rounded value; false when a is outside that range.
bool fifteen(double a, std::uint64_t& digits, int& e) {
  std::uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0 || !(a >= 1e-8 && a < 1e15)) return false;
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - biased;  // a = m * 2^-shift; 3 <= shift <= 80 here
  // The binary exponent gives the decimal one or one less.
  e = ((biased - 1023) * 78913) >> 18;
  if (e < -8) e = -8;
  constexpr std::uint64_t kLow = kPow10u64(14), kHigh = kPow10u64(15);
  std::uint64_t n;
  uint128 rest, half;
  for (;;) {
    const uint128 product = static_cast<uint128>(m) * kPow10u128.v[14 - e];
    n = static_cast<std::uint64_t>(product >> shift);
    rest = product & ((static_cast<uint128>(1) << shift) - 1);
    half = static_cast<uint128>(1) << (shift - 1);
    if (n >= kHigh) {
      if (e >= 14) return false;
      ++e;
    } else if (n < kLow) {
      if (e <= -8) return false;
      --e;
    } else {
      break;
    }
  }
  if (rest > half || (rest == half && (n & 1) != 0)) ++n;
  if (n == kHigh) {
    n = kLow;
    ++e;
  }
  digits = n;
  return true;
}
#else
bool fifteen(double, std::uint64_t&, int&) {
  return false;
}
#endif

}  // namespace

char* numtextto(char* out, double v) {
  std::uint64_t n;
  int e;
  const double a = std::fabs(v);
  if (v == 0 || std::isnan(v) || std::isinf(v) || !fifteen(a, n, e)) {
    const std::string s = numtextprintf(v);
    std::memcpy(out, s.data(), s.size());
    return out + s.size();
  }
  char digits[15];
  fifteendigits(digits, n);
  std::size_t nd = 15;
  while (nd > 1 && digits[nd - 1] == '0') --nd;
  char* p = out;
  if (v < 0) *p++ = '-';
  if (e >= 15 || e < -4) {
    *p++ = digits[0];
    if (nd > 1) {
      *p++ = '.';
      std::memcpy(p, digits + 1, nd - 1);
      p += nd - 1;
    }
    *p++ = 'E';
    *p++ = e < 0 ? '-' : '+';
    const int x = e < 0 ? -e : e;
    *p++ = static_cast<char>('0' + x / 10);
    *p++ = static_cast<char>('0' + x % 10);
    return p;
  }
  if (e < 0) {
    *p++ = '0';
    *p++ = '.';
    for (int k = 0; k < -e - 1; ++k) *p++ = '0';
    std::memcpy(p, digits, nd);
    return p + nd;
  }
  const std::size_t intlen = static_cast<std::size_t>(e) + 1;
  if (nd <= intlen) {
    std::memcpy(p, digits, nd);
    p += nd;
    for (std::size_t k = nd; k < intlen; ++k) *p++ = '0';
    return p;
  }
  std::memcpy(p, digits, intlen);
  p += intlen;
  *p++ = '.';
  std::memcpy(p, digits + intlen, nd - intlen);
  return p + (nd - intlen);
}

std::string numtext(double v) {
  char buf[kNumTextMax];
  return std::string(buf, numtextto(buf, v));
}

void appendnumtext(std::string& s, double v) {
  char buf[kNumTextMax];
  s.append(buf, numtextto(buf, v));
}

std::string inttext(std::int64_t v) {
  return std::to_string(v);
}

std::int64_t roundevenportable(double v) {
  return static_cast<std::int64_t>(std::nearbyint(v));  // default mode: halves to even
}

std::int32_t roundeven32(double v) {
  std::int64_t r = roundeven(v);
  if (r > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (r < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

std::int16_t roundeven16(double v) {
  std::int64_t r = roundeven(v);
  if (r > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  if (r < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
  return static_cast<std::int16_t>(r);
}

namespace {

// Rounds half away from zero at the given number of decimals, deciding the
// half on the value's 15-digit decimal text so that 1.005 counts as a half.
std::string fixeddecimals(double v, int decimals) {
  if (std::isnan(v) || std::isinf(v)) v = 0;
  // From 1E15 on a double holds no decimals worth rounding, and scaling
  // could overflow; the value is written as it is, every digit of it.
  if (std::fabs(v) >= 1e15) {
    char wide[400];
    std::snprintf(wide, sizeof wide, "%.*f", decimals, v);
    return wide;
  }
  double scaled = v * std::pow(10.0, decimals);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", scaled);
  double clean = std::strtod(buf, nullptr);
  double r = std::round(clean);  // halves away from zero
  r /= std::pow(10.0, decimals);
  if (r == 0) r = 0;  // no "-0.00"
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  return buf;
}

}  // namespace

std::string fixed2(double v) {
  return fixeddecimals(v, 2);
}
std::string fixed0(double v) {
  return fixeddecimals(v, 0);
}

}  // namespace tarnbeck
