#include "input/decode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "core/text.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

using testing::TestProgram;

using testing::settable;

// Every ordinate nextordinate delivers for a line, check values included.
std::vector<double> ordinates(Program& pg, std::string_view line) {
  std::vector<double> ys;
  std::string_view text = line;
  readabscissa(pg.sp, text);
  while (ordinatesleft(pg.sp, text) && ys.size() < 1000) ys.push_back(nextordinate(pg, text));
  return ys;
}

std::vector<xypoint> loaded(Program& pg, std::string_view line) {
  int n = loaddataline(pg, line);
  return std::vector<xypoint>(pg.sp.pts.begin() + 1, pg.sp.pts.begin() + 1 + n);
}

struct OrdinateCase {
  const char* line;
  std::vector<double> ys;
  const char* why;
};

TEST(NextOrdinate, DecodesCompressedForms) {
  const OrdinateCase cases[] = {
      {"1 @", {0}, "SQZ @ is 0"},
      {"1 A", {1}, "SQZ A is 1"},
      {"1 I9", {99}, "SQZ with a following digit"},
      {"1 a5", {-15}, "negative SQZ"},
      {"1 A1J", {11, 12}, "DIF adds to the last value"},
      {"1 A1%", {11, 11}, "DIF % repeats the value"},
      {"100 A10Nl%", {110, 115, 112, 112}, "a DIF run"},
      {"1 A5T", {15, 15}, "DUP repeats an absolute value"},
      {"1 A5KU", {15, 17, 19, 21}, "DUP after DIF repeats the difference"},
      {"1 @S", {0}, "DUP S adds no repeat"},
      {"1 A1.5", {11.5}, "a decimal after a pseudo-digit"},
      {"1 A10J?J", {110, 111, 111, 112}, "? repeats the value and ends DIF mode"},
      {"1 A10NB3", {110, 115, 23}, "SQZ after DIF starts afresh"},
      {"1 A10 55", {110, 55}, "a number after a blank is absolute"},
      {"1 A10 B2", {110, 22}, "blanks between compressed values are skipped"},
      {"1 A10\tB2 \t C", {110, 22, 3}, "tabs are blanks"},
      {"1 A10 T", {110, 110}, "a DUP count after a blank applies to the value before"},
      {"1 A10-5", {110, -5}, "a minus run together starts an absolute value"},
      {"1 A10+5J", {110, 5, 6}, "a plus run together separates values"},
      {"1 A5S0", std::vector<double>(10, 15), "DUP count with more digits"},
      {"1 @T2", std::vector<double>(22, 0), "T2 is 22"},
      {"1 Js", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "s is 9, DIF repeats"},
      {"1 A10J~J", {110, 111, 0, 1}, "a ~ in the text is an ordinary character"},
      {"1 @0005", {5}, "leading zeros"},
      {"1 A5E-3", {0.015}, "an E after a digit and before a signed digit is an exponent"},
      {"1 A5E3", {15, 53}, "an E without a sign is a pseudo-digit"},
      {"1 AE-3", {1, 5, -3}, "an E after a pseudo-digit is a pseudo-digit"},
      {"1 A5 1.5E-3", {15, 0.0015}, "an exponent after a digit is part of the number"},
      {"1 A9999999999999999999", {19999999999999999999.0}, "more digits than an integer holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + ": " + c.why);
    TestProgram t;
    settable(t.pg.sp, true);
    EXPECT_EQ(ordinates(t.pg, c.line), c.ys);
    EXPECT_TRUE(t.svc.messages.empty());
  }
}

TEST(NextOrdinate, PlainNumberInCompressedLineIsReportedOnce) {
  TestProgram t;
  settable(t.pg.sp, true);
  std::string_view text = "55";
  EXPECT_EQ(nextordinate(t.pg, text), 55);
  EXPECT_EQ(text, "");
  ASSERT_EQ(t.svc.messages.size(), 1u);
  EXPECT_EQ(t.svc.messages[0],
            "Possible error on line containing 55: non-difdup character encountered");

  for (const char* quiet : {"+55", "055"}) {
    SCOPED_TRACE(quiet);
    TestProgram q;
    settable(q.pg.sp, true);
    std::string_view s = quiet;
    EXPECT_EQ(nextordinate(q.pg, s), 55);
    EXPECT_TRUE(q.svc.messages.empty());
  }

  // A minus at the start of a line's ordinates begins a plain number.
  TestProgram r;
  settable(r.pg.sp, true);
  EXPECT_EQ(ordinates(r.pg, "100-5A3"), (std::vector<double>{-5, 13}));
  ASSERT_EQ(r.svc.messages.size(), 1u);
  EXPECT_EQ(r.svc.messages[0],
            "Possible error on line containing -5A3: non-difdup character encountered");
}

// A minus run together with the value before it starts an absolute value of
// its own; only as a line's first ordinate is it a plain number to report.
// Whether a value came before must not be guessed from the values: "@" and
// "?" leave them as a line's start has them.
TEST(NextOrdinate, MinusReportedOnlyAsTheLinesFirstOrdinate) {
  const std::string message = ": non-difdup character encountered";
  struct Case {
    const char* line;
    std::vector<double> ys;
    const char* reported;  // the text the message names; "" none
  } const cases[] = {
      {"100@-5A", {0, -5, 1}, ""},          // after an SQZ 0
      {"100A-5A", {1, -5, 1}, ""},          // after an SQZ 1
      {"100?-5A", {0, -5, 1}, ""},          // after a missing value
      {"100 0-5A", {0, -5, 1}, ""},         // after a plain 0
      {"100@%-5A", {0, 0, -5, 1}, ""},      // after a DIF 0
      {"100@T-5A", {0, 0, -5, 1}, ""},      // after a repeated 0
      {"100-5A", {-5, 1}, "-5A"},           // the line's first ordinate
      {"100 -5@-5", {-5, 0, -5}, "-5@-5"},  // once, for the first one only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TestProgram t;
    settable(t.pg.sp, true);
    std::vector<std::string> expected;
    if (*c.reported)
      expected.push_back("Possible error on line containing " + std::string(c.reported) + message);
    EXPECT_EQ(ordinates(t.pg, c.line), c.ys);
    EXPECT_EQ(t.svc.messages, expected);

    // Each pass reads the same points and reports the same.
    t.svc.messages.clear();
    std::vector<double> ys;
    for (const xypoint& p : loaded(t.pg, c.line)) ys.push_back(p.y);
    EXPECT_EQ(ys, c.ys);
    EXPECT_EQ(t.svc.messages, expected);
    t.svc.messages.clear();
    settable(t.pg.sp, true);
    EXPECT_EQ(scandataline(t.pg, c.line), static_cast<int>(c.ys.size()));
    EXPECT_EQ(t.svc.messages, expected);
  }

  // A line read after another starts afresh: its first minus is reported.
  TestProgram t;
  settable(t.pg.sp, true);
  loaddataline(t.pg, "0A1B2");
  EXPECT_TRUE(t.svc.messages.empty());
  loaddataline(t.pg, "3-5A");
  EXPECT_EQ(t.svc.messages,
            std::vector<std::string>{"Possible error on line containing -5A" + message});
}

TEST(NextOrdinate, EmptyTextResetsTheDecoder) {
  TestProgram t;
  settable(t.pg.sp, true);
  std::string_view text = "A5K";
  nextordinate(t.pg, text);
  nextordinate(t.pg, text);
  EXPECT_EQ(t.pg.sp.codec.lasty, 17);
  EXPECT_TRUE(t.pg.sp.codec.difmode);
  std::string_view empty;
  EXPECT_EQ(nextordinate(t.pg, empty), 0);
  EXPECT_EQ(t.pg.sp.codec.lasty, 0);
  EXPECT_EQ(t.pg.sp.codec.lastdiff, 0);
  EXPECT_FALSE(t.pg.sp.codec.difmode);
  EXPECT_EQ(t.pg.sp.codec.dupcount, 0);

  // A pending repeat is delivered even when the text is used up.
  std::string_view dup = "A5U";
  EXPECT_EQ(nextordinate(t.pg, dup), 15);
  EXPECT_EQ(dup, "");
  EXPECT_TRUE(ordinatesleft(t.pg.sp, dup));
  EXPECT_EQ(nextordinate(t.pg, dup), 15);
  EXPECT_EQ(nextordinate(t.pg, dup), 15);
  EXPECT_FALSE(ordinatesleft(t.pg.sp, dup));
}

TEST(NextOrdinate, PlainLines) {
  const OrdinateCase cases[] = {
      {"100 1 2  3", {1, 2, 3}, "runs of blanks"},
      {"100\t1\t2 \t3", {1, 2, 3}, "tabs"},
      {"100 ? 5", {0, 5}, "? reads as 0"},
      {"100+5-3", {5, -3}, "signed values run together"},
      {"100 5--3 +-2", {5, 0, -3, -2}, "a lone sign reads 0, a plus only separates"},
      {"100 4.6e-05 -1.5E+3 2E-1-3", {4.6e-05, -1500, 0.2, -3}, "exponent signs stay"},
      {"100 1e999 7", {0, 7}, "an overflowing number reads 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + ": " + c.why);
    TestProgram t;
    settable(t.pg.sp, false);
    EXPECT_EQ(ordinates(t.pg, c.line), c.ys);
    std::string_view text = c.line;
    EXPECT_EQ(readabscissa(t.pg.sp, text), 100);
  }
}

TEST(DetectDataForm, DecidesCompressionAndPairs) {
  struct Case {
    const char* line;
    flag ycheck;
    flag pairs;
  } const cases[] = {
      {"1.5E3 2.0E3", kTrue, kFalse},           // E without a sign is an SQZ character
      {"100, 200", kFalse, kTrue},              // pairs
      {"100 4.6e-05 4.7e-05", kFalse, kFalse},  // exponents are not SQZ
      {"1.5E+3 2E-4", kFalse, kFalse},
      {"100 J K L", kFalse, kFalse},  // DIF and DUP alone do not count
      {"100 ST", kFalse, kFalse},
      {"100 @", kTrue, kFalse},
      {"1E-05A", kTrue, kFalse},   // an exponent, then an SQZ A
      {"100 e-5", kTrue, kFalse},  // no digit before: a pseudo-digit
      {"1.0,2.0;1.5,2.5", kFalse, kTrue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Spectrum sp;
    detectdataform(sp, c.line);
    EXPECT_EQ(sp.ycheck, c.ycheck);
    EXPECT_EQ(sp.isxypairs == TableLayout::Pairs, c.pairs != 0);
  }
}

TEST(ReadAbscissa, CompressedLines) {
  struct Case {
    const char* line;
    double x;
    const char* rest;
  } const cases[] = {
      {"1.5E-3 A1", 0.0015, "A1"}, {"1.5E 3 A1", 1500, "A1"},
      {"1.5e-3A1", 0.0015, "A1"},  {"1E+15@J", 1e15, "@J"},
      {"-12.5a3", -12.5, "a3"},    {"100-5A3", 100, "-5A3"},
      {"100+5A3", 100, "5A3"},     {"  100 \t A1", 100, "A1"},
      {"100E-A", 100, "E-A"},  // no exponent digit: E is a pseudo-digit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Spectrum sp;
    sp.ycheck = kTrue;
    sp.isxypairs = TableLayout::Ordinates;
    sp.codec.lasty = 7;
    sp.codec.difmode = kTrue;
    std::string_view text = c.line;
    EXPECT_DOUBLE_EQ(readabscissa(sp, text), c.x);
    EXPECT_EQ(text, c.rest);
    EXPECT_EQ(sp.codec.lasty, 0);  // every line starts a fresh decoder
    EXPECT_FALSE(sp.codec.difmode);
  }

  Spectrum sp;
  sp.ycheck = kTrue;
  sp.isxypairs = TableLayout::Ordinates;
  sp.xoffsetraw = 3;
  std::string_view text = "100A";
  EXPECT_EQ(readabscissa(sp, text), 97);
}

// The abscissa of a line long enough is read a word at a time; it must be
// the value and the length the general reading gives, which a short line
// with the same text around the number gets: random numbers (signs, leading
// zeros, points, fifteen digits and more, exponents) before random
// beginnings of the first ordinate, in lines of ordinates and of pairs.
TEST(ReadAbscissa, LongLinesReadItAsShortLinesDo) {
  std::mt19937_64 rng(3);
  const auto digits = [&](int most) {
    std::string d;
    for (int n = static_cast<int>(rng() % static_cast<unsigned>(most + 1)); n > 0; --n)
      d += static_cast<char>('0' + rng() % (rng() % 3 == 0 ? 1 : 10));
    return d;
  };
  const char* const signs[] = {"", "", "-", "+"};
  const char* const exponents[] = {"", "", "", "E-3", "e+12", "E 3", "E5", "e"};
  const char* const follows[] = {"A",  "@", "J",  "j5",  "%",   "-", "+5", " ",  " A", ".",
                                 ".5", "E", "E-", "E-3", "e+1", "D", "?",  ",5", ";",  "S"};
  for (int round = 0; round < 20000; ++round) {
    std::string number = signs[rng() % 4] + digits(12);
    if (rng() % 3 != 0) number += "." + digits(12);
    number += exponents[rng() % std::size(exponents)];
    const std::string follow = follows[rng() % std::size(follows)];
    const std::string shortline = number + follow;
    const std::string longline = shortline + std::string(40, '%');
    ASSERT_LT(shortline.size(), 35u);
    SCOPED_TRACE(longline);
    for (const bool pairs : {false, true}) {
      Spectrum sp;
      settable(sp, true, pairs);
      std::string_view shorttext = shortline, longtext = longline;
      const double want = readabscissa(sp, shorttext);
      const double got = readabscissa(sp, longtext);
      EXPECT_TRUE(got == want || (std::isnan(got) && std::isnan(want)));
      EXPECT_EQ(std::signbit(got), std::signbit(want));
      EXPECT_EQ(longtext.size(), shorttext.size() + 40);
    }
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(ExtractJdxInt, ReadsTheLeadingNumeral) {
  TestProgram t;
  t.pg.sp.ycheck = kTrue;
  std::string_view text = "110-5 x";
  EXPECT_EQ(EXTRACTJDXINT(t.pg, text), 110);  // the numeral runs over the minus
  EXPECT_EQ(text, " x");
  text = "0-5B";
  EXPECT_EQ(EXTRACTJDXINT(t.pg, text), -5);  // a leading 0 is not part of the value
  EXPECT_EQ(text, "B");
  text = "x12";
  EXPECT_EQ(EXTRACTJDXINT(t.pg, text), 0);  // the first character always belongs
  EXPECT_EQ(text, "");
  EXPECT_TRUE(t.svc.messages.empty());

  std::string huge = "1" + std::string(400, '0') + "A";
  text = huge;
  EXPECT_EQ(EXTRACTJDXINT(t.pg, text), 0);
  EXPECT_EQ(text, "A");
  ASSERT_EQ(t.svc.messages.size(), 1u);
  EXPECT_EQ(t.svc.messages[0], "Numerical result out of range in EXTRACTJDXINT");

  // The same overflow inside a compressed line.
  settable(t.pg.sp, true);
  EXPECT_EQ(ordinates(t.pg, "1 A" + std::string(400, '0') + "J"), (std::vector<double>{0, 1}));
  EXPECT_EQ(t.svc.messages.size(), 2u);

  t.pg.sp.ycheck = kFalse;
  text = "12\t34";
  EXPECT_EQ(EXTRACTJDXINT(t.pg, text), 12);
  EXPECT_EQ(text, "34");
}

TEST(CountOrdinates, CountsCheckValuesAndSplitsSignedValues) {
  struct Case {
    const char* line;
    bool compressed;
    bool pairs;
    int count;
  } const cases[] = {
      {"100 A10Nl%", true, false, 4},
      {"100 A5KU", true, false, 4},
      {"100+5-3", false, false, 2},
      {"100 1 2  3", false, false, 3},
      {"1.0,2.0;1.5,2.5", false, true, 0},
      {"   ", true, false, 0},
      {"", false, false, 0},
      {"100", true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TestProgram t;
    settable(t.pg.sp, c.compressed, c.pairs);
    EXPECT_EQ(countordinates(t.pg, c.line), c.count);
  }
}

TEST(DataLines, DifRunKeepsItsCheckValueBack) {
  TestProgram t;
  Spectrum& sp = t.pg.sp;
  settable(sp, true);
  sp.deltax = 2.5;
  sp.xfactor = 0.5;  // a step of 5 raw units
  auto pts = loaded(t.pg, "100 A10Nl%");
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[0].x, 100);
  EXPECT_EQ(pts[0].y, 110);
  EXPECT_EQ(pts[1].x, 105);
  EXPECT_EQ(pts[1].y, 115);
  EXPECT_EQ(pts[2].x, 110);
  EXPECT_EQ(pts[2].y, 112);
  ASSERT_TRUE(sp.hasheld);
  EXPECT_EQ(sp.held.x, 115);
  EXPECT_EQ(sp.held.y, 112);

  // At the end of the table the held ordinate is a point.
  EXPECT_EQ(loadheldpoint(t.pg), 1);
  EXPECT_EQ(sp.pts[1].x, 115);
  EXPECT_EQ(sp.pts[1].y, 112);
  EXPECT_FALSE(sp.hasheld);
  EXPECT_EQ(loadheldpoint(t.pg), 0);

  settable(sp, true);
  sp.deltax = 2.5;
  sp.xfactor = 0.5;
  EXPECT_EQ(scandataline(t.pg, "100 A10Nl%"), 3);
  EXPECT_EQ(sp.nkeptline, 3);
  EXPECT_EQ(sp.nkept, 3);
  EXPECT_EQ(sp.miny, 110);
  EXPECT_EQ(sp.maxy, 115);
  EXPECT_EQ(sp.lastkeptx, 110);
  EXPECT_EQ(scanheldpoint(t.pg), 1);
  EXPECT_EQ(sp.nkept, 4);
  EXPECT_EQ(sp.lastkeptx, 115);
  EXPECT_EQ(scanheldpoint(t.pg), 0);
}

// The data lines' common tokens are decoded by a shortcut; every line must
// give what the general decoder (nextordinate) gives token by token: the
// same points, the same held check value, the same decoder state and the
// same messages. The lines mix the tokens the shortcut takes with the ones it
// leaves to the general decoder at every boundary between them: long
// numerals, points, exponents, blanks, "?", signs, plain digits, DUP counts.
// Pieces of compressed data lines: pseudo-digits, digits, DUP counts and
// what the shortcut leaves to the general decoder, and numerals that take
// sums past 2^52, where whole values are no longer decoded as integers.
const char* const kPieces[] = {"@",
                               "A",
                               "I",
                               "a",
                               "i",
                               "E",
                               "e",
                               "%",
                               "J",
                               "R",
                               "j",
                               "r",
                               "S",
                               "T",
                               "Z",
                               "s",
                               "0",
                               "5",
                               "09",
                               "123",
                               "1234567",
                               "99999999999999",
                               "123456789012345",
                               "1234567890123456",
                               ".",
                               ".5",
                               "E-3",
                               "e+2",
                               "E5",
                               " ",
                               "  ",
                               "\t",
                               "?",
                               "-",
                               "+",
                               "x",
                               ",",
                               "D2",
                               "R99999999999999",
                               "r99999999999999",
                               "I9999999999999",
                               "-0",
                               "12345678"};

// A random compressed data line at abscissa 100: short, or now and then as
// long as a real table's lines are and longer, so that the run decoder meets
// the end of a line both within and past its first words.
std::string randomline(std::mt19937_64& rng) {
  std::string line = "100";
  if (rng() % 4 == 0) line += ' ';
  const int pieces = 1 + static_cast<int>(rng() % (rng() % 3 == 0 ? 120 : 24));
  for (int k = 0; k < pieces; ++k) {
    const std::string piece = kPieces[rng() % std::size(kPieces)];
    line += piece;
    // A DUP count stays small: a count of millions makes millions of
    // points (bounded elsewhere).
    if (piece.find_first_of("STZs") == 0) {
      if (rng() % 2) line += kPieces[16 + rng() % 3];
      line += 'J';
    }
  }
  return line;
}

TEST(DataLines, ShortcutDecodesAsTheGeneralDecoder) {
  std::mt19937_64 rng(5);
  RecordingServices refsvc, gotsvc;
  Program ref(refsvc), got(gotsvc);
  Spectrum& rs = ref.sp;
  Spectrum& gs = got.sp;
  for (int round = 0; round < 20000; ++round) {
    const std::string line = randomline(rng);
    SCOPED_TRACE(line);

    // The reference: the general decoder, one ordinate at a time on the
    // trimmed line. An
    // ordinate is decoded in DIF mode when it is a repeat in DIF mode or a
    // DIF token; the last of the line in DIF mode is held back.
    refsvc.messages.clear();
    settable(rs, true);
    // Now and then a range that cuts the line at either end.
    const double lo = rng() % 3 ? -1e300 : 100 + static_cast<double>(rng() % 50);
    const double hi = rng() % 3 ? 1e300 : 100 + static_cast<double>(rng() % 300);
    std::vector<xypoint> want;
    std::string_view text = trimview(line);
    double x = readabscissa(rs, text);
    int count = 0;
    double first = 0;  // the line's first ordinate
    while (ordinatesleft(rs, text) && count < 100000) {
      bool dif = rs.codec.dupcount > 0 ? rs.codec.difmode != 0 : false;
      if (rs.codec.dupcount <= 0) {
        std::size_t i = 0;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '+')) ++i;
        dif = i < text.size() &&
              std::string_view("rqponmlkj%JKLMNOPQR").find(text[i]) != std::string_view::npos;
      }
      const double y = nextordinate(ref, text);
      if (count++ == 0) first = y;
      if (dif && !ordinatesleft(rs, text)) {
        rs.held = {x, y};
        rs.hasheld = kTrue;
        break;
      }
      if (lo <= x && x <= hi) want.push_back({x, y});
      x += 1;
    }

    // The leading ordinate the scanning pass finds: the first one decoded,
    // found at least wherever the line begins with a pseudo-digit and a few
    // digits before another pseudo-digit (not an exponent's letter) or the
    // end.
    {
      RecordingServices scansvc;
      Program scan(scansvc);
      settable(scan.sp, true);
      LeadingOrdinate leading;
      scandataline(scan, line, leading);
      static const std::regex common("^100 ?[@A-Ia-i%J-Rj-r][0-9]{0,6}([@A-DF-Ia-df-i%J-Rj-r]|$)");
      if (std::regex_search(line, common)) {
        EXPECT_TRUE(leading.found);
      }
      if (leading.found) {
        ASSERT_GT(count, 0);
        EXPECT_EQ(leading.y, first);
      }
    }

    gotsvc.messages.clear();
    settable(gs, true);
    gs.rangelo = lo;
    gs.rangehi = hi;
    const int n = loaddataline(got, line);
    ASSERT_EQ(static_cast<std::size_t>(n), want.size());
    for (int i = 0; i < n; ++i) {
      const xypoint& g = gs.pts[static_cast<std::size_t>(i) + 1];
      const xypoint& w = want[static_cast<std::size_t>(i)];
      EXPECT_TRUE(g.x == w.x && (g.y == w.y || (std::isnan(g.y) && std::isnan(w.y))))
          << "point " << i;
    }
    EXPECT_EQ(gs.hasheld, rs.hasheld);
    if (rs.hasheld) {
      EXPECT_EQ(gs.held.y, rs.held.y);
    }
    EXPECT_EQ(gs.codec.lasty, rs.codec.lasty);
    EXPECT_EQ(gs.codec.difmode, rs.codec.difmode);
    EXPECT_EQ(gs.codec.dupcount, rs.codec.dupcount);
    EXPECT_EQ(gs.codec.linestart, rs.codec.linestart);
    EXPECT_EQ(gs.lineordinates, count);
    EXPECT_EQ(gs.overlongline, kFalse);
    EXPECT_EQ(gotsvc.messages, refsvc.messages);
    if (::testing::Test::HasFailure()) break;
  }
}

// The scanning pass keeps whole ordinates as integers and takes their
// extremes once a line: over random tables (thinned, part of them out of
// range) it finds the statistics the loaded points give when taken one by
// one, down to the sign of a zero extreme.
// The counts the scanning pass reports to the display: every 100 points.
struct StatusCounts : Display {
  std::vector<std::int32_t> counts;
  void pointsread(std::int32_t n) override { counts.push_back(n); }
};

// The scanning pass counts a line's whole ordinates a run at a time: over
// random tables (thinned, part of them out of range, some with their
// counts close to saturation) it finds the statistics and reports the
// status counts that the loaded points give when taken one by one.
TEST(DataLines, ScanAgreesWithTheLoadedPoints) {
  std::mt19937_64 rng(11);
  RecordingServices svc;
  Program scan(svc), load(svc);
  StatusCounts status;
  scan.display = &status;
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  for (int table = 0; table < 1000; ++table) {
    settable(scan.sp, true);
    settable(load.sp, true);
    status.counts.clear();
    const std::int16_t keep = static_cast<std::int16_t>(1 + rng() % 3);
    scan.sp.ikeep = keep;
    scan.sp.firstkeptx = scan.sp.firstkepty = scan.sp.lastkeptx = kUnset;
    scan.sp.miny = 1e9;
    scan.sp.maxy = -1e9;
    scan.sp.isfractional = kFalse;
    const double rangelo = rng() % 2 ? -1e300 : 100 + static_cast<double>(rng() % 8);
    const double rangehi = rng() % 4 ? 1e300 : 100 + static_cast<double>(rng() % 300);
    scan.sp.rangelo = load.sp.rangelo = rangelo;
    scan.sp.rangehi = load.sp.rangehi = rangehi;
    std::int32_t nkept = 0, ipoint = 0;
    if (rng() % 8 == 0) scan.sp.ipoint = scan.sp.nkept = ipoint = nkept = kMax - 300;
    double miny = scan.sp.miny, maxy = scan.sp.maxy;
    double firstkeptx = kUnset, firstkepty = kUnset, lastkeptx = scan.sp.lastkeptx;
    bool fractional = false;
    std::vector<std::int32_t> counts;
    std::string trace;
    const auto takeloaded = [&](int n) {
      for (int i = 1; i <= n; ++i) {
        const xypoint& pt = load.sp.pts[static_cast<std::size_t>(i)];
        const bool kept = ipoint % keep == 0;
        if (ipoint < kMax) ++ipoint;
        if (ipoint % 100 == 0) counts.push_back(ipoint);
        if (!kept) continue;
        if (firstkeptx == kUnset) firstkeptx = pt.x;
        if (firstkepty == kUnset) firstkepty = pt.y;
        lastkeptx = pt.x;
        if (nkept < kMax) ++nkept;
        if (pt.y < miny) miny = pt.y;
        if (pt.y > maxy) maxy = pt.y;
        if (std::isfinite(pt.y) && pt.y != std::floor(pt.y)) fractional = true;
      }
    };
    const int lines = 1 + static_cast<int>(rng() % 6);
    for (int l = 0; l < lines; ++l) {
      const std::string line = randomline(rng);
      trace += line + "\n";
      scandataline(scan, line);
      takeloaded(loaddataline(load, line));
    }
    scanheldpoint(scan);
    takeloaded(loadheldpoint(load));
    SCOPED_TRACE(trace);
    const Spectrum& sp = scan.sp;
    EXPECT_EQ(sp.nkept, nkept);
    EXPECT_EQ(sp.ipoint, ipoint);
    EXPECT_EQ(sp.firstkeptx, firstkeptx);
    EXPECT_EQ(sp.firstkepty, firstkepty);
    EXPECT_EQ(sp.lastkeptx, lastkeptx);
    EXPECT_EQ(sp.isfractional, asflag(fractional));
    EXPECT_TRUE(sp.miny == miny && std::signbit(sp.miny) == std::signbit(miny))
        << sp.miny << " " << miny;
    EXPECT_TRUE(sp.maxy == maxy && std::signbit(sp.maxy) == std::signbit(maxy))
        << sp.maxy << " " << maxy;
    EXPECT_EQ(status.counts, counts);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(DataLines, YCheckHoldAcrossATable) {
  // 0..6 in DIF form over three lines; the first two end with the check
  // value that the next line repeats, the last ends the table.
  const std::vector<std::string> table = {"0@JJJ", "3CJJ", "5EJ"};
  TestProgram t;
  Spectrum& sp = t.pg.sp;
  settable(sp, true);
  std::vector<xypoint> all;
  for (const auto& line : table) {
    auto pts = loaded(t.pg, line);
    all.insert(all.end(), pts.begin(), pts.end());
  }
  if (loadheldpoint(t.pg)) all.push_back(sp.pts[1]);
  ASSERT_EQ(all.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(all[i].x, i);
    EXPECT_EQ(all[i].y, i);
  }

  settable(sp, true);
  for (const auto& line : table) scandataline(t.pg, line);
  scanheldpoint(t.pg);
  EXPECT_EQ(sp.nkept, 7);
  EXPECT_EQ(sp.lastkeptx, 6);

  // A following data line outside the range still makes the held ordinate a
  // check value; an empty line does not.
  settable(sp, true);
  sp.rangehi = 4;
  loaddataline(t.pg, "0@JJJ");
  EXPECT_TRUE(sp.hasheld);
  loaddataline(t.pg, "   ");
  EXPECT_TRUE(sp.hasheld);
  EXPECT_EQ(loaddataline(t.pg, "10@JJJ"), 0);
  EXPECT_TRUE(sp.hasheld);  // the new line's own last value
  EXPECT_EQ(sp.held.x, 13);
  EXPECT_EQ(loadheldpoint(t.pg), 0);  // out of range
}

TEST(ScanDataLine, TheLeadingOrdinateACheckRepeats) {
  struct Row {
    const char* line;
    bool compressed;
    bool found;
    double y;
    const char* why;
  } rows[] = {
      {"100@JJ", true, true, 0, "@ is 0"},
      {"100C25J", true, true, 325, "SQZ digits"},
      {"100j25J", true, true, -125, "a DIF digit counts from 0"},
      {"  100 A5T", true, true, 15, "blanks and a DUP count"},
      {"1.5E-3 a9", true, true, -19, "an exponent in the abscissa"},
      {"100?", true, false, 0, "a missing value"},
      {"100 55", true, false, 0, "a plain number"},
      {"100A.5", true, false, 0, "a decimal point"},
      {"100", true, false, 0, "no ordinate"},
      {"100 1 2", false, false, 0, "a line that is not compressed"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    TestProgram t;
    settable(t.pg.sp, r.compressed);
    LeadingOrdinate leading{true, 42};
    scandataline(t.pg, r.line, leading);
    EXPECT_EQ(leading.found, r.found);
    EXPECT_EQ(leading.y, r.found ? r.y : 0);
  }
}

TEST(DataLines, LinesWithoutDifEndingKeepEveryPoint) {
  struct Case {
    const char* line;
    bool compressed;
    int points;
  } const cases[] = {
      {"0@ABC", true, 4},     // absolute SQZ values carry no check value
      {"0@AB?", true, 4},     // "?" is not DIF
      {"0@JT", true, 2},      // but a DUP of a DIF value is
      {"0@A5T", true, 3},     // a DUP of an SQZ value is not
      {"0 1 2 3", false, 3},  // plain lines have no check value
      {"0@J 5", true, 3},     // an absolute value at the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TestProgram t;
    settable(t.pg.sp, c.compressed);
    EXPECT_EQ(loaddataline(t.pg, c.line), c.points);
    const flag held = t.pg.sp.hasheld;
    settable(t.pg.sp, c.compressed);
    EXPECT_EQ(scandataline(t.pg, c.line), c.points);
    EXPECT_EQ(t.pg.sp.hasheld, held);
  }
}

// Both passes leave a line's number of ordinates (a held check value
// included) for the table's bound, and stop a line that asks for more than
// a line may hold, compressed or not.
TEST(DataLines, OrdinatesOfALineAndItsBound) {
  struct Case {
    const char* line;
    bool compressed;
    std::int64_t ordinates;
    bool overlong;
  } const cases[] = {
      {"0 1 2 3", false, 3, false},
      {"0@JT", true, 3, false},           // the last one held as a check value
      {"0A5Z5000B", true, 85001, false},  // 85000 times 15, then 2
      {"0@s99999999999999999999A", true, kMaxLineOrdinates, true},
      {"0@A s99999999999999999999", true, kMaxLineOrdinates, true},  // after a blank
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TestProgram t;
    Spectrum& sp = t.pg.sp;
    settable(sp, c.compressed);
    loaddataline(t.pg, c.line);
    EXPECT_EQ(sp.lineordinates, c.ordinates);
    EXPECT_EQ(sp.overlongline != 0, c.overlong);
    settable(sp, c.compressed);
    sp.lineordinates = -1;
    sp.overlongline = asflag(!c.overlong);
    scandataline(t.pg, c.line);
    EXPECT_EQ(sp.lineordinates, c.ordinates);
    EXPECT_EQ(sp.overlongline != 0, c.overlong);
  }
}

TEST(DataLines, PairLines) {
  for (const char* line : {"1.0,2.0;1.5,2.5", "1.0, 2.0 1.5, 2.5", "1.0,\t2.0;\t1.5,2.5;"}) {
    SCOPED_TRACE(line);
    TestProgram t;
    settable(t.pg.sp, false, true);
    t.pg.sp.deltax = 100;  // pairs carry their own abscissa
    auto pts = loaded(t.pg, line);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0].x, 1.0);
    EXPECT_EQ(pts[0].y, 2.0);
    EXPECT_EQ(pts[1].x, 1.5);
    EXPECT_EQ(pts[1].y, 2.5);
    EXPECT_EQ(scandataline(t.pg, line), 2);
    EXPECT_EQ(countordinates(t.pg, line), 0);
  }
}

TEST(DataLines, SignedValuesRunTogetherReadAlikeInBothPasses) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    TestProgram t;
    Spectrum& sp = t.pg.sp;
    settable(sp, compressed);
    const char* line = compressed ? "100A10-5+7-3" : "100+5-3+7-2";
    auto pts = loaded(t.pg, line);
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_EQ(pts[3].x, 103);
    EXPECT_EQ(pts[3].y, compressed ? -3 : -2);
    EXPECT_EQ(countordinates(t.pg, line), 4);
    EXPECT_EQ(scandataline(t.pg, line), 4);
    EXPECT_EQ(sp.lastkeptx, 103);
  }
}

TEST(DataLines, RangeAndThinningAcrossLines) {
  TestProgram t;
  Spectrum& sp = t.pg.sp;
  settable(sp, false);
  sp.rangelo = 2;
  sp.rangehi = 1e9;
  sp.ikeep = 2;
  // Line 1: x 0..4, in range x 2,3,4 (points 0,1,2: keeps x 2 and 4).
  EXPECT_EQ(scandataline(t.pg, "0 10 11 12 13 14"), 2);
  // Line 2: x 5..7 (points 3,4,5: keeps x 6).
  EXPECT_EQ(scandataline(t.pg, "5 -15 16 17"), 1);
  EXPECT_EQ(sp.ipoint, 6);
  EXPECT_EQ(sp.nkept, 3);
  EXPECT_EQ(sp.firstkeptx, 2);
  EXPECT_EQ(sp.firstkepty, 12);
  EXPECT_EQ(sp.lastkeptx, 6);
  EXPECT_EQ(sp.miny, 12);  // -15 was thinned away
  EXPECT_EQ(sp.maxy, 16);

  // A line outside the range keeps nothing but still advances x.
  sp.rangelo = 0;
  sp.rangehi = 1;
  EXPECT_EQ(loaddataline(t.pg, "-3 1 2 3 4 5 6"), 2);
  EXPECT_EQ(sp.pts[1].x, 0);
  EXPECT_EQ(sp.pts[1].y, 4);
  EXPECT_EQ(sp.pts[2].x, 1);
}

// The scan notes whether a kept raw ordinate has a fraction: the output
// scale needs a smaller unit only then.
TEST(DataLines, FractionsOfKeptOrdinatesAreNoted) {
  struct Case {
    const char* line;
    bool compressed;
    std::int16_t keep;
    double rangehi;
    bool fractional;
    const char* why;
  } const cases[] = {
      {"0 1 2 3", false, 1, 1e300, false, "whole numbers"},
      {"0 1 -2.5 3", false, 1, 1e300, true, "a fraction"},
      {"0 1 2.5 3", false, 2, 1e300, false, "the fraction thinned away"},
      {"0 1.5 2 3", false, 2, 1e300, true, "the fraction kept"},
      {"0 1 2 3.5", false, 1, 1.5, false, "the fraction out of range"},
      {"0 1E-3 2", false, 1, 1e300, true, "an exponent"},
      {"0A1.5J", true, 1, 1e300, true, "a decimal after a pseudo-digit"},
      {"0A1J.5", true, 1, 1e300, false, "the y-check value is no point"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + ": " + c.why);
    TestProgram t;
    Spectrum& sp = t.pg.sp;
    settable(sp, c.compressed);
    sp.ikeep = c.keep;
    sp.rangehi = c.rangehi;
    scandataline(t.pg, c.line);
    EXPECT_EQ(sp.isfractional, asflag(c.fractional));
  }
}

TEST(DataLines, StatusTextEveryHundredPoints) {
  TestProgram t;
  Spectrum& sp = t.pg.sp;
  settable(sp, false);
  t.pg.form.lblStatus.caption = "before";
  std::string line = "0";
  for (int i = 0; i < 99; ++i) line += " 1";
  scandataline(t.pg, line);
  EXPECT_EQ(t.pg.form.lblStatus.caption, "before");
  scandataline(t.pg, "99 1 1 1");
  EXPECT_EQ(t.pg.form.lblStatus.caption, "Reading Data... 100");
  sp.ipoint = 1234;
  sp.rangelo = 5000;  // out of range points do not count
  scandataline(t.pg, std::string(line));
  EXPECT_EQ(sp.ipoint, 1234);
}

TEST(DataLines, LongLinesGrowTheBuffer) {
  TestProgram t;
  Spectrum& sp = t.pg.sp;
  settable(sp, false);
  std::string line = "0";
  for (int i = 1; i <= 25000; ++i) (line += ' ') += std::to_string(i);
  EXPECT_EQ(loaddataline(t.pg, line), 25000);
  EXPECT_EQ(sp.pts[25000].x, 24999);
  EXPECT_EQ(sp.pts[25000].y, 25000);
  EXPECT_EQ(sp.pts[20001].y, 20001);

  settable(sp, true);
  EXPECT_EQ(loaddataline(t.pg, "0A5Z5000B"), 85001);  // 85000 times 15, then 2
  EXPECT_EQ(sp.pts[85000].y, 15);
  EXPECT_EQ(sp.pts[85001].y, 2);
  EXPECT_EQ(sp.pts[85001].x, 85000);
  EXPECT_EQ(scandataline(t.pg, "0A5Z5000B"), 85001);
}

TEST(DataLines, HostileInputStaysBounded) {
  TestProgram t;
  Spectrum& sp = t.pg.sp;
  settable(sp, true);
  // A DUP count of billions is cut to a bounded number of points.
  int n = loaddataline(t.pg, "0@s99999999999999999999A");
  EXPECT_GT(n, 20000);
  EXPECT_LE(n, 1 << 22);
  EXPECT_EQ(countordinates(t.pg, "0@s99999999999999999999"), n);
  EXPECT_EQ(sp.codec.dupcount, 0);
  EXPECT_EQ(loaddataline(t.pg, ""), 0);
  EXPECT_EQ(loaddataline(t.pg, " \t "), 0);
  EXPECT_EQ(scandataline(t.pg, "+++"), 0);
  EXPECT_EQ(loaddataline(t.pg, std::string(100000, '9')), 0);  // an abscissa only

  // Random bytes through every entry point: no crash, no hang, no
  // undefined behaviour, and the two passes agree.
  std::mt19937 rng(7);
  const std::string alphabet = "0123456789.-+ \tEe@AaIiJjRr%STsZ?~,;xD";
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    const int len = static_cast<int>(rng() % 40);
    for (int i = 0; i < len; ++i) line += alphabet[rng() % alphabet.size()];
    SCOPED_TRACE(line);
    detectdataform(sp, line);
    const bool pairs = sp.isxypairs == TableLayout::Pairs;
    settable(sp, sp.ycheck != 0, pairs);
    sp.deltax = 0.5;
    int loadedn = loaddataline(t.pg, line);
    const flag held = sp.hasheld;
    const double lasty = loadedn ? sp.pts[loadedn].y : 0;
    settable(sp, sp.ycheck != 0, pairs);
    sp.deltax = 0.5;
    sp.maxy = -1e300;
    ASSERT_EQ(scandataline(t.pg, line), loadedn);
    ASSERT_EQ(sp.hasheld, held);
    if (loadedn) {
      EXPECT_EQ(sp.lastkeptx, sp.pts[loadedn].x);
      EXPECT_GE(sp.maxy, lasty);
    }
    if (!pairs) {
      int count = countordinates(t.pg, line);
      EXPECT_EQ(count, loadedn + (held ? 1 : 0));
    }
    checkfirstx(t.pg, line);
    sp.xoffsetraw = 0;
  }
}

TEST(CheckFirstX, SetsAWholeNumberOffset) {
  struct Case {
    const char* line;
    std::int32_t offset;
    const char* note;
  } const cases[] = {
      {"1002.6A10", 3,
       "$$ correcting for firstx,first abscissa inconsistencies with an x-offset "
       "of 3 HZ\r\n"},
      {"1000.4A10", 0, ""},
      {"1002.5A10", 2,
       "$$ correcting for firstx,first abscissa inconsistencies with an x-offset "
       "of 2 HZ\r\n"},
      {"997.5A10", -2,
       "$$ correcting for firstx,first abscissa inconsistencies with an x-offset "
       "of -2 HZ\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TestProgram t;
    Spectrum& sp = t.pg.sp;
    sp.ycheck = kTrue;
    sp.isxypairs = TableLayout::Ordinates;
    sp.firstx = 1000;
    sp.xfactor = 1;
    sp.xunits = "HZ";
    sp.notes.clear();
    checkfirstx(t.pg, c.line);
    EXPECT_EQ(sp.xoffsetraw, c.offset);
    EXPECT_EQ(sp.notes, c.note);
    std::string_view text = c.line;
    EXPECT_NEAR(readabscissa(sp, text), 1000, 0.5);
  }

  // The offset is in raw units; the note gives it in file units.
  TestProgram t;
  Spectrum& sp = t.pg.sp;
  sp.ycheck = kTrue;
  sp.isxypairs = TableLayout::Ordinates;
  sp.firstx = 500;
  sp.xfactor = 0.5;
  sp.xunits = "HZ";
  sp.notes.clear();
  checkfirstx(t.pg, "1003A");
  EXPECT_EQ(sp.xoffsetraw, 3);
  EXPECT_EQ(
      sp.notes,
      "$$ correcting for firstx,first abscissa inconsistencies with an x-offset of 1.5 HZ\r\n");
}

}  // namespace
}  // namespace tarnbeck
