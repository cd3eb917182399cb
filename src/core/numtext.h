// Numbers to text and back, as the whole program reads and writes them.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tarnbeck {

// Lenient number reading: blanks, tabs and line feeds are skipped anywhere;
// an optional sign, digits with at most one ".", and an optional exponent
// ("E", "D", "e" or "d", optional sign, digits). Reading stops at the first
// character that cannot continue the number; no leading number gives 0.
// "12 34" reads 1234, "1.5E 3" 1500, "110-5" 110.
double textvalue(std::string_view text);

// As textvalue, but reports an overflow (value then 0) with false.
bool textvaluechecked(std::string_view text, double& value);

// General number text: 15 significant digits, no trailing zeros, "0.5",
// plain notation for 1E-04 <= |v| < 1E15, otherwise "1E-05", "1.5E+15"; "0".
std::string numtext(double v);

// Integer text: the digits, "-" before negative values.
std::string inttext(std::int64_t v);

// v itself when finite; an infinity becomes the largest finite value of its
// sign and NaN becomes 0, so that a value that overflowed is still a number.
inline double finitevalue(double v) {
  if (std::isnan(v)) return 0;
  if (std::isinf(v)) return std::copysign(std::numeric_limits<double>::max(), v);
  return v;
}

// Nearest whole number, halves to the even neighbour. Values beyond the
// range of the result type are clamped to it (never undefined).
std::int64_t roundeven(double v);
std::int32_t roundeven32(double v);
std::int16_t roundeven16(double v);

// Fixed two-decimal text, halves away from zero ("12.50", "-1.25", "0.00").
std::string fixed2(double v);

// Whole-number text "0" format, halves away from zero.
std::string fixed0(double v);

}  // namespace tarnbeck
