// tarnbeck::write as another program uses it: numbers in, a compact file out
// that the program's own reader reads back within the precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include "api/folder.h"
#include "tarnbeck/tarnbeck.h"

namespace {

namespace fs = std::filesystem;
using tarnbeck::OutputForm;
using tarnbeck::testing::Folder;
using tarnbeck::testing::slurp;
using tarnbeck::testing::spit;

// Settings that write accepts as they stand. The precision is left unset, so a test that does not
// give one gets the default drawn from its ordinates.
tarnbeck::WriteSettings settings(OutputForm form = OutputForm::DifDup) {
  tarnbeck::WriteSettings s;
  s.form = form;
  s.title = "written";
  s.datatype = "INFRARED SPECTRUM";
  s.xunits = "1/CM";
  s.yunits = "ABSORBANCE";
  return s;
}

std::vector<double> evenly(std::size_t n, double first, double step) {
  std::vector<double> x(n);
  // Each value is computed from the first one, not added up from the one before, so that rounding
  // does not build up over thousands of points and the abscissas stay even enough for the forms
  // that need it.
  for (std::size_t i = 0; i < n; ++i) x[i] = first + step * static_cast<double>(i);
  return x;
}

// Splits at CR LF and leaves the pair out of the lines. A lone line feed does not split, so it
// stays inside a line. Text after the last CR LF is not returned but fails the check below:
// "a\r\nb" gives the line "a" and stops at 3 of 4 characters.
std::vector<std::string> linesof(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", from)) {
    lines.push_back(text.substr(from, p - from));
    from = p + 2;
  }
  EXPECT_EQ(from, text.size()) << "the text does not end with CR LF";
  return lines;
}

// Every line of a written file is at most 80 characters long.
void expectshortlines(const std::string& text) {
  for (const std::string& line : linesof(text)) EXPECT_LE(line.size(), 80u) << line;
}

// The file at path reads back to the points within the report's figures, and
// the report's figures are the largest differences.
void expectreadsback(const std::string& path, const std::vector<double>& x,
                     const std::vector<double>& y, const tarnbeck::WriteReport& r) {
  // The ASSERTs below leave this function alone, not the test that called it. They guard the loop,
  // which indexes both sides by the size of x.
  const auto back = tarnbeck::read(path);
  ASSERT_EQ(back.status, 0);
  EXPECT_TRUE(back.messages.empty());
  ASSERT_EQ(back.x.size(), x.size());
  double ex = 0, ey = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    ex = std::max(ex, std::fabs(back.x[i] - x[i]));
    ey = std::max(ey, std::fabs(back.y[i] - y[i]));
  }
  // Compared exactly, not within a tolerance: the report must hold the differences of the values
  // as the reader computes them from the finished file, not an estimate made from the factor.
  EXPECT_EQ(ey, r.largesterror);
  EXPECT_EQ(ex, r.largestxerror);
  EXPECT_LE(ey, r.precision);
}

// The ordinates of the encoder's worked example at abscissas 10 to 33: the
// file holds its two lines, the first closed with the y-check.
TEST(Write, CompressedFileHoldsTheEncodersLines) {
  Folder dir;
  // Whole ordinates and a precision of 0.5 give YFACTOR 1, so the integers in the file are the
  // ordinates themselves.
  const std::vector<double> x = evenly(24, 10, 1);
  const std::vector<double> y = {500, 623, 389, 734, 578, 845, 467, 656, 365, 677, 542, 788,
                                 431, 599, 320, 630, 509, 741, 398, 552, 552, 552, 552, 553};
  auto s = settings();
  s.title = "worked example";
  s.precision = 0.5;
  const auto r = tarnbeck::write("a.jdx", x, y, s);
  ASSERT_EQ(r.status, 0) << r.messages.at(0).text;
  EXPECT_EQ(r.written, "a.jdx");
  EXPECT_EQ(r.yfactor, 1);
  EXPECT_EQ(r.xfactor, 1);
  // The lines start at abscissas 10 and 30, so the first carries the 20 points from 10 to 29. Its
  // last token repeats the ordinate at 30, 552, with which the second line starts again; a reader
  // compares the two and does not count the point twice. The second line then holds the remaining
  // 4 of the 24 points.
  EXPECT_EQ(slurp("a.jdx"),
            "##TITLE= worked example\r\n"
            "##JCAMP-DX= 5.01 $$ Tarnbeck " +
                tarnbeck::version() +
                "\r\n"
                "##DATA TYPE= INFRARED SPECTRUM\r\n"
                "##ORIGIN=\r\n"
                "##OWNER=\r\n"
                "##XUNITS= 1/CM\r\n"
                "##YUNITS= ABSORBANCE\r\n"
                "##XFACTOR= 1\r\n"
                "##YFACTOR= 1\r\n"
                "##FIRSTX= 10\r\n"
                "##LASTX= 33\r\n"
                "##DELTAX= 1\r\n"
                "##MINY= 320\r\n"
                "##MAXY= 845\r\n"
                "##FIRSTY= 500\r\n"
                "##NPOINTS= 24\r\n"
                "##XYDATA= (X++(Y..Y))\r\n"
                "10E00J23k34L45j56K67l78J89k91L12j35K46l57J68k79L10j21K32l43J54%\r\n"
                "30E52%TJ\r\n"
                "##END=\r\n");
  expectreadsback("a.jdx", x, y, r);
  EXPECT_EQ(r.largesterror, 0);
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// Random spectra of several magnitudes, signs and shapes in every form: each
// reads back within the precision, default or given, with lines of at most
// 80 characters.
TEST(Write, RandomSpectraReadBackWithinThePrecision) {
  Folder dir;
  // The fixed seed makes a failure repeatable. One generator serves all forms and cases in turn,
  // so adding, removing or moving a case changes the values of those after it.
  std::mt19937_64 random(20240521);
  struct Case {
    const char* what;
    double scale, offset;
    std::optional<double> precision;
  };
  const Case cases[] = {
      {"around 1", 1, 0, {}},          {"tiny", 1e-12, 0, {}},
      {"huge", 1e12, 0, {}},           {"negative", 1e3, -5e3, {}},
      {"both signs", 1e5, -0.5e5, {}}, {"precision given", 100, 0, 0.01},
      {"coarse precision", 100, 0, 7}, {"precision far beyond the values", 1, 0, 1e6},
  };
  for (const OutputForm form : {OutputForm::DifDup, OutputForm::XYY, OutputForm::XY}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", form " + std::to_string(static_cast<int>(form)));
      std::uniform_real_distribution<double> value(0, c.scale);
      const std::size_t n = 2000;
      // The step has no short decimal form, so the abscissas, too, have to survive being written
      // as decimal text.
      const std::vector<double> x = evenly(n, 4000, -1.9285714285714286);
      std::vector<double> y(n);
      // A smooth line and noise, with a run of equal values for the repeats.
      for (std::size_t i = 0; i < n; ++i)
        y[i] = c.offset + (i >= 500 && i < 540 ? c.scale / 3 : value(random));
      auto s = settings(form);
      s.precision = c.precision;
      const auto r = tarnbeck::write("r.jdx", x, y, s);
      ASSERT_EQ(r.status, 0) << r.messages.at(0).text;
      double largest = 0;
      for (double v : y) largest = std::max(largest, std::fabs(v));
      // Without a given precision it is one ten-millionth of the largest magnitude, whatever the
      // sign: ordinates between -5000 and -4000 get about 0.0005. The comparison is exact, so the
      // library must form the same product.
      EXPECT_EQ(r.precision, c.precision.value_or(largest * 1e-7));
      expectreadsback("r.jdx", x, y, r);
      expectshortlines(slurp("r.jdx"));
    }
  }
}

// Ordinates that take 9 digits, rising and falling in runs of nine equal
// differences: a repeat count, a token and the y-check come on top of a
// line of 60 characters, and the line must still end at 80.
TEST(Write, LongTokensAndRepeatsKeepLinesShort) {
  Folder dir;
  // A period starts at -450000033, climbs nine steps of 100000007 to 450000030 and falls nine
  // steps back to the start of the next one. 40 periods of 18 points give 720 points, with
  // differences as long as the ordinates.
  std::vector<double> y;
  for (int period = 0; period < 40; ++period)
    for (int k = 0; k < 18; ++k) y.push_back(-450000033.0 + 100000007.0 * (k < 9 ? k : 18 - k));
  const std::vector<double> x = evenly(y.size(), 0, 0.5);
  auto s = settings();
  s.precision = 0.5;
  const auto r = tarnbeck::write("long.jdx", x, y, s);
  ASSERT_EQ(r.status, 0) << r.messages.at(0).text;
  // A larger factor would break the precision of 0.5 and a smaller one would lengthen the
  // integers, so the digit counts this test relies on hold only with 1.
  EXPECT_EQ(r.yfactor, 1);
  const std::string text = slurp("long.jdx");
  expectshortlines(text);
  // The runs are written as repeats.
  EXPECT_NE(text.find("ZJ00000007S"), std::string::npos);
  expectreadsback("long.jdx", x, y, r);
}

// YFACTOR: the largest factor that keeps every ordinate within the
// precision, so the integers written are the shortest.
TEST(Write, ChoosesTheLargestFactorThatKeepsThePrecision) {
  Folder dir;
  struct Case {
    const char* what;
    std::vector<double> y;
    std::optional<double> precision;
    // Rounding to a multiple of the factor is off by at most half of it, so the factor may be
    // twice the precision. It is cut to two digits downwards: 0.001234 allows 0.002468, written as
    // 0.0024; 0.0025 could be off by 0.00125, which is too much.
    double yfactor;
  };
  // When the ordinates are multiples of a coarser step, that step wins over twice the precision:
  // whole numbers up to 2000 would get 0.0004 but take 1, and a constant 3.7 takes 3.7 and is
  // stored as 1. Zeros have no magnitude to derive a factor from and take 1.
  const Case cases[] = {
      {"twice the default precision", {0.25, -1, 0.123456789, 0.987654321}, {}, 2e-7},
      {"rounded down to two digits", {0.1, 0.2345, 0.3111}, 0.001234, 0.0024},
      {"whole numbers", {10, 20, 31, -7, 2000}, {}, 1},
      {"a step of the data's own", {0.25, 0.75, 1.5, -3.25}, {}, 0.25},
      {"an instrument's step",
       {3 * 0.0123, 4 * 0.0123, 17 * 0.0123, -5 * 0.0123, 32767 * 0.0123},
       {},
       0.0123},
      {"a constant", {3.7, 3.7, 3.7}, {}, 3.7},
      {"zeros", {0, 0, 0, 0}, {}, 1},
      {"a single point", {-42.5}, {}, 42.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double> x = evenly(c.y.size(), 1, 1);
    auto s = settings();
    s.precision = c.precision;
    const auto r = tarnbeck::write("f.jdx", x, c.y, s);
    ASSERT_EQ(r.status, 0) << r.messages.at(0).text;
    // Compared to within a few units in the last place, since a step found in the data comes out
    // of divisions.
    EXPECT_DOUBLE_EQ(r.yfactor, c.yfactor);
    expectreadsback("f.jdx", x, c.y, r);
  }
}

TEST(Write, PairsTakeAnyAbscissas) {
  Folder dir;
  // Neither sorted nor evenly spaced, with a negative value and magnitudes from 1E-05 to over a
  // million: the pair form must keep both the order given and the digits.
  const std::vector<double> x = {3.5, 1, 1e-5, 2.25, 1234567.875, -8};
  const std::vector<double> y = {1, 2, 3, 4, 5, 6};
  const auto r = tarnbeck::write("p.jdx", x, y, settings(OutputForm::XY));
  ASSERT_EQ(r.status, 0) << r.messages.at(0).text;
  const std::string text = slurp("p.jdx");
  EXPECT_NE(text.find("##XYPOINTS= (XY..XY)\r\n3.5,1\r\n1,2\r\n1E-05,3\r\n2.25,4\r\n"
                      "1234567.875,5\r\n-8,6\r\n##END=\r\n"),
            std::string::npos)
      << text;
  // Pairs have no constant step, so a DELTAX record would state something false.
  EXPECT_EQ(text.find("##DELTAX="), std::string::npos);
  expectreadsback("p.jdx", x, y, r);
  EXPECT_EQ(r.largestxerror, 0);
}

// Each line holds as many ordinates as 80 characters take.
TEST(Write, PlainOrdinatesFillLinesOfAtMost80) {
  Folder dir;
  const std::vector<double> x = evenly(300, 0, 0.1);
  std::vector<double> y(x.size());
  // The signs alternate, so tokens of 7 and 8 characters mix and a line's capacity cannot be a
  // fixed count. The square makes the values differ by a growing amount, so an ordinate in the
  // wrong place is noticed.
  for (std::size_t i = 0; i < y.size(); ++i)
    y[i] = (i % 2 ? -1 : 1) * (1234567.3 + 7.0 * static_cast<double>(i * i));
  auto s = settings(OutputForm::XYY);
  s.precision = 0.5;
  const auto r = tarnbeck::write("xyy.jdx", x, y, s);
  ASSERT_EQ(r.status, 0) << r.messages.at(0).text;
  EXPECT_EQ(r.yfactor, 1);
  const std::vector<std::string> lines = linesof(slurp("xyy.jdx"));
  // The index of the first data line, just after the record that opens the table.
  const auto table =
      std::find(lines.begin(), lines.end(), "##XYDATA= (X++(Y..Y))") - lines.begin() + 1;
  ASSERT_EQ(lines.back(), "##END=");
  // The abscissa, five positive and four negative ordinates with their blanks take 1 + 5 * 8 + 4 *
  // 9 = 77 characters. The next one, -1235134, needs 9 more and would make 86.
  EXPECT_EQ(lines[table],
            "0 1234567 -1234574 1234595 -1234630 1234679 -1234742 1234819 -1234910 1235015");
  std::size_t point = 0;
  // Stops before the last line, which is ##END=. point runs on across the lines, so at the start
  // of a line it is the index of the point whose abscissa the line begins with.
  for (auto i = static_cast<std::size_t>(table); i + 1 < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    std::istringstream words(lines[i]);
    double abscissa;
    words >> abscissa;
    EXPECT_DOUBLE_EQ(abscissa, x[point]);
    for (std::string word; words >> word; ++point)
      EXPECT_EQ(word, std::to_string(std::llround(y[point])));
    EXPECT_LE(lines[i].size(), 80u);
    // Full: the next ordinate would not have fitted.
    if (i + 2 < lines.size()) {
      EXPECT_GT(lines[i].size() + 1 + std::to_string(std::llround(y[point])).size(), 80u);
    }
  }
  // No ordinate is missing at the end: the loop alone would pass if the table stopped early.
  EXPECT_EQ(point, y.size());
  expectreadsback("xyy.jdx", x, y, r);
}

TEST(Write, RecordsAndTheObserveFrequencyComeBackAsGiven) {
  Folder dir;
  auto s = settings();
  s.datatype = "NMR SPECTRUM";
  s.xunits = "HZ";
  s.observefrequency = 400.13;
  // ORIGIN and OWNER are given in the reverse of their order in the header, one value spans two
  // lines and one is empty, so that order, line breaks and empty values are all tested.
  s.records = {{".SOLVENT NAME", "CDCl3"},
               {"OWNER", "public domain"},
               {"$PULSE PROGRAM", "zg30"},
               {"ORIGIN", "a lab\nsecond line"},
               {"TEMPERATURE", ""}};
  const std::vector<double> x = evenly(8, 4000, -1);
  const std::vector<double> y = {1, 2, 3, 4, 5, 6, 7, 8};
  const auto r = tarnbeck::write("n.jdx", x, y, s);
  ASSERT_EQ(r.status, 0) << r.messages.at(0).text;
  const auto back = tarnbeck::read("n.jdx");
  ASSERT_EQ(back.status, 0);
  EXPECT_EQ(back.observefrequency, 400.13);
  EXPECT_EQ(back.datatype, "NMR SPECTRUM");
  using Record = std::pair<std::string, std::string>;
  // ORIGIN and OWNER fill the header's own records, which are otherwise written empty, and so take
  // the header's order. The others follow the observe frequency in the order given. The JCAMP-DX
  // value comes back without the "$$" comment that write puts behind it.
  const std::vector<Record> expected = {{"TITLE", "written"},
                                        {"JCAMP-DX", "5.01"},
                                        {"DATA TYPE", "NMR SPECTRUM"},
                                        {"ORIGIN", "a lab\nsecond line"},
                                        {"OWNER", "public domain"},
                                        {".OBSERVE FREQUENCY", "400.13"},
                                        {".SOLVENT NAME", "CDCl3"},
                                        {"$PULSE PROGRAM", "zg30"},
                                        {"TEMPERATURE", ""}};
  ASSERT_GE(back.records.size(), expected.size());
  // Nine records are compared; those that describe the points and the table follow them.
  EXPECT_EQ(std::vector<Record>(back.records.begin(), back.records.begin() + 9), expected);
  expectreadsback("n.jdx", x, y, r);
}

// A refusal: status 2, a message that says why, and the file at the path
// (which the folder holds alone) as it was.
void expectrefused(const tarnbeck::WriteReport& r, const std::string& says) {
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.written, "");
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_NE(r.messages[0].text.find(says), std::string::npos) << r.messages[0].text;
  EXPECT_EQ(r.messages[0].severity, tarnbeck::Severity::Error);
  // The cases of a test share one keep.jdx that is not written anew between them, so a case that
  // overwrites it makes the later ones fail as well: look at the first failure.
  EXPECT_EQ(slurp("keep.jdx"), "old bytes");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST(Write, RefusesPointsItCannotWrite) {
  Folder dir;
  spit("keep.jdx", "old bytes");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  using V = std::vector<double>;
  struct Case {
    const char* what;
    V x, y;
    OutputForm form;
    std::optional<double> precision;
    const char* says;
  };
  // The rows for infinity, an infinite abscissa and unequal sizes use the X,Y form, which has no
  // rule on spacing, so the refusal cannot come from there. In the uneven rows the even spacing
  // from 1 to 4 puts x[2] at 3, and 3.5 is half a step off. In the last row a factor of 2e-6 would
  // turn 2e6 into 1e12, 13 digits where 9 are allowed.
  const Case cases[] = {
      {"NaN", {1, 2, 3}, {1, nan, 3}, OutputForm::DifDup, {}, "y[1] is NaN"},
      {"infinity", {1, 2, 3}, {1, 2, -inf}, OutputForm::XY, {}, "y[2] is infinite"},
      {"an infinite abscissa", {1, inf, 3}, {1, 2, 3}, OutputForm::XY, {}, "x[1] is infinite"},
      {"uneven",
       {1, 2, 3.5, 4},
       {1, 2, 3, 4},
       OutputForm::DifDup,
       {},
       "The abscissas are not evenly spaced: x[2] = 3.5 lies 0.50 of a step off the even "
       "spacing from x[0] to x[3]: only the X,Y form (form=\"X,Y\") writes such abscissas; "
       "nothing was written."},
      {"uneven, plain", {1, 2, 3.5, 4}, {1, 2, 3, 4}, OutputForm::XYY, {}, "form=\"X,Y\""},
      {"all abscissas equal", {2, 2, 2}, {1, 2, 3}, OutputForm::DifDup, {}, "last are equal"},
      {"sizes differ", {1, 2, 3}, {1, 2}, OutputForm::XY, {}, "x holds 3 values and y 2"},
      {"no point", {}, {}, OutputForm::DifDup, {}, "There is no point to write"},
      {"a precision too fine",
       {1, 2},
       {0.1234567, 2e6},
       OutputForm::DifDup,
       1e-6,
       "The precision 1E-06 is too fine for ordinates as large as 2000000 written with at "
       "most 9 digits: give a precision of at least 0.0021;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = settings(c.form);
    s.precision = c.precision;
    expectrefused(tarnbeck::write("keep.jdx", c.x, c.y, s), c.says);
  }
}

TEST(Write, RefusesSettingsItCannotWrite) {
  Folder dir;
  spit("keep.jdx", "old bytes");
  using Records = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    Records records;
    const char* says;
  };
  // Labels are compared without regard to case and blanks, so "first x" is FIRSTX, while the
  // message quotes the spelling given. The value with "##" after a line feed and a blank is
  // refused because it would read back as a record of its own and start a second table.
  const Case records[] = {
      {"a table record",
       {{"NPOINTS", "7"}},
       "The record \"NPOINTS\" is written from the points and settings themselves"},
      {"a table record spelt otherwise", {{"first x", "7"}}, "\"first x\" is written"},
      {"one the settings give", {{"TITLE", "t"}}, "\"TITLE\" is written"},
      {"a label with ##", {{"##SOLVENT", "x"}}, "give it without \"##\" and \"=\""},
      {"a label with =", {{"A=B", "x"}}, "give it without \"##\" and \"=\""},
      {"an empty label", {{"", "x"}}, "give it without"},
      {"a value that makes a record", {{"NOTE", "a\n ##XYDATA= (XY..XY)"}}, "begins with \"##\""},
      {"a carriage return", {{"NOTE", "a\rb"}}, "holds a carriage return"},
      {"a comment", {{"NOTE", "a $$ b"}}, "holds \"$$\""},
      {"ORIGIN twice", {{"ORIGIN", "a"}, {"ORIGIN", "b"}}, "given twice"},
  };
  // Points that can be written, so a refusal below is due to the record or setting under test.
  const std::vector<double> x = {1, 2}, y = {1, 2};
  for (const Case& c : records) {
    SCOPED_TRACE(c.what);
    auto s = settings();
    s.records = c.records;
    expectrefused(tarnbeck::write("keep.jdx", x, y, s), c.says);
  }
  struct Setting {
    const char* what;
    // A plain function pointer; the lambdas below fit it because they capture nothing. Each
    // changes one setting of a fresh copy.
    void (*change)(tarnbeck::WriteSettings&);
    const char* says;
  };
  const Setting settingcases[] = {
      {"a title of two lines", [](auto& s) { s.title = "a\nb"; }, "The title holds a line break"},
      {"a comment in the units", [](auto& s) { s.yunits = "A $$ B"; }, "The y units holds \"$$\""},
      {"a precision of 0", [](auto& s) { s.precision = 0; }, "The precision 0 is not a positive"},
      {"a NaN precision", [](auto& s) { s.precision = std::nan(""); }, "is not a positive"},
      {"a negative frequency", [](auto& s) { s.observefrequency = -400; },
       "The observe frequency -400 is not a positive number of MHz"},
  };
  // The NaN row needs its own case: NaN fails every ordered comparison, so a test for "0 or less"
  // would let it through, while a test for "greater than 0" stops it.
  for (const Setting& c : settingcases) {
    SCOPED_TRACE(c.what);
    auto s = settings();
    c.change(s);
    expectrefused(tarnbeck::write("keep.jdx", x, y, s), c.says);
  }
}

TEST(Write, AFolderThatCannotBeWrittenIsAFileError) {
  Folder dir;
  const std::vector<double> x = {1, 2}, y = {1, 2};
  const auto r = tarnbeck::write("nosuch/a.jdx", x, y, settings());
  // Status 1, not the 2 of a refusal: the points and settings are in order and the same call could
  // succeed with another path. The missing folder is not created.
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].text, "No such file or directory writing nosuch/a.jdx");
  EXPECT_FALSE(fs::exists("nosuch"));
}

// An existing file is replaced whole; a link at the path is replaced, not
// the file it points to.
TEST(Write, ReplacesTheFileAtThePath) {
  Folder dir;
  spit("target.jdx", "precious");
  // The link's target is a relative name, which is resolved from the folder that holds the link.
  fs::create_symlink("target.jdx", "link.jdx");
  const std::vector<double> x = {1, 2}, y = {1, 2};
  ASSERT_EQ(tarnbeck::write("link.jdx", x, y, settings()).status, 0);
  // Writing through the link would have changed this file.
  EXPECT_EQ(slurp("target.jdx"), "precious");
  EXPECT_FALSE(fs::is_symlink("link.jdx"));
  ASSERT_EQ(tarnbeck::write("target.jdx", x, y, settings()).status, 0);
  // The ordinates compare exactly because whole numbers are stored with a factor of 1; none of the
  // old bytes may be left to disturb the reader.
  EXPECT_EQ(tarnbeck::read("target.jdx").y, y);
}

}  // namespace
