/*
 * Pins down how command line text turns into options and files, and how a batch conversion then
 * runs to its output files, log, dialogs and exit code. The tests climb in layers: Options::parse
 * and parameterword on bare text, autoconvertfile on a program's settings, then autoconvert and
 * formload on real files in a temporary folder. Many are tables whose rows hold input, expected
 * result and often a reason, which SCOPED_TRACE prints on failure. TestProgram supplies the folder
 * and a service that records messages, questions and opened files. Answers must be queued before
 * the call that asks for them.
 */
#include "batch/batch.h"

#include <gtest/gtest.h>

#include <regex>
#include <string_view>

#include "core/numtext.h"
#include "core/parameterword.h"
#include "support/fixtures.h"
#include "ui/window.h"
#include "ui/windowops.h"

namespace tarnbeck {
namespace {

// Each row is read twice, by parameterword and by Options::parse, so that the two readers cannot
// drift apart on what begins a word, what ends a value and which occurrence counts.
TEST(ParameterWord, ParameterLanguageTraps) {
  struct Row {
    const char* scmd;
    const char* key;
    const char* want;
    const char* why;
  } rows[] = {
      {"outfile=a.jdx outfile=b.jdx", "outfile", "a.jdx", "the first occurrence wins"},
      {"outfile= keep=3", "outfile", "keep=3", "blanks after = are skipped, the next word taken"},
      {"myoutfile=x.jdx", "outfile", "dflt", "a key inside a word is not the key"},
      {"outfile=a/outfile=b.jdx", "outfile", "a/outfile=b.jdx", "nor inside a value"},
      {"x=1\toutfile=t.jdx", "outfile", "t.jdx", "a tab begins a word"},
      {"keep=1\r\noutfile=l.jdx", "outfile", "l.jdx", "a line end begins a word"},
      {"keep=3", "outfile", "dflt", "absent key gives the default"},
      {"outfile=", "outfile", "dflt", "nothing after the key gives the default"},
      {"ntuple=I\r\nkeep=1", "ntuple", "I", "a CR LF ends the value"},
      {"ntuple=I\nkeep=1", "ntuple", "I", "a bare line feed ends it too"},
      {"ntuple=I\tkeep=1", "ntuple", "I", "a tab counts as a blank"},
      {"outname=x.jdx", "outfile", "dflt", "outname is not recognised"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    const std::string got = parameterword(r.scmd, r.key);
    // An empty result stands for both an absent key and a key with nothing after it. It is turned
    // into the word dflt here because the rows name the default that way.
    EXPECT_EQ(got.empty() ? "dflt" : got, r.want);
    const Options o = Options::parse(r.scmd);
    // The key chooses the option field to compare. The rows use just outfile and ntuple, so a row
    // with another key would be compared with ntuple. An option not given has to be nullopt, not
    // an empty string.
    EXPECT_EQ(std::string(r.key) == "outfile" ? o.outfile : o.ntuple,
              got.empty() ? std::nullopt : std::optional<std::string>(got))
        << "the same reading as the options";
  }
}

// A keyword counts when blanks, tabs, line ends or the ends of the text enclose it. File names are
// the main hazard: a plain substring search would find trans in outfile=transfer.jdx and switch
// the ordinates to transmittance.
TEST(OptionsKeywords, OnlyAsAWholeWord) {
  struct Row {
    const char* scmd;
    const char* keyword;
    bool want;
    const char* why;
  } rows[] = {
      {"ask", "ask", true, "the whole text"},
      {"ask keep=1", "ask", true, "at the start"},
      {"keep=1 ask", "ask", true, "at the end"},
      {"keep=1\task\tXYY", "ask", true, "between tabs"},
      {"keep=1\r\nask\r\n", "ask", true, "on a line of its own (CR LF)"},
      {"keep=1\nask", "ask", true, "after a bare line feed"},
      {"outfile=tasks/x.jdx", "ask", false, "inside a value"},
      {"outfile=/data/ask", "ask", false, "at the end of a value"},
      {"tasks", "ask", false, "inside a word"},
      {"asks", "ask", false, "at the start of a longer word"},
      {"task", "ask", false, "at the end of a longer word"},
      {"ask=1", "ask", false, "followed by something else than a blank"},
      {"outfile=transfer.jdx", "trans", false, "trans inside a file name"},
      {"outfile=ir-abs.jdx", "abs", false, "abs inside a file name"},
      {"outfile=compounds/x.jdx", "compound", false, "compound inside a folder name"},
      {"outfile=x.htm", "htm", false, "htm as an extension"},
      {"outfile=nointegral", "nointegral", false, "a keyword as a value"},
      {"nointegral", "nointegral", true, "nointegral"},
      {"XYY", "X,Y", false, "XYY is not X,Y"},
      {"keep=1 X,Y", "X,Y", true, "X,Y as a word"},
      {"outfile=X,Y.jdx", "X,Y", false, "X,Y inside a value"},
      {"", "ask", false, "an empty text"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    const Options o = Options::parse(r.scmd);
    const std::string k = r.keyword;
    // Translates the keyword into the option it sets. The last branch takes whatever is left as
    // X,Y, so a row with a new keyword needs its own branch here, or it would test the output form
    // instead.
    const bool given = k == "ask"          ? o.ask
                       : k == "trans"      ? o.ir == IrOutput::Transmittance
                       : k == "abs"        ? o.ir == IrOutput::Absorbance
                       : k == "compound"   ? o.compound
                       : k == "htm"        ? o.htm
                       : k == "nointegral" ? o.nointegral
                                           : o.form == OutputForm::XY;
    EXPECT_EQ(given, r.want);
  }
}

// One text mixes the separators: a blank, a tab, CR LF and a bare line feed. The file name holds
// compound, abs, trans, htm and XYY, none of which may act, while the real keywords after it must
// all be found.
TEST(AutoConvertFile, ValuesHoldingKeywordsSwitchNothingOn) {
  testing::TestProgram t;
  Spectrum& sp = t.pg.sp;
  autoconvertfile(t.pg, "",
                  "outfile=/tasks/compounds/ir-abs-transfer.htm-XYY.jdx intfactor=20\t"
                  "nointegral\r\nX,Y\nnofixintegral");
  EXPECT_EQ(sp.savecompound, kFalse);
  EXPECT_EQ(sp.transwish, IrForm::AsFile);
  EXPECT_EQ(sp.form, OutputForm::XY) << "X,Y on a line of its own";
  EXPECT_EQ(sp.dointegral, kFalse) << "after a tab, before a line end";
  EXPECT_EQ(sp.fixintegral, kFalse) << "after a bare line feed, at the end";
  // The parameter is a percentage and the setting a fraction: 20 / 100 = 0.2.
  EXPECT_DOUBLE_EQ(sp.intfactor, 0.2);
}

// The value is read as far as it forms a number. A key with text that is no number gives 0,
// whereas a missing key or an empty value gives no value at all, and callers supply their own
// default.
TEST(OptionsNumbers, LeadingNumberOfFirstOccurrence) {
  struct Row {
    const char* scmd;
    double want;
    const char* why;
  } rows[] = {
      {"from=3 from=1", 3, "the first occurrence wins"},
      {"from=2.5", 2.5, "the value itself is not rounded"},
      {"from=x", 0, "no leading number gives 0"},
      {"nofrom=4", -7, "a key inside a word is not the key"},
      {"nofrom=4 from=5", 5, "the first key that begins a word counts"},
      {"outfile=from=4 from=6", 6, "a key inside a value is not the key"},
      {"ntuple=I\nfrom=8", 8, "a bare line feed begins a word"},
      {"to=5", -7, "absent key gives the default"},
      {"from=", -7, "nothing after the key gives the default"},
      {"from= \r\n", -7, "nor blanks and line ends after it"},
      {"from= 1 2", 12, "blanks inside the number are skipped"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // The default -7 appears as no row's input, so a result of -7 can come only from an option
    // that was not given. With 0 as the default, from=x and an absent key would look alike.
    EXPECT_EQ(Options::parse(r.scmd).from.value_or(-7), r.want);
  }
}

// Where settings conflict, two rules apply. For keep and for the output form the first one named
// wins, which lets the command line, placed before the text of autoconvert.txt, override it. For
// trans and abs the order is not what decides: abs wins even when it comes second.
TEST(AutoConvertFile, SettingsWithoutFile) {
  struct Row {
    const char* scmd;
    // The value of keep as a whole number, 2 if not given. Halves go to the even neighbour, so 2.5
    // becomes 2 and 3.5 becomes 4; rounding halves upward would give 3 for the first.
    std::int16_t ikeep;
    IrForm transwish;
    OutputForm form;
    const char* why;
  } rows[] = {
      {"", 2, IrForm::AsFile, OutputForm::DifDup, "defaults"},
      {"keep=2.5", 2, IrForm::AsFile, OutputForm::DifDup, "2.5 rounds to the even 2"},
      {"keep=3.5", 4, IrForm::AsFile, OutputForm::DifDup, "3.5 rounds to the even 4"},
      {"keep=3 keep=1", 3, IrForm::AsFile, OutputForm::DifDup, "command line before the file wins"},
      {"trans", 2, IrForm::Transmittance, OutputForm::DifDup, "transmittance"},
      {"trans abs", 2, IrForm::Absorbance, OutputForm::DifDup, "abs wins over trans"},
      {"outfile=transfer.jdx", 2, IrForm::AsFile, OutputForm::DifDup,
       "trans inside a value is no keyword"},
      {"X,Y", 2, IrForm::AsFile, OutputForm::XY, "real X,Y"},
      {"XYY X,Y", 2, IrForm::AsFile, OutputForm::XYY, "XYY named first wins"},
      {"X,Y XYY", 2, IrForm::AsFile, OutputForm::XY,
       "X,Y named first wins: the command line's form over autoconvert.txt's"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // A new program for each row, so that a setting made by one row cannot pass for the default in
    // the next.
    testing::TestProgram t;
    EXPECT_EQ(autoconvertfile(t.pg, "", r.scmd), FileResult::Settings);
    EXPECT_EQ(t.pg.sp.ikeep, r.ikeep);
    EXPECT_EQ(t.pg.sp.transwish, r.transwish);
    EXPECT_EQ(t.pg.sp.form, r.form);
  }
}

// The three integral numbers are given as percentages and stored as fractions, so intmin=1 becomes
// 0.01. The keywords beginning with "no" clear flags that are otherwise set.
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
  // The same program is used again on purpose. Without parameters every setting must return to its
  // default, or the options of one run would leak into the next.
  autoconvertfile(t.pg, "", "");
  EXPECT_EQ(sp.dointegral, kTrue);
  EXPECT_EQ(sp.fixintegral, kTrue);
  EXPECT_EQ(sp.savecompound, kFalse);
  EXPECT_DOUBLE_EQ(sp.intfactor, 0.5);
  EXPECT_DOUBLE_EQ(sp.intoffset, 0.3);
  EXPECT_DOUBLE_EQ(sp.intmin, 0.001);
}

// The value -999 counts as no limit given and leaves the user's own entries in the range boxes. A
// real limit replaces them and makes the current preview out of date.
TEST(AutoConvertFile, RangeBoxesOnlyWhenGiven) {
  testing::TestProgram t;
  wireform(t.pg);
  Form& f = t.pg.form;
  f.txtminx.text = "1";
  f.txtmaxx.text = "9";
  // A marker to show whether the preview was dropped. It is set after the boxes are filled, so
  // that filling them cannot clear it before the call under test.
  t.pg.sp.tempfile = "/x";
  autoconvertfile(t.pg, "", "from=-999 to=-999");
  EXPECT_EQ(f.txtminx.text, "1");
  EXPECT_EQ(f.txtmaxx.text, "9");
  EXPECT_EQ(t.pg.sp.tempfile, "/x");  // nothing changed, nothing out of date
  // The limits pass through a number on their way to the boxes, so 1E3 appears as 1000 and not as
  // it was typed.
  autoconvertfile(t.pg, "", "from=0.5 to=1E3");
  EXPECT_EQ(f.txtminx.text, "0.5");
  EXPECT_EQ(f.txtmaxx.text, "1000");
  EXPECT_EQ(t.pg.sp.tempfile, "");  // the boxes' change handling ran
}

// In a single text the first word is the pattern and the rest are the parameters, without the
// blanks between them. The text itself is kept unchanged, double blank included, and no files are
// looked up at this stage.
TEST(CommandLine, FromText) {
  CommandLine cl = commandlinefromtext("nmr*.jdx  keep=1 noauto");
  EXPECT_EQ(cl.pattern, "nmr*.jdx");
  EXPECT_EQ(cl.params, "keep=1 noauto");
  EXPECT_TRUE(cl.files.empty());
  EXPECT_EQ(cl.text, "nmr*.jdx  keep=1 noauto");
}

// Separate arguments are sorted by what exists on disk before their spelling is considered. That
// is why keep=1 becomes a file here, although elsewhere the same word is a parameter.
TEST(CommandLine, EachArgumentIsWhatItNames) {
  testing::TempDir d;
  d.write("a.jdx", "x");
  d.write("b c.jdx", "x");
  d.write("h1.jdx", "x");
  d.write("keep=1", "x");  // a file named like a parameter is a file
  // A folder with a data file's extension must be refused with its own reason, not taken as a file
  // and not reported as absent.
  std::filesystem::create_directories(d.file("sub.jdx"));
  // Bare names are looked up in the folder passed last, while a full path is used as it stands and
  // may hold a blank. The second a.jdx checks that duplicates are dropped, and out.jdx that an
  // argument after a bare key= is its value even though no such file exists.
  CommandLine cl =
      commandlinefromargs({"a.jdx", d.file("b c.jdx"), "keep=1", "X,Y", "*.dx", "h1", "nosuch.jdx",
                           "sub.jdx", "outfile=", "out.jdx", "a.jdx", "abs", "transfer"},
                          d.path());
  // Names stay as they were given and in their order, not turned into full paths. The exception is
  // h1, which is stored with the extension that made it match.
  EXPECT_EQ(cl.files, (std::vector<std::string>{"a.jdx", d.file("b c.jdx"), "keep=1", "h1.jdx"}))
      << "files anywhere, once each; a name without a dot also with .jdx";
  EXPECT_EQ(cl.patterns, (std::vector<std::string>{"*.dx"}));
  EXPECT_EQ(cl.params, "X,Y outfile= out.jdx abs") << "the value after key= is a parameter";
  EXPECT_EQ(cl.unknown,
            (std::vector<std::string>{"nosuch.jdx: no such file", "sub.jdx: is a directory",
                                      "transfer: no such file"}))
      << "a word that only contains a keyword is no keyword";
  // The text joins all arguments with single blanks, including the repeated file and the ones
  // reported as unknown, so it shows the command as entered.
  EXPECT_EQ(cl.text,
            "a.jdx " + d.file("b c.jdx") +
                " keep=1 X,Y *.dx h1 nosuch.jdx sub.jdx outfile= out.jdx a.jdx abs transfer");

  // The help switch ends up in pattern, the same field that commandlinefromtext fills from the
  // first word.
  EXPECT_EQ(commandlinefromargs({"/?", "keep=1"}, d.path()).pattern, "/?");
}

// Signs, a leading decimal point and blanks before the digits are accepted as numbers; a lone sign
// is not. The checker must find keys by the same rules as the reader, otherwise it would complain
// about text that is never used as a number.
TEST(OptionsErrors, ValuesThatAreNoNumbers) {
  struct Row {
    const char* scmd;
    // The parameter as the message quotes it, or an empty string where no error is expected.
    const char* bad;
  } rows[] = {
      {"keep=1 from=-3.5 to=.5 intmin=+1 block= 2", ""},
      {"keep=x", "keep=x"},
      {"from=abc to=5", "from=abc"},
      {"to=5 intfactor=-", "intfactor=-"},
      {"keep=3 keep=x", ""},           // only the first occurrence counts, as when it is read
      {"outfile=x.jdx ntuple=I", ""},  // text parameters are not numbers
      {"keep=", ""},                   // nothing after the key: the default
      {"outfile=auto=x.jdx", ""},      // "to=" inside a value is not the key
      {"nokeep=x keep=2", ""},         // nor "keep=" inside a word
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.scmd);
    const Options o = Options::parse(r.scmd);
    // Compares the first error alone, so a row with two bad values would need a further check for
    // the second.
    EXPECT_EQ(o.errors.empty() ? "" : o.errors.front(),
              *r.bad ? "The parameter " + std::string(r.bad) + " is not a number." : "");
  }
}

TEST(AutoConvert, HelpEndsTheProgram) {
  testing::TestProgram t;
  autoconvert(t.pg, "/? keep=1");
  // Stops the test if nothing was shown, because the next line indexes the first message.
  ASSERT_EQ(t.svc.messages.size(), 1u);
  EXPECT_EQ(t.svc.messages[0].rfind("Command line options include", 0), 0u);
  EXPECT_TRUE(t.pg.quit);
  EXPECT_EQ(t.pg.exitcode, 0);
  EXPECT_TRUE(t.svc.questions.empty());
}

// The message gives the full path that was searched, so the user can see both the folder used and
// whether .jdx was added. Exit code 2 tells a calling script that nothing matched.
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
    // The program is shared by all rows, so the recorded messages and the quit flag are reset;
    // otherwise the first row's results would satisfy or upset the later ones.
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

// The question must show what will really be used: the matching files in sorted order, although
// b.jdx is written first, and the command line's parameters followed by those of autoconvert.txt.
// Since the first occurrence wins, keep=3 takes effect over the file's keep=1. The files can hold
// junk because cancelling stops the run before any is converted.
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
  // With noauto the contents of autoconvert.txt are left out, though the file is still in the
  // folder.
  autoconvert(t.pg, "a.jdx noauto");
  ASSERT_EQ(t.svc.questions.size(), 1u);
  EXPECT_EQ(t.svc.questions[0], "The following files will be processed using noauto\r\n\r\n" +
                                    t.dir.file("a.jdx") + "\r\n");
}

}  // namespace
}  // namespace tarnbeck

namespace tarnbeck {
namespace {

// A minimal absorbance spectrum with four points, 400, 410, 420 and 430, and ordinates 0.1 to 0.4.
// The step follows from the header: (430 - 400) / (4 - 1) = 10.
const char* const kSmallIr =
    "##TITLE= ir\r\n##DATA TYPE= INFRARED SPECTRUM\r\n##XUNITS= 1/CM\r\n"
    "##YUNITS= ABSORBANCE\r\n##FIRSTX= 400\r\n##LASTX= 430\r\n##NPOINTS= 4\r\n"
    "##XYDATA= (X++(Y..Y))\r\n400 0.1 0.2 0.3 0.4\r\n##END=\r\n";

// One file leaves its result in the window for further work, while several files run as a batch
// that ends the program with exit code 0. Between them the two blocks also cover both forms of
// formload, one taking a single text and the other separate arguments.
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
    const std::string log = testing::readfile(t.pg.sp.logfile);
    EXPECT_NE(log.find("commandline=a.jdx trans X,Y\r\n"), std::string::npos);
    // The file's header once: the check's preview before the conversion is
    // not logged.
    const std::string header = "$$ the following records were modified by TARNBECK:";
    // Finds the first header and then searches again from one character further on; a second hit
    // would mean the file was logged twice.
    const std::size_t first = log.find(header);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(log.find(header, first + 1), std::string::npos) << log;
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

// The keyword from the command line must decide in both directions, X,Y over XYY and the reverse.
// The last row checks the other half of the rule: a command line that names no form leaves the
// choice to autoconvert.txt.
TEST(BatchWindow, TheCommandLinesOutputFormWinsOverAutoconvertTxt) {
  struct Row {
    const char* file;  // autoconvert.txt of the current folder
    const char* cmd;
    // Text that identifies the form written. For XYY it runs on to the first abscissa and the
    // blank after it, since the heading alone does not tell how the ordinates are written.
    const char* table;
  } rows[] = {
      {"XYY\r\n", "a.jdx X,Y", "##XYPOINTS= (XY..XY)"},
      {"X,Y\r\n", "a.jdx XYY", "##XYDATA= (X++(Y..Y))\r\n400 "},
      {"X,Y\r\n", "a.jdx keep=1", "##XYPOINTS= (XY..XY)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cmd);
    testing::TestProgram t;
    t.dir.write("a.jdx", kSmallIr);
    t.dir.write("autoconvert.txt", r.file);
    formload(t.pg, r.cmd);
    EXPECT_NE(testing::readfile(t.dir.file("new/a.jdx")).find(r.table), std::string::npos);
  }
}

// Only the extension ignores case. So b* becomes b*.jdx and finds b.JDX and b.jdx but not
// BRUKDIF.DX, and e.dxx never matches because the whole extension has to fit, not just its
// beginning.
TEST(AutoConvert, PatternsMatchExtensionsInAnyCase) {
  struct Row {
    const char* pattern;
    // The matches in the order the question lists them, with capitals before small letters.
    std::vector<std::string> found;
  } rows[] = {
      {"*.dx", {"BRUKDIF.DX", "c.Dx", "d.dx"}},
      {"*.DX", {"BRUKDIF.DX", "c.Dx", "d.dx"}},
      {"b*", {"b.JDX", "b.jdx"}},  // ".jdx" appended to a name without a dot
      {"?.j?x", {"b.JDX", "b.jdx"}},
      {"B*.DX", {"BRUKDIF.DX"}},  // the name itself keeps its case
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.pattern);
    testing::TestProgram t;
    // Two of the names differ in case alone, so this test needs a file system that keeps b.JDX and
    // b.jdx apart.
    for (const char* name : {"BRUKDIF.DX", "c.Dx", "d.dx", "b.JDX", "b.jdx", "e.dxx"})
      t.dir.write(name, "junk");
    t.svc.answers.push_back(Answer::Cancel);
    autoconvert(t.pg, commandlinefromargs({r.pattern, "noauto"}, t.pg.folders.current));
    std::string list;
    for (const std::string& name : r.found) list += t.dir.file(name) + "\r\n";
    ASSERT_EQ(t.svc.questions.size(), 1u);
    EXPECT_EQ(t.svc.questions[0],
              "The following files will be processed using noauto\r\n\r\n" + list);
  }
}

// The switch counts only as the first argument and takes the next one as the file without looking
// for it: /nowhere holds no a.jdx, yet nothing is reported. Further arguments are refused one by
// one and reach neither files nor params, so no conversion can start from them.
TEST(CommandLineFromArgs, OpenTakesOneFileAndNoBatch) {
  struct Row {
    std::vector<std::string> args;
    const char* file;
    std::vector<std::string> unknown;
  } rows[] = {
      {{"--open", "a.jdx"}, "a.jdx", {}},
      {{"--open"}, "", {}},
      {{"--open", "a.jdx", "keep=1"},
       "a.jdx",
       {"keep=1: not taken with --open, which opens one file"}},
  };
  for (const Row& r : rows) {
    // The rows differ in their number of arguments, which is enough to tell them apart in a
    // failure.
    SCOPED_TRACE(r.args.size());
    const CommandLine cl = commandlinefromargs(r.args, "/nowhere");
    EXPECT_TRUE(cl.open);
    EXPECT_EQ(cl.openfile, r.file);
    EXPECT_EQ(cl.unknown, r.unknown);
    EXPECT_TRUE(cl.files.empty());
    EXPECT_TRUE(cl.params.empty());
  }
  EXPECT_FALSE(commandlinefromargs({"a.jdx", "--open"}, "/nowhere").open);
}

// Opening shows and previews the file but writes no converted copy. The refused argument produces
// a message and does not prevent the file from being shown.
TEST(BatchWindow, OpenShowsTheFileWithoutConvertingIt) {
  testing::TestProgram t;
  t.dir.write("a.jdx", kSmallIr);
  formload(t.pg, std::vector<std::string>{"--open", "a.jdx", "XYY"});
  // Nothing asked; only the argument that was not taken is said.
  EXPECT_TRUE(t.svc.questions.empty());
  EXPECT_EQ(t.svc.messages,
            std::vector<std::string>{"XYY: not taken with --open, which opens one file"});
  EXPECT_FALSE(t.pg.quit);
  EXPECT_EQ(t.pg.form.txtFile.text, t.dir.file("a.jdx"));
  EXPECT_TRUE(t.pg.form.Picture1.visible);
  EXPECT_FALSE(t.pg.sp.tempfile.empty());  // previewed
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("new/a.jdx")));
  // The log goes to the state folder here, so that merely looking at a file leaves nothing beside
  // it.
  EXPECT_EQ(t.pg.sp.logfile, t.dir.file("state/tarnbeck.log"));
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("tarnbeck.log")));
}

TEST(BatchWindow, CsvIsWhatTheCsvButtonWrites) {
  testing::TestProgram t;
  t.dir.write("a.jdx", kSmallIr);
  formload(t.pg, "a.jdx keep=1 csv");
  const std::string batchcsv = t.dir.file("new/a.csv");
  ASSERT_EQ(t.svc.opened, std::vector<std::string>{batchcsv}) << "opened as the button does";
  const std::string exported = testing::readfile(batchcsv);
  // A lower bound on the size, so that the comparison at the end cannot succeed with two empty
  // files.
  EXPECT_GT(exported.size(), 40u);
  // The window's button on the same conversion writes the same file, beside
  // the output (not in the private folder that goes at exit).
  std::filesystem::remove(batchcsv);
  command(t.pg, Command::OpenCsv);
  ASSERT_EQ(t.svc.opened.size(), 2u);
  EXPECT_EQ(t.svc.opened[1], batchcsv);
  EXPECT_EQ(testing::readfile(batchcsv), exported);
}

// The word ask adds a question for each file after the one about the whole list. A declined file
// is counted as skipped, not as a failure, so the exit code stays 0.
TEST(BatchWindow, AskSkipsADeclinedFile) {
  testing::TestProgram t;
  t.dir.write("a.jdx", kSmallIr);
  // The order matters: the first answer accepts the list and the second declines the file.
  t.svc.answers = {Answer::Ok, Answer::No};  // the list, then "Convert ...?"
  BatchOutcome outcome;
  autoconvert(t.pg, commandlinefromtext("a.jdx ask"), &outcome);
  ASSERT_EQ(t.svc.questions.size(), 2u);
  EXPECT_EQ(t.svc.questions[1].rfind("Convert " + t.dir.file("a.jdx") + " using ask ?", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("new/a.jdx")));
  EXPECT_EQ(outcome.skipped.size(), 1u);
  EXPECT_EQ(t.pg.exitcode, 0);
}

// The text of every number-like "inf" or "nan" in text (any case, as a
// word: "INFRARED" is none).
std::vector<std::string> nonfinitewords(const std::string& text) {
  // The pattern syntax has no look-behind, so the character before the word is matched as group 1
  // and the word itself is taken from group 2. The look-ahead consumes nothing, which leaves a
  // separator free to begin the next match: in "nan,inf" the comma ends the first word and
  // introduces the second. Being static, the expression is compiled once.
  static const std::regex word("(^|[^A-Za-z])([-+]?(inf|nan)(inity)?)(?![A-Za-z])",
                               std::regex::icase);
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator();
       ++it)
    found.push_back((*it)[2]);
  return found;
}

// The values of every record with the label, in order.
std::vector<double> recordvalues(const std::string& text, const std::string& label) {
  std::vector<double> values;
  // Each search starts one character after the last hit. The value is read from at most 40
  // characters after the label, and substr shortens that by itself near the end of the text.
  for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1))
    values.push_back(textvalue(std::string_view(text).substr(at + label.size(), 40)));
  return values;
}

// Extreme but readable input must not put an infinity or NaN into any output. The inputs overflow
// at different steps: 4000 / 1e-320 is infinite as a ppm value, a limit of 1e308 ppm times 400 MHz
// exceeds the double range, and so does the distance between 1e308 and -1e308. Nine inputs in four
// output forms make 36 conversions.
TEST(BatchWindow, EveryNumberWrittenIsFinite) {
  // A small NMR spectrum at 400 MHz, 16 points from 4000 to 1000 Hz.
  const std::string nmr =
      "##TITLE= h1\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= NMR SPECTRUM\r\n##XUNITS= HZ\r\n"
      "##YUNITS= ARBITRARY UNITS\r\n##.OBSERVE FREQUENCY= 400\r\n##XFACTOR= 1\r\n"
      "##YFACTOR= 1\r\n##FIRSTX= 4000\r\n##LASTX= 1000\r\n##DELTAX= -200\r\n"
      "##NPOINTS= 16\r\n##XYDATA= (X++(Y..Y))\r\n4000 10 10 12 30 80 30 12 10\r\n"
      "2400 10 10 11 20 50 20 11 10\r\n##END=\r\n";
  // Takes the text by value, so the shared spectrum stays intact and calls can be nested. The
  // searched text must occur in it: otherwise find returns npos and replace throws. Only the first
  // occurrence is changed.
  const auto with = [](std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Row {
    std::string input;
    std::vector<std::string> params;
    const char* want;  // in the converted file, or ""
    const char* why;
  } rows[] = {
      {with(nmr, "FREQUENCY= 400", "FREQUENCY= 1e-320"),
       {},
       "##NPOINTS= 16\r\n",
       "a frequency that makes every ppm value infinite is unknown: Hz kept, every point"},
      {nmr,
       {"from=1e308", "to=-1e308"},
       "##NPOINTS= 0\r\n",
       "a reversed range beyond the double range"},
      {nmr, {"from=-1e308", "to=1e308"}, "##NPOINTS= 16\r\n", "a range that overflows in Hz"},
      {with(nmr, "FREQUENCY= 400", "FREQUENCY= 0.5"),
       {"from=-1e307", "to=1e307"},
       "##NPOINTS= 16\r\n",
       "ppm limits too large for hundredths"},
      {with(nmr, "YFACTOR= 1", "YFACTOR= 1e300"), {}, "", "ordinates that overflow when scaled"},
      {with(nmr, "4000 10 10 12", "4000 1e300 1e300 1e300"),
       {},
       "",
       "ordinates whose integral overflows"},
      {with(nmr, "XFACTOR= 1", "XFACTOR= 1e-320"),
       {},
       "",
       "a factor that makes every range infinite"},
      {with(with(nmr, "FIRSTX= 4000", "FIRSTX= 1e308"), "LASTX= 1000", "LASTX= -1e308"),
       {},
       "",
       "abscissas at the ends of the double range"},
      {with(with(nmr, "NMR SPECTRUM", "INFRARED SPECTRUM"), "ARBITRARY UNITS", "ABSORBANCE"),
       {"trans", "from=1e308", "to=-1e308"},
       "##NPOINTS= 0\r\n",
       "IR as transmittance with a reversed range beyond the double range"},
  };
  for (const Row& row : rows) {
    for (const char* form : {"keep=1", "XYY", "X,Y", "compound"}) {
      SCOPED_TRACE(std::string(row.why) + ", " + form);
      testing::TestProgram t;
      t.dir.write("a.jdx", row.input);
      // Asks for the htm and csv files as well, so that one run yields every kind of output
      // checked below.
      std::vector<std::string> args = {"a.jdx", form, "htm", "csv", "noauto"};
      args.insert(args.end(), row.params.begin(), row.params.end());
      formload(t.pg, args);
      const std::string converted = testing::readfile(t.dir.file("new/a.jdx"));
      // The end record shows that a complete file was written. Without this check an empty file
      // would contain no infinities and pass.
      ASSERT_NE(converted.find("##END="), std::string::npos) << converted;
      // The expected point count is checked for the keep=1 run; the other forms have to be
      // complete and finite.
      if (*row.want && std::string(form) == "keep=1") {
        EXPECT_NE(converted.find(row.want), std::string::npos) << converted;
      }
      for (const char* name : {"new/a.jdx", "new/a.htm", "new/a.csv", "tarnbeck.log"}) {
        SCOPED_TRACE(name);
        const std::string text = testing::readfile(t.dir.file(name));
        EXPECT_EQ(nonfinitewords(text), std::vector<std::string>{});
        // The two lists are paired by position, so their lengths must agree before they are
        // indexed. Equal limits are allowed. A file without these records gives two empty lists
        // and nothing to compare.
        const std::vector<double> minx = recordvalues(text, "##MINX="),
                                  maxx = recordvalues(text, "##MAXX=");
        ASSERT_EQ(minx.size(), maxx.size());
        for (std::size_t i = 0; i < minx.size(); ++i) EXPECT_LE(minx[i], maxx[i]);
      }
      // Messages to the user follow the same rule as the files.
      for (const std::string& m : t.svc.messages)
        EXPECT_EQ(nonfinitewords(m), std::vector<std::string>{}) << m;
    }
  }
}

}  // namespace
}  // namespace tarnbeck
