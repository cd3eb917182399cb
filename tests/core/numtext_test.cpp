#include "core/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace tarnbeck {
namespace {

TEST(TextValue, ReadsLeniently) {
  struct Row {
    const char* text;
    double value;
  } rows[] = {
      {"12 34", 1234},     // blanks inside are skipped
      {"1.5E 3", 1500},    // also inside the exponent
      {"110-5", 110},      // a sign cannot continue a number
      {"1.5e-3", 0.0015},  // lower-case exponent letters, as real files write
      {"2.5D2", 250},      // FORTRAN exponent
      {"2.5d-1", 0.25},
      {"\t-4.5\n", -4.5},  // tabs and line feeds too
      {"+7", 7},
      {".5", 0.5},
      {"-.25", -0.25},
      {"5.", 5},
      {"abc", 0},  // no leading number
      {"", 0},
      {"1.2.3", 1.2},  // one decimal point only
      {"12E", 12},     // an exponent letter without digits ends the number
      {"3E+", 3},
      {"0001234", 1234},
      {"1E-400", 0},  // underflow reads as zero
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_DOUBLE_EQ(textvalue(row.text), row.value);
  }
}

TEST(TextValue, OverflowIsReported) {
  double v = 1;
  EXPECT_FALSE(textvaluechecked("1E999", v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(textvaluechecked("1E300", v));
  EXPECT_EQ(v, 1e300);
}

TEST(NumText, GeneralNumberText) {
  struct Row {
    double value;
    const char* text;
  } rows[] = {
      {0, "0"},
      {0.5, "0.5"},
      {-0.5, "-0.5"},
      {1e-5, "1E-05"},
      {1.5e15, "1.5E+15"},
      {1e15, "1E+15"},
      {999999999999999, "999999999999999"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {123.456, "123.456"},
      {100, "100"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {-1234.5678, "-1234.5678"},
      {0.1 + 0.2, "0.3"},  // 15 digits hide the binary noise
      {2.38e-9, "2.38E-09"},
      {1e100, "1E+100"},
      {-6.7e-16, "-6.7E-16"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(numtext(row.value), row.text);
  }
}

// numtext's own conversion must write exactly what the C library's exact
// printf conversion writes, for every double: random bit patterns of every
// magnitude, the values data files produce, exact halves at the fifteenth
// digit (which round to even) and their neighbours, and the edges of the
// plain notation and of a carry into the next decade.
TEST(NumText, SameBytesAsPrintf) {
  std::vector<double> values;
  std::mt19937_64 rng(42);
  const auto frombits = [](std::uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
  };
  for (int i = 0; i < 300000; ++i) values.push_back(frombits(rng()));
  // Magnitudes where numtext does its own work, with random mantissas.
  for (int i = 0; i < 300000; ++i) {
    const int exp2 = static_cast<int>(rng() % 90) - 40;  // about 1E-12 .. 1E15
    values.push_back(std::ldexp(static_cast<double>(rng() >> 11), exp2 - 53));
  }
  // Abscissas and ordinates as conversions compute them.
  for (int i = 0; i < 200000; ++i) {
    const double x = 4801.56 - static_cast<double>(i) * 0.0125 * 7.3;
    values.push_back(x);
    values.push_back(x * 400.13);
    values.push_back(static_cast<double>(i) / 3.0 * 10 / 4.99995750036125e-06);
    values.push_back(static_cast<double>(i % 1000) * 1e-6);
  }
  // Exact halves: an odd M over 2^d is M * 5^d / 10^d, d decimals ending in
  // 5; with 16 significant digits it lies halfway between two 15-digit
  // texts.
  for (int d = 1; d <= 22; ++d) {
    double p5 = std::pow(5.0, d);
    const double lo = std::ceil(1e15 / p5), hi = std::min(1e16 / p5, 9007199254740991.0);
    for (int k = 0; k < 2000 && lo < hi; ++k) {
      double m = lo + std::floor((hi - lo) * (static_cast<double>(rng() >> 11) * 0x1p-53));
      if (std::fmod(m, 2) == 0) m += 1;
      if (m >= hi) continue;
      for (double near : {m - 1, m, m + 1}) {
        values.push_back(std::ldexp(near, -d));
        values.push_back(-std::ldexp(near, -d));
      }
    }
  }
  // Integers of 16 digits ending in 5 (halfway cases themselves, written
  // with an exponent).
  for (std::int64_t k = 1000000000000005; k < 9007199254740991; k += 7777777777777770)
    values.push_back(static_cast<double>(k));
  // Powers of ten and their neighbours: the edges of the plain notation and
  // the carry of 9.99999999999999...
  for (int e = -12; e <= 18; ++e) {
    const double p = std::pow(10.0, e);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), p * 0.9999999999999995,
                     p * 0.99999999999999994, p * 1.0000000000000005})
      values.push_back(v);
  }
  for (double v : {0.0, -0.0, 1e-8, 1e15, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                   0.1 + 0.2, 1.0 / 3})
    values.push_back(v);

  std::size_t differ = 0;
  for (double v : values) {
    const std::string want = numtextprintf(v);
    const std::string got = numtext(v);
    if (got != want && ++differ <= 10)
      ADD_FAILURE() << std::hexfloat << v << ": " << got << " instead of " << want;
    std::string appended = "x";
    appendnumtext(appended, v);
    if (appended != "x" + want && ++differ <= 10) ADD_FAILURE() << "appended: " << appended;
  }
  EXPECT_EQ(differ, 0u) << "of " << values.size() << " values";
}

// The plain decimals of data lines are read by a shortcut of their own; it
// must give the correctly rounded value that strtod gives for them.
TEST(TextValue, PlainDecimalsAreCorrectlyRounded) {
  std::mt19937_64 rng(7);
  std::size_t differ = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string s;
    const int sign = static_cast<int>(rng() % 3);
    if (sign == 1) s += '-';
    if (sign == 2) s += '+';
    const int intdigits = static_cast<int>(rng() % 12);
    const int fracdigits = static_cast<int>(rng() % 16);
    for (int k = 0; k < intdigits; ++k) s += static_cast<char>('0' + rng() % 10);
    if (fracdigits > 0 || rng() % 2) s += '.';
    for (int k = 0; k < fracdigits; ++k) s += static_cast<char>('0' + rng() % 10);
    const double got = textvalue(s);
    const double want = std::strtod(s.c_str(), nullptr);
    if ((got != want || std::signbit(got) != std::signbit(want)) && ++differ <= 10)
      ADD_FAILURE() << s << ": " << got << " instead of " << want;
  }
  EXPECT_EQ(differ, 0u);
  struct Row {
    const char* text;
    double value;
  } rows[] = {
      {"-0", -0.0},
      {"-0.000", -0.0},
      {"-.0", -0.0},
      {"0.0125", 0.0125},
      {"-", 0.0},
      {".", 0.0},
      {"+.", 0.0},
      {"4801.5600", 4801.56},
      {"0.1234567890123456789", 0.1234567890123456789},  // more than 15 digits
      {"12 5", 125},
      {"1.5E-3", 0.0015},
      {"7d1", 70},
      {"0.00000000000000000000000123", 1.23e-24},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const double v = textvalue(r.text);
    EXPECT_EQ(v, r.value);
    EXPECT_EQ(std::signbit(v), std::signbit(r.value));
  }
}

TEST(Rounding, HalvesGoToEven) {
  EXPECT_EQ(roundeven32(2.5), 2);
  EXPECT_EQ(roundeven32(3.5), 4);
  EXPECT_EQ(roundeven32(-2.5), -2);
  EXPECT_EQ(roundeven32(2.6), 3);
  EXPECT_EQ(roundeven16(40000.0), 32767);  // clamped, never undefined
  EXPECT_EQ(roundeven32(1e12), 2147483647);
  EXPECT_EQ(roundeven(1e12), 1000000000000LL);
  EXPECT_EQ(roundeven(-0.5), 0);
  EXPECT_EQ(roundeven(-1.5), -2);
  EXPECT_EQ(roundeven(4503599627370495.5), 4503599627370496LL);
  EXPECT_EQ(roundeven(1e19), INT64_MAX);
  EXPECT_EQ(roundeven(-1e19), INT64_MIN);
  EXPECT_EQ(roundeven(std::nan("")), 0);
}

TEST(Rounding, FixedDecimalsHalvesAwayFromZero) {
  EXPECT_EQ(fixed2(12.5), "12.50");
  EXPECT_EQ(fixed2(1.005), "1.01");
  EXPECT_EQ(fixed2(-1.005), "-1.01");
  EXPECT_EQ(fixed2(-1.25), "-1.25");
  EXPECT_EQ(fixed2(0), "0.00");
  EXPECT_EQ(fixed2(6.0), "6.00");
  EXPECT_EQ(fixed0(599.5), "600");
  EXPECT_EQ(fixed0(-0.4), "0");
}

TEST(Rounding, FixedDecimalsOfHugeValuesAreEveryDigit) {
  // Far beyond any ppm value, but still the number itself: neither cut short
  // nor "inf" from an overflowing scale.
  EXPECT_EQ(fixed2(1e20), "100000000000000000000.00");
  EXPECT_EQ(fixed0(-1e20), "-100000000000000000000");
  const std::string huge = fixed2(-1e307);
  EXPECT_EQ(huge.size(), 1 + 307 + 3u);  // the double nearest 1E307 lies just below it
  EXPECT_EQ(huge.rfind("-99999999999999998", 0), 0u) << huge;
  EXPECT_EQ(huge.substr(huge.size() - 3), ".00");
}

}  // namespace
}  // namespace tarnbeck
