// Numbers to text and back, as the whole program reads and writes them.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace tarnbeck {

// Lenient number reading: blanks, tabs and line feeds are skipped anywhere;
// an optional sign, digits with at most one ".", and an optional exponent
// ("E", "D", "e" or "d", optional sign, digits). Reading stops at the first
// character that cannot continue the number; no leading number gives 0.
// "12 34" reads 1234, "1.5E 3" 1500, "110-5" 110.
double textvalue(std::string_view text);

// True when text begins with a number as textvalue reads it: after blanks,
// tabs and line ends, an optional sign and an optional "." come before a
// digit. "abc", "x5", "-" and "" do not; "5x" and " .5" do.
bool beginswithnumber(std::string_view text);

// As textvalue, but reports an overflow (value then 0) with false.
bool textvaluechecked(std::string_view text, double& value);

// True when text is one finite number and nothing else: a sign, digits with
// at most one ".", an exponent ("E", "e", "D" or "d"). textvalue stops at the
// first other character, so it reads "0x10" as 0, and "1e400" overflows.
bool isonenumber(std::string_view text);

// General number text: 15 significant digits, no trailing zeros, "0.5",
// plain notation for 1E-04 <= |v| < 1E15, otherwise "1E-05", "1.5E+15"; "0".
std::string numtext(double v);

// The longest general number text ("-1.23456789012345E-308").
inline constexpr std::size_t kNumTextMax = 24;

// Writes the general number text of v to out, which has room for
// kNumTextMax bytes, and returns the end of what it wrote.
char* numtextto(char* out, double v);

// Appends the general number text of v to s.
void appendnumtext(std::string& s, double v);

// The general number text through the C library's printf ("%.14e", exact to
// the last bit of v, halves to even). numtext writes the same bytes with an
// exact integer conversion of its own where it can, and falls back to this
// for very large, very small and subnormal magnitudes.
std::string numtextprintf(double v);

// Integer text: the digits, "-" before negative values.
std::string inttext(std::int64_t v);

// roundeven's conversion on processors without one of their own, for a
// finite v within the range of the result.
std::int64_t roundevenportable(double v);

// v itself when finite; an infinity becomes the largest finite value of its
// sign and NaN becomes 0, so that a value that overflowed is still a number.
inline double finitevalue(double v) {
  if (std::isnan(v)) return 0;
  if (std::isinf(v)) return std::copysign(std::numeric_limits<double>::max(), v);
  return v;
}

// Nearest whole number, halves to the even neighbour. Values beyond the
// range of the result type are clamped to it (never undefined).
inline std::int64_t roundeven(double v) {
  if (v != v) return 0;  // NaN
  constexpr double lim = 9.2233720368547748e18;
  if (v >= lim) return std::numeric_limits<std::int64_t>::max();
  if (v <= -lim) return std::numeric_limits<std::int64_t>::min();
#if defined(__x86_64__)
  // The processor's conversion rounds as the current mode does: to nearest,
  // halves to even, as nearbyint; one instruction instead of a call.
  return _mm_cvtsd_si64(_mm_set_sd(v));
#else
  return roundevenportable(v);
#endif
}
std::int32_t roundeven32(double v);
std::int16_t roundeven16(double v);

// Fixed two-decimal text, halves away from zero ("12.50", "-1.25", "0.00").
std::string fixed2(double v);

// Whole-number text "0" format, halves away from zero.
std::string fixed0(double v);

}  // namespace tarnbeck
