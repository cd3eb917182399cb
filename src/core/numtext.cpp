#include "core/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tarnbeck {

namespace {

bool skippable(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool isdigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool textvaluechecked(std::string_view text, double& value) {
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

double textvalue(std::string_view text) {
  double v = 0;
  textvaluechecked(text, v);
  return v;
}

std::string numtext(double v) {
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

std::string inttext(std::int64_t v) {
  return std::to_string(v);
}

std::int64_t roundeven(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lim = 9.2233720368547748e18;
  if (v >= lim) return std::numeric_limits<std::int64_t>::max();
  if (v <= -lim) return std::numeric_limits<std::int64_t>::min();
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
