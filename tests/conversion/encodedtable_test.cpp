// The copying pass that copies the table the full pass encoded, against the
// copying pass that decodes it: the same output bytes and messages over many
// random NMR tables (every compressed and plain form, thinning, ranges that
// cut the table, held last ordinates, the ways a table ends, Bruker blocks,
// the integral and compound output), and the fallback where the encoded
// table would not be the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "conversion/convert.h"
#include "output/encode.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

// How the generator writes a table's data lines.
enum class Layout { DifDup, Sqz, Plain };
// How the input goes on after its table.
enum class Ending { EndRecord, FileEnd, FileEndNoLineEnd, RecordThenEnd, CommentThenEnd };
// Where a Bruker block lies.
enum class Bruker { None, BeforeTable, InTable, OpenAtTable };

struct Case {
  int points = 0;
  Layout layout = Layout::DifDup;
  Ending ending = Ending::EndRecord;
  Bruker bruker = Bruker::None;
  bool rising = false;    // abscissas grow from line to line
  double spacing = 1;     // between abscissas
  bool fraction = false;  // one ordinate with a fraction
  bool huge = false;      // one ordinate beyond 2^48
  bool wide = false;      // one ordinate beyond 32 bits, within 2^48
  // One plain number inside a compressed line, and a line before it whose
  // plain number the decoder reports.
  bool plainmix = false;
  int keep = 1;
  bool cut = false;  // a range that cuts the table at both ends
  bool integral = false;
  bool compound = false;
  double intmin = 0.001;  // the integral's cut-off, a part of the largest ordinate
};

// The ordinates of a table: a random walk with flat stretches (DUP runs),
// small steps (the short DIF tokens) and jumps (long ones).
std::vector<std::int64_t> ordinates(std::mt19937& g, const Case& c) {
  std::vector<std::int64_t> ys;
  std::int64_t y = std::uniform_int_distribution<std::int64_t>(-2000, 50000)(g);
  std::uniform_int_distribution<int> kind(0, 99);
  while (static_cast<int>(ys.size()) < c.points) {
    const int k = kind(g);
    if (k < 10) {
      const int run = std::uniform_int_distribution<int>(2, 40)(g);
      for (int i = 0; i < run && static_cast<int>(ys.size()) < c.points; ++i) ys.push_back(y);
      continue;
    }
    if (k < 15) {
      // A run of the same difference: a DUP of a DIF token.
      const std::int64_t d = std::uniform_int_distribution<std::int64_t>(-30, 30)(g);
      const int run = std::uniform_int_distribution<int>(2, 20)(g);
      for (int i = 0; i < run && static_cast<int>(ys.size()) < c.points; ++i) ys.push_back(y += d);
      continue;
    }
    if (k < 20) {
      y += std::uniform_int_distribution<std::int64_t>(-3000000, 3000000)(g);
    } else {
      y += std::uniform_int_distribution<std::int64_t>(-400, 400)(g);
    }
    ys.push_back(y);
  }
  return ys;
}

std::string numbertext(std::int64_t v) {
  return std::to_string(v);
}

// An abscissa as a writer of the file would print it: a line's abscissa
// then differs in its last bits from the one the decoder steps to.
std::string abscissatext(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", x);
  return text;
}

// The data lines of a table holding ys from abscissa first on, step by
// step; a compressed line ends with the y-check value of the next one.
std::string datalines(std::mt19937& g, const Case& c, const std::vector<std::int64_t>& ys,
                      double first, double step, std::size_t fractionat, std::size_t hugeat,
                      std::size_t wideat, std::size_t plainat) {
  std::string text;
  std::uniform_int_distribution<std::size_t> length(1, 20);
  std::size_t i = 0;
  const std::size_t brukerat = ys.size() / 2;
  bool brukerdone = false;
  while (i < ys.size()) {
    if (c.bruker == Bruker::InTable && !brukerdone && i >= brukerat) {
      text += "$$ Bruker specific parameters\r\n";
      brukerdone = true;
    }
    const std::size_t n = std::min(length(g), ys.size() - i);
    // A line of one plain number run together with its abscissa, which
    // the decoder reports, before the line that holds plainat (not as the
    // table's first line, which would make the table one of plain numbers).
    if (plainat >= i && plainat < i + n && i > 0)
      text += abscissatext(first + static_cast<double>(i) * step) + "-7\r\n";
    text += abscissatext(first + static_cast<double>(i) * step);
    const auto value = [&](std::size_t k) -> std::string {
      if (k == fractionat) return numbertext(ys[k]) + ".5";
      if (k == hugeat) return "400000000000000";
      if (k == wideat) return "5000000000";
      return numbertext(ys[k]);
    };
    if (c.layout == Layout::Plain) {
      for (std::size_t k = i; k < i + n; ++k) (text += ' ') += value(k);
    } else {
      for (std::size_t k = i; k < i + n; ++k) {
        if (k == fractionat) {
          text += sqzdif(ys[k], false) + ".5";
          continue;
        }
        if (k == hugeat) {
          text += sqzdif(400000000000000, false);
          continue;
        }
        if (k == wideat) {
          text += sqzdif(5000000000, false);
          continue;
        }
        if (k == plainat) {
          // A plain number stands apart from the tokens: the decoder reads
          // it as it is.
          ((text += ' ') += value(k)) += ' ';
          continue;
        }
        if (c.layout == Layout::Sqz || k == i || k - 1 == fractionat || k - 1 == hugeat ||
            k - 1 == wideat || k - 1 == plainat) {
          text += sqzdif(ys[k], false);
          continue;
        }
        // A DIF token, and a DUP count for the same difference after it.
        const std::int64_t d = ys[k] - ys[k - 1];
        std::size_t run = 1;
        while (k + run < i + n && ys[k + run] - ys[k + run - 1] == d && k + run != fractionat &&
               k + run != hugeat && k + run != wideat && k + run != plainat)
          ++run;
        const std::string token = sqzdif(d, true);
        text += token;
        if (run > 1) text += duptext(token, static_cast<std::int64_t>(run));
        k += run - 1;
      }
      // The y-check: the difference to the next line's first ordinate,
      // which that line repeats.
      const std::size_t next = i + n;
      const auto plainvalue = [&](std::size_t k) {
        return k == fractionat || k == hugeat || k == wideat || k == plainat;
      };
      if (c.layout == Layout::DifDup && next < ys.size() && !plainvalue(next - 1) &&
          !plainvalue(next))
        text += sqzdif(ys[next] - ys[next - 1], true);
    }
    text += "\r\n";
    if (c.bruker == Bruker::InTable && brukerdone && i < brukerat + 40 && i + n >= brukerat + 40)
      text += "$$ End of Bruker specific parameters\r\n";
    i += n;
  }
  return text;
}

struct Input {
  std::string text;
  double minppm, maxppm;  // the range asked for
  std::int64_t keptmax;   // the largest ordinate kept from the whole table
};

Input makeinput(std::mt19937& g, const Case& c) {
  const std::vector<std::int64_t> ys = ordinates(g, c);
  const auto n = static_cast<std::int64_t>(ys.size());
  const double step = c.rising ? c.spacing : -c.spacing;
  const double first = c.rising ? 0 : static_cast<double>(n - 1) * c.spacing;
  const auto at = [&](bool on, std::size_t from = 0) {
    return on ? std::uniform_int_distribution<std::size_t>(from, ys.size() - 1)(g) : ys.size();
  };
  const std::size_t fractionat = at(c.fraction), hugeat = at(c.huge), wideat = at(c.wide),
                    plainat = at(c.plainmix, ys.size() / 2);
  std::string text =
      "##TITLE= random\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= NMR SPECTRUM\r\n"
      "##.OBSERVE FREQUENCY= 100\r\n##XUNITS= HZ\r\n##YUNITS= ARBITRARY UNITS\r\n"
      "##XFACTOR= 1\r\n##YFACTOR= 1\r\n";
  if (c.bruker == Bruker::BeforeTable)
    text +=
        "$$ Bruker specific parameters\r\n##$PARAM= 1\r\n$$ End of Bruker specific parameters\r\n";
  if (c.bruker == Bruker::OpenAtTable) text += "$$ Bruker specific parameters\r\n##$PARAM= 1\r\n";
  text += "##FIRSTX= " + abscissatext(first) +
          "\r\n##LASTX= " + abscissatext(first + static_cast<double>(n - 1) * step) +
          "\r\n##DELTAX= " + abscissatext(step) + "\r\n##NPOINTS= " + numbertext(n) +
          "\r\n##XYDATA= (X++(Y..Y))\r\n";
  text += datalines(g, c, ys, first, step, fractionat, hugeat, wideat, plainat);
  switch (c.ending) {
    case Ending::EndRecord:
      text += "##END=\r\n";
      break;
    case Ending::FileEnd:
      break;
    case Ending::FileEndNoLineEnd:
      text.resize(text.size() - 2);
      break;
    case Ending::RecordThenEnd:
      text += "##$AFTER= the table\r\n##END=\r\n";
      break;
    case Ending::CommentThenEnd:
      text += "$$ after the table\r\n\r\n##END=\r\n";
      break;
  }
  // The range in ppm (100 Hz a ppm): the whole table, or a part of it.
  const double width = static_cast<double>(n - 1) * c.spacing / 100;
  double lo = -1, hi = width + 1;
  if (c.cut) {
    std::uniform_real_distribution<double> where(0, width);
    lo = where(g);
    hi = where(g);
    if (lo > hi) std::swap(lo, hi);
  }
  std::int64_t keptmax = ys[0];
  for (std::size_t i = 0; i < ys.size(); i += static_cast<std::size_t>(c.keep))
    keptmax = std::max(keptmax, ys[i]);
  return {text, lo, hi, keptmax};
}

Case randomcase(std::mt19937& g, int points) {
  const auto pick = [&g](int n) { return std::uniform_int_distribution<int>(0, n - 1)(g); };
  const auto often = [&pick](int percent) { return pick(100) < percent; };
  Case c;
  c.points = points;
  c.layout = static_cast<Layout>(pick(6) < 4 ? 0 : pick(3));
  c.ending = static_cast<Ending>(pick(5));
  c.bruker = often(20) ? static_cast<Bruker>(1 + pick(3)) : Bruker::None;
  c.rising = often(30);
  if (often(50)) c.spacing = 0.37;
  c.fraction = often(8);
  c.huge = often(5);
  c.wide = often(5);
  c.plainmix = c.layout != Layout::Plain && often(5);
  c.keep = 1 + pick(3);
  c.cut = often(35);
  c.integral = often(30);
  c.compound = c.integral && often(50);
  const double intmins[] = {0.001, 0.001, 0, 0.3, -0.1};
  c.intmin = intmins[pick(5)];
  return c;
}

// A display that draws: it counts the points drawn.
class DrawingDisplay final : public Display {
 public:
  bool plotting() const override { return true; }
  void plotpoint(int, double) override { ++drawn; }
  std::int64_t drawn = 0;
};

struct Result {
  bool converted = false;
  std::string output;
  std::vector<std::string> messages;
  std::int32_t copied = 0;
  std::int64_t drawn = 0;
};

struct EncodedTableConversion : ::testing::Test {
  testing::TestProgram t;
  Spectrum& sp = t.pg.sp;
  Display nodrawing;

  void SetUp() override {
    t.pg.buildstamp = "";
    t.pg.display = &nodrawing;
    sp.form = OutputForm::DifDup;
  }

  void settings(const Case& c) {
    sp.ikeep = static_cast<std::int16_t>(c.keep);
    sp.dointegral = asflag(c.integral);
    sp.savecompound = asflag(c.compound);
    sp.fixintegral = asflag(c.compound);
    sp.intmin = c.intmin;
  }

  Result convert(const Input& in, bool copy, Display* display = nullptr) {
    Result r;
    DrawingDisplay drawing;
    t.pg.display = display ? display : &nodrawing;
    t.pg.copyencodedtables = copy;
    t.pg.tablescopied = 0;
    t.svc.messages.clear();
    sp.infile = t.dir.write("in.jdx", in.text);
    sp.outfile = t.dir.file("new/in.jdx");
    r.converted = convertfile(t.pg, false, in.minppm, in.maxppm);
    if (r.converted) r.output = testing::readfile(sp.tempfile);
    r.messages = t.svc.messages;
    r.copied = t.pg.tablescopied;
    t.pg.display = &nodrawing;
    t.pg.copyencodedtables = true;
    return r;
  }

  // Converts in both ways; the same result. Returns the tables copied: the
  // spectrum's, and with the integral the curve's.
  int same(const Case& c, const Input& in) {
    settings(c);
    const Result decoded = convert(in, false);
    settings(c);
    const Result copied = convert(in, true);
    EXPECT_EQ(decoded.copied, 0);
    EXPECT_EQ(copied.converted, decoded.converted);
    EXPECT_EQ(copied.messages, decoded.messages);
    EXPECT_EQ(copied.output, decoded.output);
    EXPECT_LE(copied.copied, c.integral ? 2 : 1);
    return copied.copied;
  }
};

std::string describe(const Case& c) {
  return "points " + std::to_string(c.points) + " layout " +
         std::to_string(static_cast<int>(c.layout)) + " ending " +
         std::to_string(static_cast<int>(c.ending)) + " bruker " +
         std::to_string(static_cast<int>(c.bruker)) + (c.rising ? " rising" : "") +
         (c.spacing != 1 ? " spacing " + std::to_string(c.spacing) : "") +
         (c.fraction ? " fraction" : "") + (c.huge ? " huge" : "") + (c.wide ? " wide" : "") +
         (c.plainmix ? " plain number" : "") + " keep " + std::to_string(c.keep) +
         (c.cut ? " cut" : "") + (c.integral ? " integral" : "") + (c.compound ? " compound" : "") +
         " intmin " + std::to_string(c.intmin);
}

TEST_F(EncodedTableConversion, RandomTablesGiveTheSameBytesEitherWay) {
  std::mt19937 g(20270103);
  // How often the table was copied, by what each case holds: every kind of
  // table the copy is meant for must have been copied somewhere.
  int copiedkeep[4] = {}, copiedcut = 0, copiedrising = 0, copiedbruker = 0;
  int copiedlayout[3] = {}, copiedending[5] = {}, copiedintegral = 0, copiedcompound = 0;
  for (int n = 0; n < 600; ++n) {
    const Case c = randomcase(g, std::uniform_int_distribution<int>(1, n < 100 ? 12 : 3000)(g));
    const Input in = makeinput(g, c);
    SCOPED_TRACE(describe(c));
    const int copied = same(c, in);
    // A decoder's messages always decode (a range that cuts the table may
    // leave the reported line beyond it; in the second half of a table of
    // more than 40 points, it is not the first line).
    if (c.plainmix && !c.cut && c.points > 40) {
      EXPECT_EQ(copied, 0);
    }
    // A table of whole ordinates of more than one line (a table that is
    // its file's last line is converted as that line), all in range, with
    // nothing that makes the copying pass write otherwise, is copied
    // (unless its largest kept ordinate is 0: no relative scale). In a file
    // with Bruker blocks, a line without data in the table (a comment after
    // the last data line) is enough to decode.
    const bool bruker = c.bruker == Bruker::InTable || c.bruker == Bruker::OpenAtTable ||
                        (c.bruker == Bruker::BeforeTable && c.ending == Ending::CommentThenEnd);
    // With the integral, the curve is made from the points kept: they must
    // fit in 32 bits.
    if (!c.plainmix && !c.fraction && !c.huge && !(c.wide && c.integral) && !c.cut && !bruker &&
        in.keptmax != 0 && c.points > 20) {
      EXPECT_EQ(copied, c.integral ? 2 : 1);
    }
    if (copied == 0) continue;
    copiedintegral += c.integral;
    copiedcompound += c.compound;
    ++copiedkeep[c.keep];
    copiedcut += c.cut;
    copiedrising += c.rising;
    copiedbruker += c.bruker == Bruker::BeforeTable;
    ++copiedlayout[static_cast<int>(c.layout)];
    ++copiedending[static_cast<int>(c.ending)];
  }
  for (int k = 1; k <= 3; ++k) EXPECT_GT(copiedkeep[k], 0) << "keep " << k;
  EXPECT_GT(copiedcut, 0);
  EXPECT_GT(copiedrising, 0);
  EXPECT_GT(copiedbruker, 0);
  EXPECT_GT(copiedintegral, 0);
  EXPECT_GT(copiedcompound, 0);
  for (int l = 0; l < 3; ++l) EXPECT_GT(copiedlayout[l], 0) << "layout " << l;
  for (int e = 0; e < 5; ++e) EXPECT_GT(copiedending[e], 0) << "ending " << e;
}

// Tables larger than what the encoded table keeps in memory: the rest goes
// through its file, and the copying pass reads the input beyond its buffer.
TEST_F(EncodedTableConversion, LargeTablesGiveTheSameBytesEitherWay) {
  std::mt19937 g(7);
  for (const Ending ending : {Ending::EndRecord, Ending::FileEnd}) {
    for (const int keep : {1, 2}) {
      Case c;
      c.points = 200000;
      c.ending = ending;
      c.keep = keep;
      c.spacing = 0.37;
      const Input in = makeinput(g, c);
      SCOPED_TRACE(describe(c));
      EXPECT_EQ(same(c, in), 1);
      c.integral = true;
      EXPECT_EQ(same(c, in), 2);
    }
  }
}

// Where the copying pass would write otherwise than the full pass encoded,
// it decodes: each row names what makes it so, with the bytes compared.
TEST_F(EncodedTableConversion, WhatTheCopyWouldNotHoldIsDecoded) {
  struct Row {
    const char* why;
    Case c;
    int copied;  // the tables copied
  };
  const auto with = [](auto change) {
    Case c;
    c.points = 500;
    change(c);
    return c;
  };
  const Row rows[] = {
      {"plain case", with([](Case&) {}), 1},
      {"a fraction", with([](Case& c) { c.fraction = true; }), 0},
      {"an ordinate beyond 2^48", with([](Case& c) { c.huge = true; }), 0},
      {"an ordinate beyond 32 bits", with([](Case& c) { c.wide = true; }), 1},
      {"an ordinate beyond 32 bits, with the integral", with([](Case& c) {
         c.wide = true;
         c.integral = true;
       }),
       0},
      {"a plain number in a compressed line", with([](Case& c) { c.plainmix = true; }), 0},
      {"a Bruker block inside the table", with([](Case& c) { c.bruker = Bruker::InTable; }), 0},
      {"a Bruker block open where the table starts",
       with([](Case& c) { c.bruker = Bruker::OpenAtTable; }), 0},
      {"a Bruker block before the table", with([](Case& c) { c.bruker = Bruker::BeforeTable; }), 1},
      {"the integral: its curve made from the points kept",
       with([](Case& c) { c.integral = true; }), 2},
      {"compound output", with([](Case& c) {
         c.integral = true;
         c.compound = true;
       }),
       2},
      {"the integral with a Bruker block inside the table", with([](Case& c) {
         c.integral = true;
         c.bruker = Bruker::InTable;
       }),
       0},
  };
  std::mt19937 g(11);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const Input in = makeinput(g, row.c);
    EXPECT_EQ(same(row.c, in), row.copied);
  }
}

// A conversion the display draws converts every point for the plot: the
// same points drawn and bytes written, and nothing copied.
TEST_F(EncodedTableConversion, ADrawnConversionDrawsEveryPoint) {
  std::mt19937 g(3);
  for (const bool integral : {false, true}) {
    SCOPED_TRACE(integral ? "with the integral" : "without the integral");
    Case c;
    c.points = 2000;
    c.integral = integral;
    const Input in = makeinput(g, c);
    settings(c);
    const Result undrawn = convert(in, true);
    EXPECT_EQ(undrawn.copied, integral ? 2 : 1);
    DrawingDisplay decoding, copying;
    settings(c);
    const Result decoded = convert(in, false, &decoding);
    settings(c);
    const Result copied = convert(in, true, &copying);
    EXPECT_EQ(copied.copied, 0);
    EXPECT_EQ(copied.output, decoded.output);
    EXPECT_EQ(copied.output, undrawn.output);
    EXPECT_EQ(copying.drawn, decoding.drawn);
    EXPECT_EQ(copying.drawn, integral ? 4000 : 2000);
  }
}

// With verification, the writer keeps what it is given: the table is
// decoded, and the conversion verifies as before.
TEST_F(EncodedTableConversion, AVerifiedConversionDecodes) {
  std::mt19937 g(5);
  for (const bool integral : {false, true}) {
    SCOPED_TRACE(integral ? "with the integral" : "without the integral");
    Case c;
    c.points = 1000;
    c.integral = integral;
    const Input in = makeinput(g, c);
    sp.verify = true;
    EXPECT_EQ(same(c, in), 0);
    sp.verify = false;
    EXPECT_EQ(same(c, in), integral ? 2 : 1);
  }
}

}  // namespace
}  // namespace tarnbeck
