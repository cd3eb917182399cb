#include "core/numtext.h"

#include <gtest/gtest.h>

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

TEST(Rounding, HalvesGoToEven) {
  EXPECT_EQ(roundeven32(2.5), 2);
  EXPECT_EQ(roundeven32(3.5), 4);
  EXPECT_EQ(roundeven32(-2.5), -2);
  EXPECT_EQ(roundeven32(2.6), 3);
  EXPECT_EQ(roundeven16(40000.0), 32767);  // clamped, never undefined
  EXPECT_EQ(roundeven32(1e12), 2147483647);
  EXPECT_EQ(roundeven(1e12), 1000000000000LL);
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
