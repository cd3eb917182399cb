#include "conversion/verify.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "conversion/convert.h"
#include "support/fixtures.h"
#include "ui/window.h"

namespace tarnbeck {
namespace {

namespace fs = std::filesystem;

// An NMR spectrum of 16 points in plain numbers over 4 lines.
const char* const kNmr =
    "##TITLE= verify test\r\n"
    "##JCAMP-DX= 4.24\r\n"
    "##DATA TYPE= NMR SPECTRUM\r\n"
    "##.OBSERVE FREQUENCY= 100\r\n"
    "##XUNITS= HZ\r\n"
    "##YUNITS= ARBITRARY UNITS\r\n"
    "##XFACTOR= 1\r\n"
    "##YFACTOR= 1\r\n"
    "##FIRSTX= 1500\r\n"
    "##LASTX= 0\r\n"
    "##DELTAX= -100\r\n"
    "##NPOINTS= 16\r\n"
    "##XYDATA= (X++(Y..Y))\r\n"
    "1500 10 12 14 16\r\n"
    "1100 820 940 1000 960\r\n"
    "700 300 240 70 60\r\n"
    "300 55 50 40 35\r\n"
    "##END=\r\n";

bool said(const testing::TestProgram& t, const std::string& what) {
  for (const auto& m : t.svc.messages)
    if (m.find(what) != std::string::npos) return true;
  return false;
}

std::string messages(const testing::TestProgram& t) {
  std::string s;
  for (const auto& m : t.svc.messages) s += m + "\n";
  return s;
}

// Converts a.jdx of t's folder with the parameters.
void convert(testing::TestProgram& t, std::vector<std::string> params) {
  params.insert(params.begin(), "a.jdx");
  params.push_back("noauto");
  formload(t.pg, params);
}

TEST(Verify, AnOutputThatReadsBackAsMeantIsWrittenAsWithout) {
  const std::vector<std::vector<std::string>> forms = {
      {"keep=1"},          {"keep=1", "nointegral"},   {"XYY"},
      {"X,Y", "keep=1"},   {"compound", "keep=1"},     {"XYY", "compound", "nofixintegral"},
      {"X,Y", "compound"}, {"keep=3", "nofixintegral"}};
  for (const auto& form : forms) {
    std::string name;
    for (const auto& p : form) name += p + " ";
    SCOPED_TRACE(name);
    testing::TestProgram t;
    t.dir.write("a.jdx", kNmr);
    convert(t, form);
    ASSERT_EQ(t.pg.exitcode, 0) << messages(t);
    const std::string plain = testing::readfile(t.dir.file("new/a.jdx"));
    std::vector<std::string> verified = form;
    verified.push_back("verify");
    convert(t, verified);
    EXPECT_EQ(t.pg.exitcode, 0) << messages(t);
    EXPECT_FALSE(said(t, "read back")) << messages(t);
    EXPECT_EQ(testing::readfile(t.dir.file("new/a.jdx")), plain);
  }
}

// What one conversion of a.jdx is asked for.
struct Settings {
  OutputForm form = OutputForm::DifDup;
  bool integral = false;
  bool compound = false;
};

// Converts a.jdx of t's folder into new/a.jdx with the settings, every
// point kept: one conversion, no preview before it.
bool convertonce(testing::TestProgram& t, const Settings& s, bool verify) {
  Spectrum& sp = t.pg.sp;
  sp.infile = t.dir.file("a.jdx");
  sp.outfile = t.dir.file("new/a.jdx");
  fs::create_directories(t.dir.file("new"));
  sp.iblock = 0;
  sp.ikeep = 1;
  sp.form = s.form;
  sp.dointegral = asflag(s.integral);
  sp.fixintegral = kTrue;
  sp.savecompound = asflag(s.compound);
  sp.transwish = IrForm::AsFile;
  sp.verify = asflag(verify);
  return convertfile(t.pg, true, -1e12, 1e12);
}

// An output damaged on purpose between the writer and the file is caught:
// nothing is written, the previous output stays, and the message names the
// first point that differs.
TEST(Verify, ADamagedOutputIsDiscardedNamingTheFirstPoint) {
  // Changes the text the writer appended on its call number `at` of the
  // conversion (counting the calls that appended something).
  using Change = std::function<void(std::string & text)>;
  const auto oncall = [](int at, Change change) {
    auto calls = std::make_shared<int>(0);
    return [=](std::string& out, std::size_t from) {
      if (out.size() == from || ++*calls != at) return;
      std::string text = out.substr(from);
      change(text);
      out.replace(from, std::string::npos, text);
    };
  };
  struct Case {
    const char* why;
    Settings settings;
    int at;
    Change change;
    const char* says;
  };
  const Case cases[] = {
      {"a compressed ordinate changed",
       {},
       1,
       [](std::string& s) {
         // The first difference one more: DIF digits run J (1) to R (9).
         ++s[s.find_first_of("JKLMNOPQ")];
       },
       "point 2 of 16 (x 1400) reads back as 13 where 12 was meant"},
      {"a plain line lost",
       {OutputForm::XYY},
       4,
       [](std::string& s) { s.clear(); },
       "it reads back with 12 points where 16 were meant: point 13 of 16 is missing"},
      {"an abscissa changed",
       {OutputForm::XY},
       3,
       [](std::string& s) { s[0] = '9'; },
       "point 9 of 16 reads back at x 900 where 700 was meant"},
      {"the integral curve changed",
       {OutputForm::XYY, true},
       6,
       [](std::string& s) { s.insert(s.find(' ') + 1, 1, '1'); },
       "integral point 5 of 16 (x 1100) reads back as 1394.33"},
      {"the integral block of a compound file cut",
       {OutputForm::DifDup, true, true},
       2,
       [](std::string& s) { s.clear(); },
       "it reads back with 0 integral points where 16 were meant"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    testing::TestProgram t;
    t.dir.write("a.jdx", kNmr);
    ASSERT_TRUE(convertonce(t, c.settings, true)) << messages(t);
    const std::string before = testing::readfile(t.dir.file("new/a.jdx"));

    t.pg.writertesthook = oncall(c.at, c.change);
    EXPECT_FALSE(convertonce(t, c.settings, true));
    ASSERT_EQ(t.svc.messages.size(), 1u) << messages(t);
    const std::string& m = t.svc.messages[0];
    EXPECT_EQ(
        m.rfind(t.dir.file("a.jdx") + ": the converted file does not read back as it was meant: ",
                0),
        0u)
        << m;
    EXPECT_NE(m.find(c.says), std::string::npos) << m;
    EXPECT_NE(m.find("It was discarded: nothing was written."), std::string::npos) << m;
    EXPECT_EQ(testing::readfile(t.dir.file("new/a.jdx")), before);
    EXPECT_FALSE(fs::exists(t.dir.file("tmp/~a.jdx")));
    EXPECT_TRUE(t.pg.sp.tempfile.empty());

    // Without verify the same damage goes through: the hook does damage.
    t.pg.writertesthook = oncall(c.at, c.change);
    EXPECT_TRUE(convertonce(t, c.settings, false));
    EXPECT_NE(testing::readfile(t.dir.file("new/a.jdx")), before);
  }
}

// The keyword of the parameter language turns it on for a batch conversion.
TEST(Verify, TheKeywordVerifiesABatchConversion) {
  testing::TestProgram t;
  t.dir.write("a.jdx", kNmr);
  // Every compressed line's first digit changed.
  t.pg.writertesthook = [](std::string& out, std::size_t from) {
    if (const std::size_t i = out.find_first_of("ABCDEFGHI", from); i != std::string::npos)
      out[i] = out[i] == 'I' ? 'H' : static_cast<char>(out[i] + 1);
  };
  convert(t, {"keep=1"});
  EXPECT_EQ(t.pg.exitcode, 0) << messages(t);
  convert(t, {"keep=1", "verify"});
  EXPECT_EQ(t.pg.exitcode, 1);
  EXPECT_TRUE(said(t, "does not read back as it was meant: point 1 of 16")) << messages(t);
}

TEST(Verify, EveryCorpusFileReadsBackAsMeant) {
  const auto files = testing::corpusfiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << TARNBECK_CORPUS;
  const std::vector<std::vector<std::string>> forms = {
      {"keep=1"}, {"XYY", "compound"}, {"X,Y", "nofixintegral"}, {"trans"}};
  for (const auto& src : files) {
    for (const auto& form : forms) {
      SCOPED_TRACE(src.string() + " " + form.front());
      testing::TestProgram t;
      fs::copy_file(src, t.dir.file("a.jdx"));
      fs::permissions(t.dir.file("a.jdx"), fs::perms::owner_read | fs::perms::owner_write);
      std::vector<std::string> verified = form;
      verified.push_back("verify");
      convert(t, verified);
      EXPECT_FALSE(said(t, "read back")) << messages(t);
    }
  }
}

}  // namespace
}  // namespace tarnbeck
