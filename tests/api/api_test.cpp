// The public library as another program uses it: only <tarnbeck/tarnbeck.h>
// and the shared library, no engine internals.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "api/folder.h"
#include "tarnbeck/tarnbeck.h"

namespace {

namespace fs = std::filesystem;
using tarnbeck::testing::Folder;
using tarnbeck::testing::slurp;
using tarnbeck::testing::spit;

// The converted text with the lines that change from run to run (the date,
// the build stamp, the output's own path) taken out.
std::string masked(std::string text) {
  // In a replacement text $$ stands for one dollar sign, so the four here write the comment mark
  // back. Matching only up to the CR keeps the line ends in the comparison.
  text = std::regex_replace(text, std::regex("\\$\\$ created by TARNBECK [^\r]*"), "$$$$ created");
  // Keeps the record through the first word after "version" and drops the rest of the line, where
  // the build stamp stands.
  text = std::regex_replace(text, std::regex("(##JCAMPDX= .* version [^ \r]*)[^\r]*"), "$1");
  return text;
}

// A small NMR file: 16 points as plain numbers over 4 lines.
const char* const kNmr =
    "##TITLE= api test\r\n"
    "##JCAMP-DX= 4.24\r\n"
    "##DATA TYPE= NMR SPECTRUM\r\n"
    "##.OBSERVE FREQUENCY= 100\r\n"
    "##.OBSERVE NUCLEUS= ^1H\r\n"
    "##XUNITS= HZ\r\n"
    "##YUNITS= ARBITRARY UNITS\r\n"
    "##XFACTOR= 1\r\n"
    "##YFACTOR= 0.5\r\n"
    "##FIRSTX= 1500\r\n"
    "##LASTX= 0\r\n"
    "##DELTAX= -100\r\n"
    "##NPOINTS= 16\r\n"
    "##FIRSTY= 5\r\n"
    "##XYDATA= (X++(Y..Y))\r\n"
    "1500 10 12 14 16 18\r\n"
    "1000 20 22 24 26 28\r\n"
    "500 30 40 50 60 70\r\n"
    "0 80\r\n"
    "##END=\r\n";

// Gives every kind of setting in one line, key=value pairs and bare keywords mixed, so that a word
// taken by the wrong setting shows in one of the fields.
TEST(Options, ParseReadsEachSetting) {
  const auto o = tarnbeck::Options::parse(
      "block=3 ntuple=I keep=1 from=-0.5 to=10 intfactor=40 intoffset=20 intmin=0.5 "
      "outfile=out.jdx XYY trans nointegral nofixintegral compound htm csv noauto ask check "
      "verify");
  EXPECT_TRUE(o.errors.empty());
  EXPECT_EQ(o.block, 3);
  EXPECT_EQ(o.ntuple, "I");
  EXPECT_EQ(o.keep, 1);
  EXPECT_EQ(o.from, -0.5);
  EXPECT_EQ(o.to, 10);
  EXPECT_EQ(o.intfactor, 40);
  EXPECT_EQ(o.intoffset, 20);
  EXPECT_EQ(o.intmin, 0.5);
  EXPECT_EQ(o.outfile, "out.jdx");
  EXPECT_EQ(o.form, tarnbeck::OutputForm::XYY);
  EXPECT_EQ(o.ir, tarnbeck::IrOutput::Transmittance);
  EXPECT_TRUE(o.nointegral && o.nofixintegral && o.compound && o.htm && o.csv && o.noauto && o.ask);
  EXPECT_TRUE(o.check && o.verify);
  // A round trip: a setting that totext left out, or wrote in a form parse does not read, would
  // make the two objects differ.
  EXPECT_EQ(tarnbeck::Options::parse(o.totext()), o);
}

TEST(Options, NothingGivenGivesTheDefaults) {
  const auto o = tarnbeck::Options::parse("");
  EXPECT_EQ(o, tarnbeck::Options{});
  // The fields themselves stay as in a fresh Options; the functions from here on supply the value
  // that applies when nothing was given. That is why totext has nothing to write.
  EXPECT_EQ(o.keepstep(), 2);
  EXPECT_EQ(o.outputform(), tarnbeck::OutputForm::DifDup);
  EXPECT_EQ(o.iroutput(), tarnbeck::IrOutput::AsFile);
  EXPECT_EQ(o.ntuplesymbol(), "R");
  EXPECT_EQ(o.intfactorpercent(), 50);
  EXPECT_EQ(o.intoffsetpercent(), 30);
  EXPECT_EQ(o.intminpercent(), 0.1);
  EXPECT_EQ(o.totext(), "");
}

// Keywords and "key=" count only as words of their own.
TEST(Options, KeywordsAreWords) {
  struct Case {
    const char* text;
    bool trans, abs, compound, ask, xyy;
    std::optional<int> keep;
  };
  // The paths hide keywords inside longer words: "transformed" holds trans, "tasks" holds ask,
  // "compounds" holds compound. XYYZ and xkeep add a letter at either end, and outfile=keep=5 is
  // one word whose value happens to look like a parameter. Tabs and line ends separate words just
  // as blanks do.
  const Case cases[] = {
      {"outfile=transformed.jdx", false, false, false, false, false, {}},
      {"outfile=/data/compounds/tasks/x.jdx", false, false, false, false, false, {}},
      {"outfile=/data/checked/verify.jdx", false, false, false, false, false, {}},
      {"outfile=ir-abs.jdx", false, false, false, false, false, {}},
      {"trans", true, false, false, false, false, {}},
      {"abs\tcompound\r\nask", false, true, true, true, false, {}},
      {"XYYZ noask transx", false, false, false, false, false, {}},
      {"outfile=a.jdx XYY", false, false, false, false, true, {}},
      {"xkeep=5 keep=3", false, false, false, false, false, 3},
      {"outfile=keep=5", false, false, false, false, false, {}},
      {"\nkeep=4\n", false, false, false, false, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto o = tarnbeck::Options::parse(c.text);
    EXPECT_EQ(o.ir == tarnbeck::IrOutput::Transmittance, c.trans);
    EXPECT_EQ(o.ir == tarnbeck::IrOutput::Absorbance, c.abs);
    EXPECT_EQ(o.compound, c.compound);
    EXPECT_EQ(o.ask, c.ask);
    EXPECT_EQ(o.form == tarnbeck::OutputForm::XYY, c.xyy);
    // An empty optional means that keep was not given at all, which differs from keep=0.
    EXPECT_EQ(o.keep, c.keep);
    // A word holding "check" or "verify" neither checks nor verifies.
    EXPECT_FALSE(o.check);
    EXPECT_FALSE(o.verify);
  }
}

// The first occurrence counts: a command line keeps its parameters and its
// output form against the autoconvert.txt text appended to it.
TEST(Options, FirstGivenWins) {
  EXPECT_EQ(tarnbeck::Options::parse("X,Y XYY").form, tarnbeck::OutputForm::XY);
  EXPECT_EQ(tarnbeck::Options::parse("XYY X,Y").form, tarnbeck::OutputForm::XYY);
  // The IR keywords do not follow it: abs wins wherever the two stand.
  EXPECT_EQ(tarnbeck::Options::parse("abs trans").ir, tarnbeck::IrOutput::Absorbance);
  // Together with the line above this shows that the order does not matter; a first-wins rule
  // would give Transmittance here.
  EXPECT_EQ(tarnbeck::Options::parse("trans abs").ir, tarnbeck::IrOutput::Absorbance);
  EXPECT_EQ(tarnbeck::Options::parse("keep=1 keep=3").keep, 1);
  EXPECT_EQ(tarnbeck::Options::parse("outfile=a.jdx outfile=b.jdx").outfile, "a.jdx");
}

TEST(Options, ValuesThatAreNoNumbersAreErrors) {
  const auto o = tarnbeck::Options::parse("keep=x from=1 to=abc");
  // An assertion, because the next lines index the list. The valid from=1 between the two bad
  // values must neither add an error nor be lost.
  ASSERT_EQ(o.errors.size(), 2u);
  EXPECT_EQ(o.errors[0], "The parameter keep=x is not a number.");
  EXPECT_EQ(o.errors[1], "The parameter to=abc is not a number.");
  EXPECT_EQ(o.from, 1);
  // Read leniently all the same, for the callers that take defaults so.
  EXPECT_EQ(o.keep, 0);
  // The 0 read from "x" becomes a step of 1, not the step of 2 that applies when keep is not
  // given.
  EXPECT_EQ(o.keepstep(), 1);
  // One finite number and nothing else: a hexadecimal or overflowing value
  // would otherwise be read as 0.
  for (const char* text : {"keep=0x10", "keep=1e400", "keep=5x", "keep=."}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(tarnbeck::Options::parse(text).errors.size(), 1u);
  }
  // A sign, an exponent and a missing leading digit are all part of a valid number: +1.5E2 is 150
  // and -.5 is -0.5.
  EXPECT_TRUE(tarnbeck::Options::parse("keep=+1.5E2 from=-.5").errors.empty());
}

TEST(Options, TheTableNamesEveryKeyword) {
  for (const char* w : {"XYY", "X,Y", "nointegral", "nofixintegral", "compound", "trans", "abs",
                        "htm", "csv", "noauto", "ask", "check", "verify"})
    EXPECT_TRUE(tarnbeck::iskeyword(w)) << w;
  // Names that take a value are not keywords, and case counts: "xyy" is not "XYY".
  for (const char* w : {"keep", "outfile", "xyy", "outname", ""})
    EXPECT_FALSE(tarnbeck::iskeyword(w)) << w;
  std::string help;
  // The help lines are joined first, so one entry's line may explain another entry's keyword; the
  // test asks only that each name appears somewhere.
  for (const auto& k : tarnbeck::keywords()) help += std::string(k.help) + "\n";
  for (const auto& k : tarnbeck::keywords())
    EXPECT_NE(help.find(k.name), std::string::npos) << k.name << " has no help line";
}

TEST(Read, GivesEveryPointInRealUnits) {
  // Must come before the first file is written: it makes a fresh folder the current one, so the
  // relative names land there and the directory counts below see only this test's files.
  Folder dir;
  spit("a.jdx", kNmr);
  const auto s = tarnbeck::read("a.jdx");
  ASSERT_EQ(s.status, 0);
  ASSERT_EQ(s.x.size(), 16u);
  ASSERT_EQ(s.y.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    // From FIRSTX= 1500 in steps of DELTAX= -100; the last point, i = 15, lies at 0, which is
    // LASTX.
    EXPECT_DOUBLE_EQ(s.x[i], 1500 - 100.0 * static_cast<double>(i)) << i;
  }
  // Stored ordinates times YFACTOR= 0.5: the first, 10, gives 5; the last one on the third data
  // line, 70, gives 35; the lone 80 on the fourth gives 40.
  EXPECT_DOUBLE_EQ(s.y[0], 5);
  EXPECT_DOUBLE_EQ(s.y[14], 35);
  EXPECT_DOUBLE_EQ(s.y[15], 40);
  EXPECT_EQ(s.title, "api test");
  EXPECT_EQ(s.datatype, "NMR SPECTRUM");
  EXPECT_EQ(s.xunits, "HZ");
  EXPECT_EQ(s.yunits, "ARBITRARY UNITS");
  EXPECT_EQ(s.observefrequency, 100);
  ASSERT_GE(s.records.size(), 3u);
  EXPECT_EQ(s.records[0], (std::pair<std::string, std::string>("TITLE", "api test")));
  // Records keep the order of the file, and their labels come without the leading ## and the
  // closing equals sign.
  EXPECT_EQ(s.records[3].first, ".OBSERVE FREQUENCY");
  EXPECT_EQ(s.records.back().first, "END");
  // Nothing was written beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST(Read, LinesEndingInLineFeedsReadTheSameAndTheFileStaysAsItWas) {
  Folder dir;
  std::string lf = kNmr;
  lf = std::regex_replace(lf, std::regex("\r\n"), "\n");
  spit("lf.jdx", lf);
  spit("crlf.jdx", kNmr);
  const auto a = tarnbeck::read("lf.jdx");
  const auto b = tarnbeck::read("crlf.jdx");
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  // Reading must not repair the line ends on disk, which a conversion by the console program does.
  EXPECT_EQ(slurp("lf.jdx"), lf);
}

// Text held in memory reads as the file of those bytes, whatever its line
// ends; text that is no JCAMP-DX fails as such a file does.
TEST(ReadText, ReadsAsTheFileOfItsBytes) {
  Folder dir;
  spit("a.jdx", kNmr);
  const auto file = tarnbeck::read("a.jdx");
  const auto text = tarnbeck::readtext(kNmr);
  const auto lf =
      tarnbeck::readtext(std::regex_replace(std::string(kNmr), std::regex("\r\n"), "\n"));
  for (const auto* s : {&text, &lf}) {
    EXPECT_EQ(s->status, 0);
    EXPECT_EQ(s->x, file.x);
    EXPECT_EQ(s->y, file.y);
    EXPECT_EQ(s->records, file.records);
    EXPECT_EQ(s->title, file.title);
  }
  // The third argument is only the name that messages use for the text; no such file exists in the
  // folder.
  const auto bad = tarnbeck::readtext("just some text\n", {}, "notes.txt");
  EXPECT_EQ(bad.status, 1);
  ASSERT_FALSE(bad.messages.empty());
  EXPECT_EQ(bad.messages.back().text,
            "notes.txt is not a JCAMP-DX file: it does not begin with a labelled record "
            "(##LABEL=).");
  EXPECT_EQ(tarnbeck::readtext("").status, 1);
  // Nothing was written beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// What the reader says of a damaged line names that line, as an editor
// counts lines.
TEST(Read, AMessageOfADamagedLineNamesItsLine) {
  Folder dir;
  const std::string head =
      "##TITLE= checked\r\n##DATA TYPE= UV/VIS SPECTRUM\r\n##XUNITS= NM\r\n##FIRSTX= 0\r\n"
      "##LASTX= 8\r\n##DELTAX= 1\r\n##NPOINTS= 9\r\n##XYDATA= (X++(Y..Y))\r\n";
  struct Case {
    const char* why;
    std::string data;
    std::int64_t line;
  };
  const Case cases[] = {
      {"a check value that differs", "0@JJJ\r\n3CJKJ\r\n6FJJ\r\n", 10},
      // A repeat count no table can hold: the line is where the read stops.
      {"a line of more ordinates than a line may hold", "0@JJJ\r\n3C\r\n6FV99999999\r\n", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    spit("d.jdx", head + c.data + "##END=\r\n");
    const auto s = tarnbeck::read("d.jdx");
    ASSERT_FALSE(s.messages.empty());
    EXPECT_EQ(s.messages[0].file, "d.jdx");
    EXPECT_EQ(s.messages[0].line, c.line) << s.messages[0].text;
  }
}

TEST(Read, FailuresAreValues) {
  Folder dir;
  spit("text.jdx", "just some text\n");
  spit("a.jdx", kNmr);
  struct Case {
    const char* path;
    const char* options;
    const char* says;
  };
  // A missing file, a file of other content and a folder: each must come back as a status and a
  // message, with no exception leaving read.
  const Case cases[] = {
      {"nosuch.jdx", "", "nosuch.jdx"},
      {"text.jdx", "", "is not a JCAMP-DX file"},
      {".", "", "is not a JCAMP-DX file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto s = tarnbeck::read(c.path, tarnbeck::Options::parse(c.options));
    EXPECT_EQ(s.status, 1);
    EXPECT_TRUE(s.x.empty());
    ASSERT_FALSE(s.messages.empty());
    // Looks at the last message, so others may come before the one that states the failure.
    EXPECT_NE(s.messages.back().text.find(c.says), std::string::npos) << s.messages.back().text;
    EXPECT_EQ(s.messages.back().severity, tarnbeck::Severity::Error);
  }
}

TEST(Check, FindsTheFaultAtItsLineAndWritesNothing) {
  Folder dir;
  std::string moved = kNmr;
  // The first data line holds 5 points from 1500 in steps of -100, so the second must start at
  // 1000; 1100 is one step short of that.
  moved.replace(moved.find("1000 20"), 4, "1100");  // the second data line one point off
  spit("moved.jdx", moved);
  spit("a.jdx", kNmr);
  const auto r = tarnbeck::check("moved.jdx");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(r.warnings, 0);
  ASSERT_EQ(r.findings.size(), 1u);
  const tarnbeck::Finding& f = r.findings[0];
  EXPECT_EQ(f.file, "moved.jdx");
  // Fifteen header lines and the first data line come before it.
  EXPECT_EQ(f.line, 17);
  EXPECT_EQ(f.severity, tarnbeck::Severity::Error);
  EXPECT_EQ(f.rule, "abscissa");
  EXPECT_NE(f.text.find("the abscissa 1100 does not follow from line 16"), std::string::npos)
      << f.text;
  // The line tarnbeck-cli moved.jdx check prints.
  EXPECT_EQ(tarnbeck::findingline(f), "moved.jdx:17: error: " + f.text + " [abscissa]");

  const auto clean = tarnbeck::check("a.jdx");
  EXPECT_EQ(clean.status, 0);
  EXPECT_TRUE(clean.findings.empty());
  // Nothing was written beside the files.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);

  const auto missing = tarnbeck::check("nosuch.jdx");
  EXPECT_EQ(missing.status, 1);
  ASSERT_EQ(missing.findings.size(), 1u);
  EXPECT_EQ(missing.findings[0].line, 0);
  const auto bad = tarnbeck::check("a.jdx", tarnbeck::Options::parse("keep=x"));
  // Status 2 marks a bad setting, apart from the 1 given for a file with errors; a.jdx itself is
  // clean, as shown above.
  EXPECT_EQ(bad.status, 2);
}

TEST(Convert, WritesWhatTheConsoleProgramWrites) {
  Folder dir;
  // Both runs write to new/ under their current folder, so the console program gets a folder of
  // its own and neither output replaces the other.
  fs::create_directory("cli");
  spit("a.jdx", kNmr);
  spit("cli/a.jdx", kNmr);
  // With noauto no autoconvert.txt of the user running the tests can change one of the two
  // results.
  const auto r = tarnbeck::convert("a.jdx", tarnbeck::Options::parse("keep=1 XYY noauto"));
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.written.size(), 1u);
  EXPECT_EQ(r.written[0], (dir.path() / "new" / "a.jdx").string());

  // The empty standard input answers the program's questions with their end-of-input defaults, so
  // the test cannot hang on one.
  const std::string cmd =
      "cd cli && " TARNBECK_CLI " a.jdx keep=1 XYY noauto </dev/null >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string ours = masked(slurp("new/a.jdx"));
  std::string theirs = masked(slurp("cli/new/a.jdx"));
  // The console program worked one folder deeper; taking /cli/ out makes the paths inside its
  // output equal to ours.
  theirs = std::regex_replace(theirs, std::regex("/cli/"), "/");
  EXPECT_EQ(ours, theirs);
  // slurp gives an empty string for a file it cannot open, so two missing outputs would compare
  // equal; this line makes sure there was a real one, in the XYY form.
  EXPECT_NE(ours.find("##XYDATA= (X++(Y..Y))"), std::string::npos);
}

TEST(Convert, ABadSettingConvertsNothing) {
  Folder dir;
  spit("a.jdx", kNmr);
  const auto r = tarnbeck::convert("a.jdx", tarnbeck::Options::parse("keep=x"));
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.written.empty());
  ASSERT_EQ(r.messages.size(), 1u);
  // The whole run is refused before any file is touched, and the message says so, unlike the plain
  // parse error in ValuesThatAreNoNumbersAreErrors, which ends after "number".
  EXPECT_EQ(r.messages[0].text, "The parameter keep=x is not a number: nothing was converted.");
  EXPECT_FALSE(fs::exists("new"));
}

TEST(Convert, AFileThatFailsSaysWhy) {
  Folder dir;
  spit("text.jdx", "no spectrum here\n");
  const auto r = tarnbeck::convert("text.jdx", tarnbeck::Options::parse("noauto"));
  // Status 1, not 2: the settings were valid and the file failed. The output folder must not be
  // left behind by a run that wrote nothing.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.written.empty());
  ASSERT_FALSE(r.messages.empty());
  EXPECT_NE(r.messages[0].text.find("is not a JCAMP-DX file"), std::string::npos);
  EXPECT_FALSE(fs::exists("new"));
}

}  // namespace
