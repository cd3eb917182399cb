#include "batch/batch.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "ui/window.h"
#include "ui/windowops.h"

namespace tarnbeck {
namespace {

TEST(GetParString, ParameterLanguageTraps) {
  struct Row {
    const char* scmd;
    const char* key;
    const char* want;
    const char* why;
  } rows[] = {
      {"outfile=a.jdx outfile=b.jdx", "outfile", "a.jdx", "the first occurrence wins"},
      {"outfile= keep=3", "outfile", "keep=3", "blanks after = are skipped, the next word taken"},
      {"myoutfile=x.jdx", "outfile", "x.jdx", "found inside another word"},
      {"keep=3", "outfile", "dflt", "absent key gives the default"},
      {"outfile=", "outfile", "dflt", "nothing after the key gives the default"},
      {"ntuple=I\r\nkeep=1", "ntuple", "I", "a CR LF ends the value"},
      {"ntuple=I\nkeep=1", "ntuple", "I", "a bare line feed ends it too"},
      {"ntuple=I\tkeep=1", "ntuple", "I", "a tab counts as a blank"},
      {"outname=x.jdx", "outfile", "dflt", "outname is not recognised"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    EXPECT_EQ(getparstring(r.scmd, r.key, "dflt"), r.want);
  }
}

TEST(GetParValue, LeadingNumberOfFirstOccurrence) {
  struct Row {
    const char* scmd;
    double want;
    const char* why;
  } rows[] = {
      {"keep=3 keep=1", 3, "the first occurrence wins"},
      {"keep=2.5", 2.5, "the value itself is not rounded here"},
      {"keep=x", 0, "no leading number gives 0"},
      {"nokeep=4", 4, "found inside another word"},
      {"from=5", -7, "absent key gives the default"},
      {"keep=", -7, "nothing after the key gives the default"},
      {"keep= 1 2", 12, "blanks inside the number are skipped"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    EXPECT_EQ(getparvalue(r.scmd, "keep", -7), r.want);
  }
}

TEST(AutoConvertFile, SettingsWithoutFile) {
  struct Row {
    const char* scmd;
    std::int16_t ikeep;
    IrForm transwish;
    flag difdup, xyyout, xyout;
    const char* why;
  } rows[] = {
      {"", 2, IrForm::AsFile, kTrue, kFalse, kFalse, "defaults"},
      {"keep=2.5", 2, IrForm::AsFile, kTrue, kFalse, kFalse, "2.5 rounds to the even 2"},
      {"keep=3.5", 4, IrForm::AsFile, kTrue, kFalse, kFalse, "3.5 rounds to the even 4"},
      {"keep=3 keep=1", 3, IrForm::AsFile, kTrue, kFalse, kFalse,
       "command line before the file wins"},
      {"trans", 2, IrForm::Transmittance, kTrue, kFalse, kFalse, "transmittance"},
      {"trans abs", 2, IrForm::Absorbance, kTrue, kFalse, kFalse, "abs wins over trans"},
      {"outfile=transfer.jdx", 2, IrForm::Transmittance, kTrue, kFalse, kFalse,
       "trans inside a value fires"},
      {"X,Y", 2, IrForm::AsFile, kFalse, kFalse, kTrue, "real X,Y"},
      {"XYY X,Y", 2, IrForm::AsFile, kFalse, kTrue, kFalse, "XYY wins over X,Y"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    testing::TestProgram t;
    EXPECT_EQ(autoconvertfile(t.pg, "", r.scmd), FileResult::Settings);
    EXPECT_EQ(t.pg.sp.ikeep, r.ikeep);
    EXPECT_EQ(t.pg.sp.transwish, r.transwish);
    EXPECT_EQ(t.pg.sp.difdup, r.difdup);
    EXPECT_EQ(t.pg.sp.xyyout, r.xyyout);
    EXPECT_EQ(t.pg.sp.xyout, r.xyout);
  }
}

TEST(AutoConvertFile, IntegralOptionsAndKeywords) {
  testing::TestProgram t;
  Spectrum& sp = t.pg.sp;
  autoconvertfile(t.pg, "", "nointegral nofixintegral compound intfactor=20 intoffset=10 intmin=1");
  EXPECT_EQ(sp.dointegral, kFalse);
  EXPECT_EQ(sp.fixintegral, kFalse);
  EXPECT_EQ(sp.savecompound, kTrue);
  EXPECT_DOUBLE_EQ(sp.intfactor, 0.2);
  EXPECT_DOUBLE_EQ(sp.intoffset, 0.1);
  EXPECT_DOUBLE_EQ(sp.intmin, 0.01);
  autoconvertfile(t.pg, "", "");
  EXPECT_EQ(sp.dointegral, kTrue);
  EXPECT_EQ(sp.fixintegral, kTrue);
  EXPECT_EQ(sp.savecompound, kFalse);
  EXPECT_DOUBLE_EQ(sp.intfactor, 0.5);
  EXPECT_DOUBLE_EQ(sp.intoffset, 0.3);
  EXPECT_DOUBLE_EQ(sp.intmin, 0.001);
}

TEST(AutoConvertFile, RangeBoxesOnlyWhenGiven) {
  testing::TestProgram t;
  wireform(t.pg);
  Form& f = t.pg.form;
  f.txtminx.text = "1";
  f.txtmaxx.text = "9";
  t.pg.sp.tempfile = "/x";
  autoconvertfile(t.pg, "", "from=-999 to=-999");
  EXPECT_EQ(f.txtminx.text, "1");
  EXPECT_EQ(f.txtmaxx.text, "9");
  EXPECT_EQ(t.pg.sp.tempfile, "/x");  // nothing changed, nothing out of date
  autoconvertfile(t.pg, "", "from=0.5 to=1E3");
  EXPECT_EQ(f.txtminx.text, "0.5");
  EXPECT_EQ(f.txtmaxx.text, "1000");
  EXPECT_EQ(t.pg.sp.tempfile, "");  // the boxes' change handling ran
}

TEST(CommandLine, FromText) {
  CommandLine cl = commandlinefromtext("nmr*.jdx  keep=1 noauto");
  EXPECT_EQ(cl.pattern, "nmr*.jdx");
  EXPECT_EQ(cl.params, "keep=1 noauto");
  EXPECT_TRUE(cl.files.empty());
  EXPECT_EQ(cl.text, "nmr*.jdx  keep=1 noauto");
}

TEST(CommandLine, EachArgumentIsWhatItNames) {
  testing::TempDir d;
  d.write("a.jdx", "x");
  d.write("b c.jdx", "x");
  d.write("h1.jdx", "x");
  d.write("keep=1", "x");  // a file named like a parameter is a file
  std::filesystem::create_directories(d.file("sub.jdx"));
  CommandLine cl =
      commandlinefromargs({"a.jdx", d.file("b c.jdx"), "keep=1", "X,Y", "*.dx", "h1", "nosuch.jdx",
                           "sub.jdx", "outfile=", "out.jdx", "a.jdx", "abs", "transfer"},
                          d.path());
  EXPECT_EQ(cl.files, (std::vector<std::string>{"a.jdx", d.file("b c.jdx"), "keep=1", "h1.jdx"}))
      << "files anywhere, once each; a name without a dot also with .jdx";
  EXPECT_EQ(cl.patterns, (std::vector<std::string>{"*.dx"}));
  EXPECT_EQ(cl.params, "X,Y outfile= out.jdx abs") << "the value after key= is a parameter";
  EXPECT_EQ(cl.unknown,
            (std::vector<std::string>{"nosuch.jdx: no such file", "sub.jdx: is a directory",
                                      "transfer: no such file"}))
      << "a word that only contains a keyword is no keyword";
  EXPECT_EQ(cl.text,
            "a.jdx " + d.file("b c.jdx") +
                " keep=1 X,Y *.dx h1 nosuch.jdx sub.jdx outfile= out.jdx a.jdx abs transfer");

  EXPECT_EQ(commandlinefromargs({"/?", "keep=1"}, d.path()).pattern, "/?");
}

TEST(BadNumberParameter, ValuesThatAreNoNumbers) {
  struct Row {
    const char* scmd;
    const char* bad;
  } rows[] = {
      {"keep=1 from=-3.5 to=.5 intmin=+1 block= 2", ""},
      {"keep=x", "keep=x"},
      {"from=abc to=5", "from=abc"},
      {"to=5 intfactor=-", "intfactor=-"},
      {"keep=3 keep=x", ""},           // only the first occurrence counts, as when it is read
      {"outfile=x.jdx ntuple=I", ""},  // text parameters are not numbers
      {"keep=", ""},                   // nothing after the key: the default
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.scmd);
    EXPECT_EQ(badnumberparameter(r.scmd), r.bad);
  }
}

TEST(AutoConvert, HelpEndsTheProgram) {
  testing::TestProgram t;
  autoconvert(t.pg, "/? keep=1");
  ASSERT_EQ(t.svc.messages.size(), 1u);
  EXPECT_EQ(t.svc.messages[0].rfind("Command line options include", 0), 0u);
  EXPECT_TRUE(t.pg.quit);
  EXPECT_EQ(t.pg.exitcode, 0);
  EXPECT_TRUE(t.svc.questions.empty());
}

TEST(AutoConvert, NoMatchNamesThePatternAndEnds) {
  testing::TestProgram t;
  struct Row {
    const char* cmd;
    const char* shown;
  } rows[] = {
      {"missing keep=1", "/missing.jdx"},  // no "." anywhere: ".jdx" appended
      {"missing.dx", "/missing.dx"},       // a "." : nothing appended
      {"Nmr*.JDX", "/Nmr*.JDX"},           // case kept
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cmd);
    t.svc.messages.clear();
    t.pg.quit = false;
    autoconvert(t.pg, r.cmd);
    ASSERT_EQ(t.svc.messages.size(), 1u);
    EXPECT_EQ(t.svc.messages[0], "No files matching " + t.dir.path() + r.shown + " were found.");
    EXPECT_TRUE(t.pg.quit);
    EXPECT_EQ(t.pg.exitcode, 2);
  }
  EXPECT_TRUE(t.svc.questions.empty());
}

TEST(AutoConvert, ConfirmationListsFilesAndParameterFile) {
  testing::TestProgram t;
  t.dir.write("b.jdx", "junk");
  t.dir.write("a.jdx", "junk");
  t.dir.write("a.txt", "junk");
  t.dir.write("autoconvert.txt", "keep=1\r\nX,Y");
  t.svc.answers.push_back(Answer::Cancel);
  autoconvert(t.pg, "*.jdx keep=3");
  ASSERT_EQ(t.svc.questions.size(), 1u);
  EXPECT_EQ(t.svc.questions[0],
            "The following files will be processed using keep=3 keep=1\r\nX,Y"
            "\r\n\r\n" +
                t.dir.file("a.jdx") + "\r\n" + t.dir.file("b.jdx") + "\r\n");
  EXPECT_FALSE(t.pg.quit);  // cancelled: the window stays for interactive use
  EXPECT_EQ(t.pg.exitcode, 1);

  t.svc.questions.clear();
  t.svc.answers.push_back(Answer::Cancel);
  autoconvert(t.pg, "a.jdx noauto");
  ASSERT_EQ(t.svc.questions.size(), 1u);
  EXPECT_EQ(t.svc.questions[0], "The following files will be processed using noauto\r\n\r\n" +
                                    t.dir.file("a.jdx") + "\r\n");
}

}  // namespace
}  // namespace tarnbeck

namespace tarnbeck {
namespace {

const char* const kSmallIr =
    "##TITLE= ir\r\n##DATA TYPE= INFRARED SPECTRUM\r\n##XUNITS= 1/CM\r\n"
    "##YUNITS= ABSORBANCE\r\n##FIRSTX= 400\r\n##LASTX= 430\r\n##NPOINTS= 4\r\n"
    "##XYDATA= (X++(Y..Y))\r\n400 0.1 0.2 0.3 0.4\r\n##END=\r\n";

TEST(BatchWindow, OneFileKeepsTheWindowMoreEndIt) {
  {
    testing::TestProgram t;
    t.dir.write("a.jdx", kSmallIr);
    formload(t.pg, "a.jdx trans X,Y");
    EXPECT_FALSE(t.pg.quit);
    EXPECT_EQ(t.pg.exitcode, 0);
    EXPECT_EQ(t.pg.form.txtFile.text, t.dir.file("a.jdx"));
    EXPECT_EQ(t.pg.sp.transwish, IrForm::Transmittance);
    const std::string out = testing::readfile(t.dir.file("new/a.jdx"));
    EXPECT_NE(out.find("##XYPOINTS= (XY..XY)"), std::string::npos);
    EXPECT_NE(testing::readfile(t.pg.sp.logfile).find("commandline=a.jdx trans X,Y\r\n"),
              std::string::npos);
  }
  {
    testing::TestProgram t;
    t.dir.write("a.jdx", kSmallIr);
    t.dir.write("b.jdx", kSmallIr);
    t.svc.messages.clear();
    formload(t.pg, std::vector<std::string>{"a.jdx", "b.jdx", "keep=1"});
    EXPECT_TRUE(t.pg.quit);
    EXPECT_EQ(t.pg.exitcode, 0);
    EXPECT_TRUE(std::filesystem::exists(t.dir.file("new/a.jdx")));
    EXPECT_TRUE(std::filesystem::exists(t.dir.file("new/b.jdx")));
    EXPECT_TRUE(t.svc.messages.empty());  // batch conversions report nothing
  }
}

TEST(BatchWindow, CsvIsWhatTheCsvButtonWrites) {
  testing::TestProgram t;
  t.dir.write("a.jdx", kSmallIr);
  formload(t.pg, "a.jdx keep=1 csv");
  const std::string batchcsv = t.dir.file("new/a.csv");
  ASSERT_EQ(t.svc.opened, std::vector<std::string>{batchcsv}) << "opened as the button does";
  // The window's button on the same conversion exports its temporary file.
  command(t.pg, Command::OpenCsv);
  ASSERT_EQ(t.svc.opened.size(), 2u);
  EXPECT_EQ(t.svc.opened[1], t.dir.file("tmp/~a.csv"));
  EXPECT_EQ(testing::readfile(batchcsv), testing::readfile(t.svc.opened[1]));
  EXPECT_GT(testing::readfile(batchcsv).size(), 40u);
}

TEST(BatchWindow, AskSkipsADeclinedFile) {
  testing::TestProgram t;
  t.dir.write("a.jdx", kSmallIr);
  t.svc.answers = {Answer::Ok, Answer::No};  // the list, then "Convert ...?"
  BatchOutcome outcome;
  autoconvert(t.pg, commandlinefromtext("a.jdx ask"), &outcome);
  ASSERT_EQ(t.svc.questions.size(), 2u);
  EXPECT_EQ(t.svc.questions[1].rfind("Convert " + t.dir.file("a.jdx") + " using ask ?", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("new/a.jdx")));
  EXPECT_EQ(outcome.skipped.size(), 1u);
  EXPECT_EQ(t.pg.exitcode, 0);
}

}  // namespace
}  // namespace tarnbeck
