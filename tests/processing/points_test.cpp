#include "processing/points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "input/decode.h"
#include "output/encode.h"
#include "output/writers.h"
#include "processing/integral.h"
#include "support/fixtures.h"
#include "ui/plot.h"

namespace tarnbeck {
namespace {

using Line = std::vector<xypoint>;

enum class Form { DifDup, XYY, XY };

// Has to come before setoutputscale, because the multiplier of 10000 is used for DIFDUP but not
// for the other forms, and before convert, which makes its writer from the same Spectrum.
void setform(Spectrum& sp, Form form) {
  sp.form = form == Form::XYY  ? OutputForm::XYY
            : form == Form::XY ? OutputForm::XY
                               : OutputForm::DifDup;
}

// Runs one data section through cvtpoints as the conversion run does: the
// writer of the form made once, the table started, one call per input line,
// the table ended. Each call's text is followed by "|" so that line
// boundaries show.
std::string convert(Program& pg, const std::vector<Line>& lines) {
  Spectrum& sp = pg.sp;
  // Points are counted across lines, and the choice of 1 in N follows that count. Starting each
  // table at 0 makes the integral pass keep the same points as the spectrum pass.
  sp.ipoint = 0;
  const auto writer = makewriter(sp);
  writer->starttable();
  std::string out;
  for (const Line& line : lines) {
    // The line occupies pts from index 1, so the point at index i of the line goes to i + 1.
    for (std::size_t i = 0; i < line.size(); ++i) sp.pts[i + 1] = line[i];
    out += cvtpoints(pg, static_cast<int>(line.size()), *writer);
    out += '|';
  }
  // The DIFDUP writer can hold its text until the table ends. That is why the expected strings
  // show it after the last "|", as in "|||0A0LU".
  writer->endtable(out);
  return out;
}

// The constants below fill these flags by position, so their order matters, and flags left out
// stay false. kTransKept, for example, is transmittance data with neither conversion asked for.
struct Kind {
  flag isnmr = kFalse, isir = kFalse, totrans = kFalse, toabs = kFalse, istransdata = kFalse;
};
constexpr Kind kNmr{kTrue};
constexpr Kind kAbsToTrans{kFalse, kTrue, kTrue};
constexpr Kind kTransToAbs{kFalse, kTrue, kFalse, kTrue, kTrue};
constexpr Kind kTransKept{kFalse, kTrue, kFalse, kFalse, kTrue};
constexpr Kind kAbsKept{kFalse, kTrue};
constexpr Kind kOther{};

// The conversion writes a whole raw NMR ordinate as itself where
// wholeordinateskept says so, without the arithmetic of outputordinate: the
// arithmetic must agree for every such ordinate and scale, however large or
// small maxy and whatever its sign, up to 2^48 in magnitude.
TEST(OutputOrdinate, WholeNmrOrdinatesComeBackAsThemselves) {
  std::mt19937_64 rng(3);
  Spectrum sp;
  sp.isnmr = kTrue;
  std::size_t differ = 0;
  for (int scale = 0; scale < 4000; ++scale) {
    // The upper 53 random bits give a fraction, so mant lies between 1 and 2. The power of two
    // runs from -100 to 99, and about a quarter of the maxima are negative.
    const double mant = 1 + static_cast<double>(rng() >> 11) * 0x1p-53;
    sp.maxy = std::ldexp(mant, static_cast<int>(rng() % 200) - 100) * (rng() % 4 == 0 ? -1 : 1);
    // Puts the smallest ordinate at or below the largest for either sign of maxy.
    sp.miny = -std::fabs(sp.maxy);
    sp.yfactor = 1;
    setoutputscale(sp);
    ASSERT_TRUE(wholeordinateskept(sp)) << sp.maxy;
    for (int k = 0; k < 500; ++k) {
      const int bits = static_cast<int>(rng() % 49);
      // The shift is split in two because bits can be 0, and a single shift by 64 is undefined.
      // What remains is a whole number below 2^bits, so small and large magnitudes both come up.
      double y = static_cast<double>(rng() >> (64 - bits - 1) >> 1);
      if (k % 7 == 0) y = std::ldexp(1, 48) - static_cast<double>(k);  // the largest ones
      if (rng() % 2) y = -y;
      const std::int64_t written = roundeven(outputordinate(sp, y));
      // Counts each mismatch but reports just the first five, so a broken scale does not flood the
      // log.
      if (written != static_cast<std::int64_t>(y) && ++differ <= 5)
        ADD_FAILURE() << "maxy " << sp.maxy << ", y " << y << " written as " << written;
    }
  }
  EXPECT_EQ(differ, 0u);

  // Not where the unit was made smaller, nor beyond the checked range of maxy.
  sp.maxy = 1000;
  // A span of 1000 with fractions gets a unit 10000 times smaller. A raw 7 would then be written
  // as 70000, so it can no longer stand for itself.
  sp.miny = 0;
  sp.isfractional = kTrue;
  setoutputscale(sp);
  EXPECT_FALSE(wholeordinateskept(sp));
  sp.isfractional = kFalse;
  sp.maxy = 0x1p101;
  setoutputscale(sp);
  EXPECT_FALSE(wholeordinateskept(sp));
}

TEST(CvtPoints, ConvertsAndWritesEachForm) {
  // In DIFDUP text a letter carries the sign and first digit of a number, and ordinates after the
  // first are differences. "0C679O321l935" reads 3679, then +6321 to 10000, then -3935 to 6065.
  // These are e^-1, 1 and e^-0.5 times 10000, for ordinates 2, 0 and 1 with a maximum of 2.
  struct Row {
    const char* why;
    Kind kind;
    Form form;
    double miny, maxy;
    int keep;
    std::vector<Line> lines;
    std::string text;
    bool fractional = false;  // the scan found a kept raw ordinate that is not whole
  } rows[] = {
      {"NMR keep 1 in 3 counts across lines: ipoint 0, 3, 6, 9",
       kNmr,
       Form::XYY,
       0,
       100,
       3,
       {{{0, 10}, {1, 11}, {2, 12}, {3, 13}},
        {{4, 14}, {5, 15}, {6, 16}},
        {{7, 17}, {8, 18}, {9, 19}}},
       "0 10 13|6 16|9 19|"},
      {"NMR keep 1 in 3, DIFDUP: integer ordinates equal the raw ones (+3 thrice)",
       kNmr,
       Form::DifDup,
       0,
       100,
       3,
       {{{0, 10}, {1, 11}, {2, 12}, {3, 13}},
        {{4, 14}, {5, 15}, {6, 16}},
        {{7, 17}, {8, 18}, {9, 19}}},
       "|||0A0LU\r\n"},
      {"NMR real X,Y: real values with the largest ordinate at 10",
       kNmr,
       Form::XY,
       0,
       50,
       1,
       {{{2, 50}, {3, 25}}},
       "2,10\r\n3,5\r\n|"},
      {"a line without a kept point gives nothing",
       kNmr,
       Form::XYY,
       0,
       100,
       4,
       {{{0, 1}, {1, 2}}, {{2, 3}, {3, 4}}, {{4, 5}}},
       "0 1||4 5|"},
      {"IR absorbance to transmittance: maximum gives 3679, zero 10000",
       kAbsToTrans,
       Form::DifDup,
       0,
       2,
       3,
       {{{0, 2}, {1, 0}, {2, 1}}},
       "|0C679O321l935\r\n"},
      {"IR transmittance to absorbance: 1/100 of the maximum gives 4605",
       kTransToAbs,
       Form::DifDup,
       1,
       100,
       1,
       {{{0, 100}, {1, 1}}},
       "|0@M605\r\n"},
      {"IR transmittance to absorbance, plain ordinates",
       kTransToAbs,
       Form::XYY,
       1,
       100,
       1,
       {{{0, 100}, {1, 1}}},
       "0 0 4605.17018598809|"},
      {"IR keeps every point and writes kept transmittance raw",
       kTransKept,
       Form::XYY,
       0,
       80,
       3,
       {{{0, 80}, {1, 40.5}, {2, 0}}},
       "0 80 40.5 0|"},
      {"IR absorbance kept, real X,Y on the scale 1 / maxy",
       kAbsKept,
       Form::XY,
       0,
       4,
       2,
       {{{0, 4}, {1, 1}}},
       "0,1\r\n1,0.25\r\n|"},
      {"other spectra: DIFDUP scaled up by 10000",
       kOther,
       Form::DifDup,
       0,
       5,
       3,
       {{{0, 0.5}, {1, 4.25}, {2, 5}}},
       "|0E000L7500P500\r\n"},
      {"other spectra: plain ordinates unscaled",
       kOther,
       Form::XYY,
       0,
       5,
       3,
       {{{0, 0.5}, {1, 4.25}}},
       "0 0.5 4.25|"},
      {"other spectra: wide range not scaled, fractions rounded to even",
       kOther,
       Form::DifDup,
       0,
       20000,
       1,
       {{{0, 2.5}, {1, 3.5}, {2, 20000}}},
       "|0BKJ9996\r\n"},
      {"largest ordinate 0: NMR ordinates written unconverted",
       kNmr,
       Form::XYY,
       -4,
       0,
       1,
       {{{0, -4}, {1, 0}}},
       "0 -4 0|"},
      {"zero transmittance has no absorbance: written unconverted",
       kTransToAbs,
       Form::XYY,
       0,
       10,
       1,
       {{{0, 0}, {1, 10}}},
       "0 0 0|"},
      {"largest ordinate 0, absorbance to transmittance: unconverted",
       kAbsToTrans,
       Form::XYY,
       -3,
       0,
       1,
       {{{0, -3}, {1, 0}}},
       "0 -3 0|"},
      {"an exponential beyond the double range: unconverted",
       kAbsToTrans,
       Form::XYY,
       -1e6,
       1,
       1,
       {{{0, -1e6}, {1, 1}}},
       "0 -1000000 3678.79441171442|"},
      {"NMR with fractions, DIFDUP: the raw unit written as 10000",
       kNmr,
       Form::DifDup,
       0,
       0.8,
       1,
       {{{0, 0.8}, {1, 0.25}, {2, 0.5}}},
       "|0H000n500K500\r\n",
       true},
      {"NMR with fractions and largest ordinate 0: unconverted, on the same unit",
       kNmr,
       Form::DifDup,
       -0.5,
       0,
       1,
       {{{0, -0.5}, {1, 0}}},
       "|0e000N000\r\n",
       true},
      {"IR transmittance kept with fractions, DIFDUP: the raw unit written as 10000",
       kTransKept,
       Form::DifDup,
       0,
       80,
       1,
       {{{0, 80}, {1, 40.5}}},
       "|0H00000l95000\r\n",
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    testing::TestProgram t;
    Spectrum& sp = t.pg.sp;
    sp.isnmr = row.kind.isnmr;
    sp.isir = row.kind.isir;
    sp.totrans = row.kind.totrans;
    sp.toabs = row.kind.toabs;
    sp.istransdata = row.kind.istransdata;
    sp.dointegral = kFalse;
    sp.showplot = kFalse;
    sp.xfactor = 1;
    sp.yfactor = 1;
    sp.miny = row.miny;
    sp.maxy = row.maxy;
    // NMR rows keep points 0, 3, 6 and 9 when this is 3. For the other kinds setoutputscale puts
    // it back to 1, so their rows may pass 3 and still expect every point.
    sp.ikeep = static_cast<std::int16_t>(row.keep);
    // Given by the row, as no scan runs here. With it set, 0.8, 0.25 and 0.5 are written as 8000,
    // 2500 and 5000, which gives "H000", "n500" (-5500) and "K500" (+2500).
    sp.isfractional = asflag(row.fractional);
    setform(sp, row.form);
    setoutputscale(sp);
    EXPECT_EQ(convert(t.pg, row.lines), row.text);
  }
}

TEST(CvtPoints, RealXYUsesFactorsAndMultiplier) {
  testing::TestProgram t;
  Spectrum& sp = t.pg.sp;
  // The abscissa takes both factors, 3 * 0.5 * 100 = 150, and the ordinate takes the file's
  // factor, 7 * 2 = 14. The large maxy has no effect on real values of this kind.
  sp.xfactor = 0.5;
  sp.yfactor = 2;
  sp.xmult = 100;
  sp.miny = 0;
  sp.maxy = 20000;
  sp.showplot = kFalse;
  setform(sp, Form::XY);
  setoutputscale(sp);
  EXPECT_EQ(convert(t.pg, {{{3, 7}, {4, -1.5}}}), "150,14\r\n200,-3\r\n|");
}

TEST(CvtPoints, PlotsTheConvertedOrdinates) {
  testing::TestProgram t;
  Spectrum& sp = t.pg.sp;
  PlotArea& plot = t.pg.form.Picture1;
  // A width of 1000 for abscissas 0 to 2 gives 500 per unit, drawn from right to left, so abscissa
  // 0 lands at 1000. Heights are measured downwards: e^-1 lies 1000 * (1 - 0.3679) = 632 below the
  // headroom.
  plot.scalewidth = 1000;
  plot.scaleheight = 1050 + kPlotHeadroom;
  sp.isir = kTrue;
  sp.totrans = kTrue;
  sp.miny = 0;
  sp.maxy = 2;
  sp.fromx = 0;
  sp.tox = 2;
  sp.showplot = kTrue;
  setform(sp, Form::DifDup);
  setoutputscale(sp);
  convert(t.pg, {{{0, 2}, {1, 0}, {2, 1}}});
  ASSERT_EQ(plot.curves.size(), 1u);
  // Transmittance e^-1, 1 and e^-0.5 on the plot scale 0..10000, 1000 twips
  // high below the headroom.
  std::vector<std::pair<std::int32_t, std::int32_t>> want = {
      {1000, kPlotHeadroom + 632}, {500, kPlotHeadroom}, {0, kPlotHeadroom + 393}};
  ASSERT_EQ(plot.curves[0].points.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plot.curves[0].points[i].first, want[i].first);
    EXPECT_EQ(plot.curves[0].points[i].second, want[i].second);
  }

  sp.showplot = kFalse;
  // Removes the curve of the first conversion, which would otherwise make the emptiness check
  // fail.
  t.pg.form.Picture1.cls();
  convert(t.pg, {{{0, 2}}});
  EXPECT_TRUE(plot.curves.empty());
}

TEST(SetOutputScale, ScalePerKind) {
  // The output factor puts the largest ordinate at a set value: 10 for NMR (10 / 200 = 0.05), 100
  // for kept transmittance (100 / 50 = 2) and 1 for kept absorbance (1 / 4 = 0.25). The two IR
  // conversions have the fixed factor 0.0001, and other spectra stay with the file's factor.
  struct Row {
    const char* why;
    Kind kind;
    Form form;
    double miny, maxy, yfactor;
    // The smaller unit for fractions is recorded in two ways. For NMR it goes into youtfactor, 10
    // / 0.8 / 10000 = 0.00125, and ymult stays 1. For kept IR ordinates and other spectra ymult
    // becomes 10000 as well. The plot range is widened in both cases.
    double youtfactor, outminy, outmaxy, ymult, plotymin, plotyrange;
    int keep;                 // ikeep afterwards, from 3
    // Matters for DIFDUP with a span below 10000. The row from -0.5 to 9999.5 spans exactly 10000
    // and so keeps the raw unit.
    bool fractional = false;  // a kept raw ordinate is not a whole number
  } rows[] = {
      {"NMR", kNmr, Form::DifDup, -5, 200, 3, 0.05, 0, 10, 1, -5, 205, 3},
      {"IR abs to trans", kAbsToTrans, Form::DifDup, 0, 2, 3, 0.0001, 0, 1, 1, 0, 10000, 1},
      {"IR trans to abs", kTransToAbs, Form::XY, 1, 90, 3, 0.0001, 0, 1, 1, 0, 10000, 1},
      {"IR trans kept", kTransKept, Form::DifDup, 1, 50, 3, 2, 0, 100, 1, 1, 49, 1},
      {"IR abs kept", kAbsKept, Form::DifDup, 0, 4, 3, 0.25, 0, 1, 1, 0, 4, 1},
      {"other DIFDUP narrow", kOther, Form::DifDup, -1, 5, 2, 0.0002, -2, 10, 10000, -10000, 60000,
       1},
      {"other DIFDUP wide", kOther, Form::DifDup, 0, 10000, 2, 2, 0, 20000, 1, 0, 10000, 1},
      {"other real X Y Y", kOther, Form::XYY, -1, 5, 2, 2, -2, 10, 1, -1, 6, 1},
      {"NMR with largest ordinate 0 keeps the file's scale", kNmr, Form::DifDup, -5, 0, 3, 3, -15,
       0, 1, -5, 5, 3},
      {"IR trans kept with largest ordinate 0 keeps the file's scale", kTransKept, Form::DifDup, -5,
       0, 3, 3, -15, 0, 1, -5, 5, 1},
      // A negative factor turns the order around: MINY stays the smallest.
      {"NMR with largest ordinate 0 and a negative factor", kNmr, Form::DifDup, -5, 0, -3, -3, 0,
       15, 1, -5, 5, 3},
      {"other real X Y Y with a negative factor", kOther, Form::XYY, -1, 5, -2, -2, -10, 2, 1, -1,
       6, 1},
      // A table without a point (a peak table, say) keeps the unset
      // extremes, even though they stand in the wrong order.
      {"other real X Y Y without a point", kOther, Form::XYY, 1e9, -1e9, 1, 1, 1e9, -1e9, 1, 1e9,
       -2e9, 1},
      // Fractions of the raw unit are kept by a unit 10000 times smaller,
      // where the raw unit is written and the span leaves room.
      {"NMR with fractions", kNmr, Form::DifDup, -0.5, 0.8, 3, 0.00125, 0, 10, 1, -5000, 13000, 3,
       true},
      {"NMR with fractions and largest ordinate 0", kNmr, Form::DifDup, -0.5, 0, 3, 0.0003, -1.5, 0,
       1, -5000, 5000, 3, true},
      {"NMR with fractions spanning 10000", kNmr, Form::DifDup, -0.5, 9999.5, 3, 10 / 9999.5, 0, 10,
       1, -0.5, 10000, 3, true},
      {"NMR with fractions in real X Y Y", kNmr, Form::XYY, -0.5, 0.8, 3, 12.5, 0, 10, 1, -0.5, 1.3,
       3, true},
      {"NMR with fractions in real X,Y", kNmr, Form::XY, -0.5, 0.8, 3, 12.5, 0, 10, 1, -0.5, 1.3, 3,
       true},
      {"IR trans kept with fractions", kTransKept, Form::DifDup, 0.5, 50, 3, 0.0002, 0, 100, 10000,
       5000, 495000, 1, true},
      {"IR abs kept with fractions", kAbsKept, Form::DifDup, 0, 0.4, 3, 0.00025, 0, 1, 10000, 0,
       4000, 1, true},
      {"IR abs to trans with fractions: a fixed scale", kAbsToTrans, Form::DifDup, 0, 2.5, 3,
       0.0001, 0, 1, 1, 0, 10000, 1, true},
      {"IR trans to abs with fractions: a fixed scale", kTransToAbs, Form::DifDup, 1, 90.5, 3,
       0.0001, 0, 1, 1, 0, 10000, 1, true},
      {"other DIFDUP narrow with fractions, scaled once", kOther, Form::DifDup, -1, 5, 2, 0.0002,
       -2, 10, 10000, -10000, 60000, 1, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    Spectrum sp;
    sp.isnmr = row.kind.isnmr;
    sp.isir = row.kind.isir;
    sp.totrans = row.kind.totrans;
    sp.toabs = row.kind.toabs;
    sp.istransdata = row.kind.istransdata;
    setform(sp, row.form);
    sp.miny = row.miny;
    sp.maxy = row.maxy;
    sp.yfactor = row.yfactor;
    sp.isfractional = asflag(row.fractional);
    sp.ikeep = 3;
    setoutputscale(sp);
    EXPECT_DOUBLE_EQ(sp.youtfactor, row.youtfactor);
    EXPECT_DOUBLE_EQ(sp.outminy, row.outminy);
    EXPECT_DOUBLE_EQ(sp.outmaxy, row.outmaxy);
    EXPECT_DOUBLE_EQ(sp.ymult, row.ymult);
    EXPECT_DOUBLE_EQ(sp.plotymin, row.plotymin);
    EXPECT_DOUBLE_EQ(sp.plotyrange, row.plotyrange);
    EXPECT_EQ(sp.ikeep, row.keep);
  }
}

TEST(SetOutputScale, ZeroFactorsAndIntegralSettings) {
  Spectrum sp;
  // A factor of 0 would flatten the whole axis, so setoutputscale is expected to put 1 in its
  // place.
  sp.xfactor = 0;
  sp.yfactor = 0;
  sp.isnmr = kTrue;
  sp.dointegral = kTrue;
  // The cut-off is this share of the largest ordinate, 0.01 * 400 = 4.
  sp.intmin = 0.01;
  sp.miny = 0;
  sp.maxy = 400;
  // A total left over from an earlier spectrum must be cleared before a new one is summed.
  sp.integraltotal = 77;
  setoutputscale(sp);
  EXPECT_EQ(sp.xfactor, 1);
  EXPECT_EQ(sp.yfactor, 1);
  EXPECT_EQ(sp.integralmaxy, 400);
  EXPECT_EQ(sp.integralcutoff, 4);
  EXPECT_EQ(sp.integraltotal, 0);
  EXPECT_EQ(sp.integrating, kTrue);

  sp.dointegral = kFalse;
  setoutputscale(sp);
  EXPECT_EQ(sp.integrating, kFalse);

  Spectrum ir;
  ir.isir = kTrue;
  ir.dointegral = kTrue;
  ir.maxy = 1;
  setoutputscale(ir);
  EXPECT_EQ(ir.integrating, kFalse);  // only NMR spectra are integrated
}

// The integral curve's whole ordinates without divisions: wherever the
// shortcut answers, its answer is the written one, over scales, totals and
// running sums of every size and sign, and values placed right at halves;
// on ordinary spectra it answers nearly always.
TEST(WholeIntegralCurve, AnswersOnlyWithTheWrittenOrdinate) {
  std::mt19937_64 rng(11);
  auto anyscale = [&](int spread) {
    const double mant = 1 + static_cast<double>(rng() >> 11) * 0x1p-53;
    return std::ldexp(mant, static_cast<int>(rng() % (2 * spread + 1)) - spread);
  };
  Spectrum sp;
  sp.isnmr = kTrue;
  sp.integralpass = 1;
  std::size_t asked = 0, answered = 0, halves = 0;
  for (int scale = 0; scale < 3000; ++scale) {
    const bool ordinary = scale % 3 != 0;  // maxy and the total of real spectra
    sp.maxy = ordinary ? anyscale(20) : anyscale(110) * (rng() % 4 == 0 ? -1 : 1);
    sp.miny = -std::fabs(sp.maxy);
    sp.yfactor = 1;
    sp.isfractional = rng() % 5 == 0 ? kTrue : kFalse;
    setoutputscale(sp);
    sp.intoffset = rng() % 8 == 0 ? 0 : 0.05 * static_cast<double>(rng() % 20);
    sp.intfactor = rng() % 8 == 0 ? -0.5 : 0.5 + 0.1 * static_cast<double>(rng() % 10);
    sp.deltax = rng() % 2 ? -1 : 1;
    sp.integraltotal = rng() % 50 == 0 ? 0 : sp.maxy * anyscale(ordinary ? 12 : 900);
    const WholeIntegralCurve curve(sp);
    if (ordinary) {
      ASSERT_TRUE(curve.usable()) << sp.maxy << " " << sp.integraltotal;
    }
    if (!curve.usable()) continue;
    for (int k = 0; k < 200; ++k) {
      const double f = static_cast<double>(rng() >> 11) * 0x1p-53 * (k % 10 == 0 ? 3 : 1.01);
      sp.integral = sp.integraltotal * f;
      const double exact = outputordinate(sp, integralcurve(sp));
      if (k % 4 == 0) {
        // A running sum whose curve lands on a half, or next to one.
        const double target = std::floor(exact) + 0.5;
        const double c = target / (sp.integralmaxy / sp.maxy * 10 / sp.youtfactor);
        const double g = (c / sp.integralmaxy - sp.intoffset) / sp.intfactor;
        sp.integral = (sp.deltax < 0 ? g : 1 - g) * sp.integraltotal;
      }
      const std::int64_t written = roundeven(outputordinate(sp, integralcurve(sp)));
      const double value = outputordinate(sp, integralcurve(sp));
      if (value == std::floor(value) + 0.5) ++halves;
      std::int64_t v = 0;
      ++asked;
      if (curve.written(sp.integral, v)) {
        ++answered;
        ASSERT_EQ(v, written) << "maxy " << sp.maxy << ", total " << sp.integraltotal << ", sum "
                              << sp.integral;
      }
    }
  }
  EXPECT_GT(halves, 0u);
  EXPECT_GT(static_cast<double>(answered), 0.7 * static_cast<double>(asked));

  // Not for a table without a scale.
  sp.maxy = 0;
  EXPECT_FALSE(WholeIntegralCurve(sp).usable());
}

TEST(CvtPoints, IntegralPassWritesTheCurveOnTheSpectrumScale) {
  testing::TestProgram t;
  Spectrum& sp = t.pg.sp;
  sp.isnmr = kTrue;
  sp.dointegral = kTrue;
  sp.showplot = kFalse;
  // With 1 in 2 the ordinates 100, 0.05 and 60 are kept. The skipped 7 and 20 are neither written
  // nor summed, which is why the total below is 160 and not 187.
  sp.ikeep = 2;
  sp.deltax = -1;
  sp.miny = 0;
  sp.maxy = 100;
  setform(sp, Form::XYY);
  setoutputscale(sp);
  std::vector<Line> lines = {{{4, 100}, {3, 7}, {2, 0.05}, {1, 20}, {0, 60}}};
  EXPECT_EQ(convert(t.pg, lines), "4 100 0.05 60|");
  // The conversion run's switch to the integral pass.
  sp.integralpass = 1;
  // The sum has to be saved as the total before it is cleared for the second pass. setoutputscale
  // must not run again in between, since it sets the total back to 0.
  sp.integraltotal = sp.integral;
  sp.integral = 0;
  EXPECT_EQ(sp.integraltotal, 160);  // 0.05 is below the cut-off of 0.1
  // After the first point the share is 100 / 160 = 0.625, and 100 * (0.3 + 0.5 * 0.625) = 61.25.
  // The ordinate 0.05 adds nothing, so the curve stays level, and the last point brings it to the
  // full 80.
  EXPECT_EQ(convert(t.pg, lines), "4 61.25 61.25 80|");
}

// The copying pass of a conversion takes a line's whole points as integers
// where the decoder leaves them (loaddataline into LinePoints); they must
// convert as the same points do from the line buffer: the same text, count,
// integral and plot, for every form, kind, thinning and pass, over lines
// that now and then hold a fraction, ordinates beyond 2^48 or a repeat.
TEST(CvtPoints, WholeLinesConvertAsTheLineBuffer) {
  std::mt19937_64 rng(8);
  // A compressed data line of up to 40 ordinates at abscissa x going on
  // from y, as a writer of DIFDUP makes it, but for the odd fraction.
  const auto randomline = [&](double x, std::int64_t& y) {
    std::string line = numtext(x) + sqzdif(y, false);
    for (int n = 1 + static_cast<int>(rng() % 40); n > 0; --n) {
      const std::uint64_t pick = rng() % 60;
      std::int64_t d = static_cast<std::int64_t>(rng() % 201) - 100;
      // Steps of fifteen digits, which the decoder keeps whole, to
      // ordinates beyond 2^48 (written through the arithmetic, which there
      // does not always give the ordinate back) and beyond 2^52.
      if (pick == 0) d = 900000000000000;
      if (pick == 4) d = 300000000000001 + static_cast<std::int64_t>(rng() % 1000);
      if (pick == 1) d = -y;
      if (pick == 2) {
        line += " 12.5";  // a fraction, and DIF values after it go on from it
        y = 12;
        continue;
      }
      y += d;
      line += sqzdif(d, true);
      if (pick == 3) line += duptext(sqzdif(d, true), 3);
    }
    return line;
  };
  // halfway: the integral curve's ordinates lie at a half where the sum is
  // 0, which the curve's quick computation leaves to the exact one.
  struct Setting {
    Kind kind;
    Form form;
    int keep;
    bool integral, plot, halfway = false;
  } const settings[] = {
      {kNmr, Form::DifDup, 1, true, false, true},  {kNmr, Form::DifDup, 2, true, false, true},
      {kNmr, Form::DifDup, 1, false, false},       {kNmr, Form::DifDup, 2, false, false},
      {kNmr, Form::DifDup, 1, true, false},        {kNmr, Form::DifDup, 3, true, false},
      {kNmr, Form::XYY, 1, false, false},          {kNmr, Form::XY, 2, true, false},
      {kNmr, Form::DifDup, 1, false, true},        {kNmr, Form::DifDup, 1, true, true},
      {kTransKept, Form::DifDup, 1, false, false}, {kAbsToTrans, Form::DifDup, 1, false, false},
      {kOther, Form::DifDup, 1, false, false},     {kOther, Form::XYY, 1, false, false},
  };
  for (const Setting& set : settings) {
    for (int table = 0; table < 20; ++table) {
      testing::TestProgram a, b;  // the line buffer's way, and the integers'
      std::vector<std::string> lines;
      std::int64_t y = static_cast<std::int64_t>(rng() % 1000);
      for (int l = 0; l < 30; ++l) lines.push_back(randomline(100 - 40 * l, y));
      const double maxy = static_cast<double>(1 + rng() % 100000);
      for (Program* pg : {&a.pg, &b.pg}) {
        pg->form.Picture1.scalewidth = 1000;
        pg->form.Picture1.scaleheight = 1050 + kPlotHeadroom;
        Spectrum* sp = &pg->sp;
        testing::settable(*sp, true);
        sp->fromx = -1200;
        sp->tox = 100;
        sp->deltax = -1;
        sp->isnmr = set.kind.isnmr;
        sp->isir = set.kind.isir;
        sp->totrans = set.kind.totrans;
        sp->toabs = set.kind.toabs;
        sp->istransdata = set.kind.istransdata;
        setform(*sp, set.form);
        sp->dointegral = asflag(set.integral);
        sp->showplot = asflag(set.plot);
        sp->miny = -5000;
        sp->maxy = maxy;
        setoutputscale(*sp);
        if (set.halfway) sp->intoffset = 0.5 / maxy;
        sp->ikeep = static_cast<std::int16_t>(set.keep);
      }
      std::string texts[2];
      Program* programs[2] = {&a.pg, &b.pg};
      for (int pass = 0; pass < (set.integral ? 2 : 1); ++pass) {
        for (int way = 0; way < 2; ++way) {
          Program& pg = *programs[way];
          Spectrum& sp = pg.sp;
          if (pass == 1) {
            sp.integralpass = 1;
            sp.integraltotal = sp.integral;
            sp.integral = 0;
          }
          sp.ipoint = 0;
          dropheldpoint(sp);
          const auto writer = makewriter(sp);
          writer->starttable();
          LinePoints points;
          for (const std::string& line : lines) {
            if (way == 0) {
              appendpoints(pg, loaddataline(pg, line), *writer, texts[way]);
            } else {
              const int n = loaddataline(pg, line, points);
              appendpoints(pg, points, n, *writer, texts[way]);
            }
          }
          writer->endtable(texts[way]);
        }
        SCOPED_TRACE(::testing::Message()
                     << "kind " << int(set.kind.isnmr) << int(set.kind.isir) << " form "
                     << int(set.form) << " keep " << set.keep << " pass " << pass);
        ASSERT_EQ(texts[1], texts[0]);
        EXPECT_EQ(b.pg.sp.ipoint, a.pg.sp.ipoint);
        EXPECT_EQ(b.pg.sp.integral, a.pg.sp.integral);
      }
      const auto& curves = a.pg.form.Picture1.curves;
      ASSERT_EQ(b.pg.form.Picture1.curves.size(), curves.size());
      for (std::size_t c = 0; c < curves.size(); ++c)
        EXPECT_EQ(b.pg.form.Picture1.curves[c].points, curves[c].points);
      if (set.plot) {
        EXPECT_FALSE(curves.empty());
      }
    }
  }
}

// The integral of kept whole ordinates taken in pieces, the spectrum's sum
// (integralsum) and the curve's runs (integralruns), against each point
// taken in turn as the point conversion takes it: the same sum, bit for
// bit, and the same curve ordinate at every point, for cut-offs of either
// sign, at and between whole numbers, below and above every ordinate,
// offsets that put the curve on halves, and ordinates that cross the
// cut-off at random, stay on either side of it or reach the 32-bit ends.
TEST(IntegralOfKeptOrdinates, PiecesSumAndCurveAsEachPointInTurn) {
  std::mt19937_64 rng(23);
  for (int table = 0; table < 400; ++table) {
    SCOPED_TRACE(table);
    std::vector<std::int32_t> ys;
    const std::size_t n = 1 + rng() % 20000;
    std::int64_t y = static_cast<std::int64_t>(rng() % 2000) - 500;
    while (ys.size() < n) {
      const std::size_t stretch = 1 + rng() % 300;
      const std::uint64_t kind = rng() % 5;
      for (std::size_t i = 0; i < stretch && ys.size() < n; ++i) {
        if (kind == 0) y = 40 + static_cast<std::int64_t>(rng() % 29) - 14;  // baseline noise
        if (kind == 1) y += static_cast<std::int64_t>(rng() % 2001) - 900;   // a peak's flank
        if (kind == 2) y = static_cast<std::int64_t>(rng() % 3) - 1;         // around 0
        if (kind == 3 && i == 0) y = rng() % 2 ? INT32_MAX : INT32_MIN;      // the ends
        y = std::clamp<std::int64_t>(y, INT32_MIN, INT32_MAX);
        ys.push_back(static_cast<std::int32_t>(y));
      }
    }
    Spectrum sp;
    sp.isnmr = kTrue;
    sp.dointegral = kTrue;
    sp.yfactor = 1;
    sp.deltax = rng() % 2 ? -1 : 1;
    sp.miny = -1000;
    sp.maxy = rng() % 8 == 0 ? -static_cast<double>(1 + rng() % 1000)
                             : static_cast<double>(1 + rng() % 3000000);
    const double intmins[] = {0.001, 0, 0.25, -0.3, 2, 0.0005, 1e-9};
    sp.intmin = intmins[rng() % std::size(intmins)];
    setoutputscale(sp);  // the cut-off: maxy times intmin
    // Now and then one next to the 32-bit ends, beyond them, or none.
    const double cutoffs[] = {INT32_MAX - 0.5, INT32_MAX - 1.0, INT32_MIN - 0.5, INT32_MIN + 0.5,
                              0x1p40,          -0x1p40,         std::nan("")};
    if (rng() % 8 == 0) sp.integralcutoff = cutoffs[rng() % std::size(cutoffs)];
    if (rng() % 4 == 0) sp.intoffset = 0.5 / sp.maxy;
    // The spectrum's pass, point by point and in pieces.
    Spectrum each = sp, pieces = sp;
    for (const std::int32_t v : ys) integraladd(each, v);
    for (std::size_t i = 0; i < n;) {
      const std::size_t k = std::min(n - i, 1 + static_cast<std::size_t>(rng() % 3000));
      integralsum(pieces, std::span<const std::int32_t>(ys).subspan(i, k));
      i += k;
    }
    ASSERT_EQ(std::bit_cast<std::uint64_t>(pieces.integral),
              std::bit_cast<std::uint64_t>(each.integral));
    // The curve's pass.
    for (Spectrum* s : {&each, &pieces}) {
      s->integralpass = 1;
      s->integraltotal = s->integral;
      s->integral = 0;
    }
    std::vector<std::int64_t> meant;
    for (const std::int32_t v : ys) {
      integraladd(each, v);
      meant.push_back(roundeven(outputordinate(each, integralcurve(each))));
    }
    std::vector<std::int64_t> got, values(n), counts(n);
    for (std::size_t i = 0; i < n;) {
      const std::size_t k = std::min(n - i, 1 + static_cast<std::size_t>(rng() % 3000));
      const std::size_t runs = integralruns(pieces, std::span<const std::int32_t>(ys).subspan(i, k),
                                            values.data(), counts.data());
      for (std::size_t r = 0; r < runs; ++r) {
        ASSERT_GT(counts[r], 0);
        if (r > 0) {
          ASSERT_NE(values[r], values[r - 1]);  // runs of one ordinate are joined
        }
        got.insert(got.end(), static_cast<std::size_t>(counts[r]), values[r]);
      }
      i += k;
    }
    ASSERT_EQ(got, meant);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(pieces.integral),
              std::bit_cast<std::uint64_t>(each.integral));
  }
}

}  // namespace
}  // namespace tarnbeck
