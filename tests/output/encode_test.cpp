#include "output/encode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/numtext.h"

namespace tarnbeck {
namespace {

// Feeds the ordinates at abscissas x0, x0+1, ... through a reset builder and
// returns everything written, the finish call included.
std::string encode(const std::vector<std::int64_t>& ys, double x0 = 10) {
  codecstate st;
  difdupreset(st);
  std::string out;
  for (std::size_t i = 0; i < ys.size(); ++i)
    out += adddifdup(st, x0 + static_cast<double>(i), ys[i]);
  out += difdupfinish(st);
  return out;
}

// The same through the run form, all the ordinates in one run.
std::string encoderun(const std::vector<std::int64_t>& ys, double x0 = 10) {
  std::vector<double> xs(ys.size());
  for (std::size_t i = 0; i < ys.size(); ++i) xs[i] = x0 + static_cast<double>(i);
  codecstate st;
  difdupreset(st);
  std::string out;
  adddifdup(st, xs, ys, out);
  difdupfinish(st, out);
  return out;
}

TEST(SqzDif, Tokens) {
  struct Row {
    std::int64_t n;
    bool dif;
    const char* token;
  } rows[] = {
      {0, false, "@"},
      {0, true, "%"},
      {1234, false, "A234"},
      {-56, false, "e6"},
      {27, true, "K7"},
      {-3, true, "l"},
      {-10, true, "j0"},
      {9, false, "I"},
      {-9, true, "r"},
      {5000000000, false, "E000000000"},  // beyond 32 bits: all digits, not wrapped
      {-10000000000, true, "j0000000000"},
      {std::numeric_limits<std::int64_t>::min(), false, "i223372036854775808"},
      {std::numeric_limits<std::int64_t>::max(), true, "R223372036854775807"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.n);
    EXPECT_EQ(sqzdif(row.n, row.dif), row.token);
  }
}

// Every token against one spelled out from the decimal digits and the
// pseudo-digit tables: all values up to a few thousand either way (the
// short tokens are made differently from the long ones) and the values
// around every power of ten.
TEST(SqzDif, TokensFromTheirDecimalDigits) {
  auto spelled = [](std::int64_t n, bool dif) {
    const bool negative = n < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    std::string text = std::to_string(magnitude);
    const char* pseudo =
        dif ? (negative ? "%jklmnopqr" : "%JKLMNOPQR") : (negative ? "@abcdefghi" : "@ABCDEFGHI");
    text[0] = pseudo[text[0] - '0'];
    return text;
  };
  std::vector<std::int64_t> values;
  for (std::int64_t n = -3000; n <= 3000; ++n) values.push_back(n);
  // 10^18 is the last power of ten below the 64-bit limit.
  for (std::int64_t p = 10;; p *= 10) {
    for (std::int64_t n : {p - 1, p, p + 1}) {
      values.push_back(n);
      values.push_back(-n);
    }
    if (p == 1000000000000000000) break;
  }
  values.push_back(std::numeric_limits<std::int64_t>::min());
  values.push_back(std::numeric_limits<std::int64_t>::max());
  for (std::int64_t n : values) {
    for (bool dif : {false, true}) {
      ASSERT_EQ(sqzdif(n, dif), spelled(n, dif)) << n << (dif ? " DIF" : " SQZ");
    }
  }
}

TEST(DupText, CountsAndNinesSplit) {
  struct Row {
    std::int64_t n;
    const char* text;
  } rows[] = {
      {2, "T"},      {12, "S2"},       {35, "U5"},
      {8, "Z"},      {9, "ZtS"},  // never the character "s"
      {95, "Z5tS0"}, {900, "Z00tS00"}, {32767, "U2767"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.n);
    EXPECT_EQ(duptext("t", row.n), row.text);
  }
}

TEST(AddDifDup, WorkedLines) {
  struct Row {
    const char* why;
    std::vector<std::int64_t> ys;
    std::string text;
  } rows[] = {
      {"runs of +1 then 0 follow each other", {100, 101, 102, 103, 103, 103}, "10A00JU%T\r\n"},
      {"nine zero differences split by the 9 rule",
       {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 7, 7},
       "10E%Z%SK%\r\n"},
      {"24 ordinates with a line break and y-check",
       {500, 623, 389, 734, 578, 845, 467, 656, 365, 677, 542, 788,
        431, 599, 320, 630, 509, 741, 398, 552, 552, 552, 552, 553},
       "10E00J23k34L45j56K67l78J89k91L12j35K46l57J68k79L10j21K32l43J54%\r\n"
       "30E52%TJ\r\n"},
      {"single point", {-7}, "10g\r\n"},
      {"a first value never starts a repeat", {0, 0}, "10@%\r\n"},
      {"runs of a short and of a long difference",
       {0, 999, 1998, 2997, 3997, 4997},
       "10@R99UJ000T\r\n"},
      {"differences beyond 32 bits are written whole",
       {3000000000, -3000000000, -3000000000},
       "10C000000000o000000000%\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(encode(row.ys), row.text);
  }
}

// The longest DIFDUP line written for ordinates of magnitude below `below`:
// the worst case made on purpose, and random runs of equal ordinates of
// every length class (nines split) between jumps of every size.
std::size_t longestline(std::int64_t below, unsigned seed) {
  std::mt19937 rng(seed);
  const std::int64_t runs[] = {1, 2, 9, 10, 95, 99, 999, 9500, 9999, 10000, 32767, 40000};
  std::size_t longest = 0;
  const auto measure = [&longest](const std::vector<std::int64_t>& ys) {
    const std::string text = encode(ys, -1234.56789012345);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      longest = std::max(longest, end - start);
  };
  // The worst case made on purpose: a line filled to each length with
  // one-character tokens, then a run pending whose count is split (9,999:
  // "Z999", the token again, "S000") or long (10,000), of equal ordinates or
  // of the largest step that fits, then the largest jump, and the largest
  // jump back as the y-check.
  for (const std::int64_t run : {9999, 10000}) {
    for (const std::int64_t step : {std::int64_t{0}, (2 * below - 2) / (run + 1)}) {
      for (std::size_t fill = 0; fill < 70; ++fill) {
        std::vector<std::int64_t> ys = {1 - below};
        for (std::size_t i = 0; i < fill; ++i) ys.push_back(ys.back() + (i % 2 ? -1 : 1));
        for (std::int64_t i = 0; i < run; ++i) ys.push_back(ys.back() + step);
        ys.push_back(ys.back() > 0 ? 1 - below : below - 1);
        ys.push_back(-ys.back());
        measure(ys);
      }
    }
  }
  for (int round = 0; round < 100; ++round) {
    std::vector<std::int64_t> ys;
    std::int64_t y = 0;
    while (ys.size() < 20000) {
      const std::int64_t run = std::uniform_int_distribution<int>(0, 2)(rng) == 0
                                   ? runs[std::uniform_int_distribution<int>(0, 11)(rng)]
                                   : std::uniform_int_distribution<std::int64_t>(1, 3)(rng);
      ys.insert(ys.end(), static_cast<std::size_t>(run), y);
      // The largest jumps, or any: tokens of every length.
      y = std::uniform_int_distribution<int>(0, 1)(rng)
              ? (y > 0 ? 1 - below : below - 1)
              : std::uniform_int_distribution<std::int64_t>(1 - below, below - 1)(rng);
      ys.push_back(y);
    }
    measure(ys);
  }
  return longest;
}

TEST(AddDifDup, LinesOfOrdinatesBelowTenThousandKeepTheLineLimit) {
  EXPECT_LE(longestline(10000, 20261215), kLineLimit);
  // The bound is the rule's, not the test's: ordinates ten times larger do
  // make longer lines.
  EXPECT_GT(longestline(100000, 20261215), kLineLimit)
      << "the largest ordinates that keep within the limit are smaller";
}

TEST(AddDifDup, RunsOfNineNinetyFiveNineHundred) {
  struct Row {
    int run;  // equal zero differences after the first value
    std::string text;
  } rows[] = {
      {9, "10E%Z%S\r\n"},
      {95, "10E%Z5%S0\r\n"},
      {900, "10E%Z00%S00\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.run);
    EXPECT_EQ(encode(std::vector<std::int64_t>(static_cast<std::size_t>(row.run) + 1, 5)),
              row.text);
  }
}

TEST(AddDifDup, RunLongerThanSixteenBitCountStartsAgain) {
  std::vector<std::int64_t> ys;
  for (std::int64_t i = 0; i < 40000; ++i) ys.push_back(i);
  // 39999 differences of +1: 32767 in the first run, 7232 in the second.
  EXPECT_EQ(encode(ys), "10@JU2767JY232\r\n");
}

TEST(AddDifDup, ExtremeOrdinatesNeverWrap) {
  const std::int64_t lo = std::numeric_limits<std::int64_t>::min();
  const std::int64_t hi = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(encode({lo, hi, lo}, 1),
            "1i223372036854775808J8446744073709551615j8446744073709551615\r\n");
}

TEST(AddDifDup, FinishWithoutOpenLine) {
  codecstate st;
  difdupreset(st);
  EXPECT_EQ(difdupfinish(st), "\r\n");
  // A finished line is not written a second time.
  EXPECT_EQ(adddifdup(st, 3, 4), "");
  EXPECT_EQ(difdupfinish(st), "3D\r\n");
  EXPECT_EQ(difdupfinish(st), "\r\n");
}

TEST(AddDifDup, ResetForgetsAnOpenLine) {
  codecstate st;
  difdupreset(st);
  adddifdup(st, 1, 7);
  adddifdup(st, 2, 8);
  difdupreset(st);
  EXPECT_EQ(adddifdup(st, 5.5, 3), "");
  EXPECT_EQ(difdupfinish(st), "5.5C\r\n");
}

// Ordinate sequences of the kinds that exercise the line builder: noise
// around a baseline, steep lines, flat stretches with runs of every length
// (the 9 rule, the 32767 limit), differences of every size up to the 64-bit
// extremes.
std::vector<std::int64_t> randomordinates(std::mt19937_64& rng, std::size_t n) {
  std::vector<std::int64_t> ys;
  std::int64_t y = 0;
  while (ys.size() < n) {
    const std::size_t stretch = 1 + rng() % 200;
    switch (rng() % 6) {
      case 0:  // noise
        for (std::size_t i = 0; i < stretch; ++i)
          ys.push_back(y + static_cast<std::int64_t>(rng() % 201) - 100);
        break;
      case 1: {  // a flat stretch, now and then a long one
        // Counts of every length, those of four digits from 9, and those
        // around the 32767 limit.
        const std::size_t kind = rng() % 8;
        const std::size_t run = kind == 0   ? 32000 + rng() % 2000
                                : kind == 1 ? 9000 + rng() % 1000
                                            : rng() % 1100;
        ys.insert(ys.end(), run, y);
        break;
      }
      case 2: {  // a constant difference
        const std::int64_t d = static_cast<std::int64_t>(rng() % 2001) - 1000;
        for (std::size_t i = 0; i < stretch; ++i) ys.push_back(y += d);
        break;
      }
      case 3:  // large jumps, up to 10^12
        for (std::size_t i = 0; i < stretch; ++i)
          ys.push_back(static_cast<std::int64_t>(rng() % 2000000000001) - 1000000000000);
        break;
      case 4:  // anything, the extremes included
        for (std::size_t i = 0; i < 4; ++i) {
          const std::uint64_t pick = rng() % 4;
          ys.push_back(pick == 0   ? std::numeric_limits<std::int64_t>::min()
                       : pick == 1 ? std::numeric_limits<std::int64_t>::max()
                                   : static_cast<std::int64_t>(rng()));
        }
        break;
      default:  // digits of every length
        for (std::size_t i = 0; i < stretch; ++i) {
          const std::uint64_t scale = std::uint64_t{1} << (rng() % 63);
          ys.push_back(static_cast<std::int64_t>(rng() % scale) * (rng() % 2 ? 1 : -1));
        }
        break;
    }
    if (!ys.empty()) y = ys.back() / 2;
  }
  ys.resize(n);
  return ys;
}

// n abscissas from first on, step apart.
std::vector<double> spaced(std::size_t n, double step, double first) {
  std::vector<double> xs(n);
  for (std::size_t i = 0; i < n; ++i) xs[i] = step * static_cast<double>(i) + first;
  return xs;
}

// Two builders for the same points: one given them a point at a time
// (single, its text in expected), one in another form (runs, got).
struct Builders {
  Builders() {
    difdupreset(single);
    difdupreset(runs);
  }
  codecstate single, runs;
  std::string expected, got;
};

// The run form of adddifdup against adding each point in turn: the same
// text, the runs cut at random places (a line open across runs, a run of
// one point, an empty run), lines broken early now and then, the state
// carried through both.
TEST(AddDifDup, RunsWriteWhatSinglePointsWrite) {
  std::mt19937_64 rng(20231);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const std::vector<std::int64_t> ys = randomordinates(rng, 1 + rng() % 150000);
    const std::vector<double> xs = spaced(ys.size(), 0.25, -round);
    Builders b;
    auto& [single, runs, expected, got] = b;
    for (std::size_t i = 0; i < ys.size();) {
      const std::size_t n = std::min(ys.size() - i, static_cast<std::size_t>(rng() % 70));
      for (std::size_t k = i; k < i + n; ++k) adddifdup(single, xs[k], ys[k], expected);
      adddifdup(runs, std::span<const double>(xs).subspan(i, n),
                std::span<const std::int64_t>(ys).subspan(i, n), got);
      i += n;
      // Breaks in every third round only: they end long runs of repeats.
      if (round % 3 == 0 && i < ys.size() && rng() % 16 == 0) {
        difdupbreak(single, ys[i], expected);
        difdupbreak(runs, ys[i], got);
      }
    }
    difdupfinish(single, expected);
    difdupfinish(runs, got);
    ASSERT_EQ(got, expected);
  }
}

// Abscissas by place for the runs of one ordinate: each asked for is
// noted, and must not go back.
class NotedAbscissas final : public AbscissaSource {
 public:
  explicit NotedAbscissas(const std::vector<double>& xs) : xs_(xs) {}
  double at(std::int64_t place) override {
    EXPECT_GE(place, last_);
    last_ = place;
    ++asked;
    return xs_[static_cast<std::size_t>(place)];
  }
  std::int64_t asked = 0;

 private:
  const std::vector<double>& xs_;
  std::int64_t last_ = 0;
};

// Runs of one ordinate each against adding each point in turn: the same
// text from the same ordinates cut into runs at random (a run split in two,
// an empty run, a count below 0 between them, calls that end inside a
// line), with the abscissas asked for only where a line opens.
TEST(AddDifDup, RunsOfOneOrdinateWriteWhatSinglePointsWrite) {
  std::mt19937_64 rng(4711);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const std::vector<std::int64_t> ys = randomordinates(rng, 1 + rng() % 150000);
    const std::vector<double> xs = spaced(ys.size(), 0.37, -round);
    Builders b;
    auto& [single, runs, expected, got] = b;
    for (std::size_t k = 0; k < ys.size(); ++k) adddifdup(single, xs[k], ys[k], expected);
    difdupfinish(single, expected);
    NotedAbscissas abscissas(xs);
    std::size_t i = 0;
    while (i < ys.size()) {
      // A call of up to a few thousand points, as runs of equal ordinates.
      const std::size_t end = std::min(ys.size(), i + 1 + rng() % 5000);
      std::vector<std::int64_t> values, counts;
      const std::size_t first = i;
      while (i < end) {
        std::size_t j = i + 1;
        while (j < end && ys[j] == ys[i]) ++j;
        // Now and then a run cut in two, or a run that holds nothing.
        const std::size_t cut = rng() % 4 == 0 ? i + (j - i) / 2 : j;
        if (cut > i) {
          values.push_back(ys[i]);
          counts.push_back(static_cast<std::int64_t>(cut - i));
        }
        if (rng() % 8 == 0) {
          values.push_back(12345);
          counts.push_back(rng() % 2 == 0 ? 0 : -3);
        }
        i = cut;
      }
      adddifdupruns(runs, values, counts, abscissas, static_cast<std::int64_t>(first), got);
    }
    difdupfinish(runs, got);
    ASSERT_EQ(got, expected);
    // A line opens where it asks for an abscissa, and every line is opened.
    EXPECT_EQ(abscissas.asked, std::count(got.begin(), got.end(), '\n'));
  }
}

// The run form writes most differences from a table of tokens: every
// difference of either sign up to beyond the table's end, each once and
// each repeated, as the single-point form writes it.
TEST(AddDifDup, RunsWriteEveryShortDifferenceAsSinglePointsDo) {
  std::vector<std::int64_t> ys = {0};
  for (int twice = 0; twice < 2; ++twice)
    for (std::int64_t d = -1100; d <= 1100; ++d)
      for (int k = 0; k <= twice; ++k) ys.push_back(ys.back() + d);
  EXPECT_EQ(encoderun(ys), encode(ys));
}

// The points as the conversion hands them on: ordinates rounded half to
// even, as the single-point form is given them.
TEST(AddDifDup, ConvertedPointsAreRoundedHalfToEven) {
  std::mt19937_64 rng(77);
  std::vector<xypoint> pts;
  for (std::int64_t y : randomordinates(rng, 20000)) {
    const double halves[] = {0, 0.5, -0.5, 0.49999999999999994, 1.5, 0.25};
    // Exact halves only where the double holds them.
    const double part =
        y > -(std::int64_t{1} << 40) && y < (std::int64_t{1} << 40) ? halves[rng() % 6] : 0;
    pts.push_back({static_cast<double>(pts.size()), static_cast<double>(y) + part});
  }
  pts.push_back({1, std::numeric_limits<double>::quiet_NaN()});
  pts.push_back({2, 1e300});
  pts.push_back({3, -1e300});
  codecstate single;
  codecstate runs;
  difdupreset(single);
  difdupreset(runs);
  std::string expected;
  std::string got;
  for (const xypoint& p : pts) adddifdup(single, p.x, roundeven(p.y), expected);
  for (std::size_t i = 0; i < pts.size(); i += 28)
    adddifdup(runs,
              std::span<const xypoint>(pts).subspan(i, std::min<std::size_t>(28, pts.size() - i)),
              got);
  difdupfinish(single, expected);
  difdupfinish(runs, got);
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace tarnbeck
