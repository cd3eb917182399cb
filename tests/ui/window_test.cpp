/*
 * Checks the window's behaviour without a screen. A test typically builds a Program on recording
 * services, calls formload with a command line, acts on the form's controls or runs a command, and
 * then compares the controls, the services' records and the files written. Where the window's
 * reaction is under test, controls change through settext, setvalue, setlistindex or click, while
 * plain assignments to their fields only set up a state. Default parameters come from
 * config/autoconvert.txt, and answers and dialog results from queues, so they must be in place
 * before the call that uses them. Convert writes into a folder "new" beside the input.
 */
#include "ui/window.h"

#include <gtest/gtest.h>

#include <functional>

#include "batch/batch.h"
#include "conversion/report.h"
#include "support/fixtures.h"
#include "ui/windowops.h"

namespace tarnbeck {
namespace {

using testing::readfile;
using testing::TestProgram;

// A proton spectrum of eleven points, 10 to 0 ppm at 100 MHz.
const char* const kNmr =
    "##TITLE= nmr\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= NMR SPECTRUM\r\n"
    "##.OBSERVE FREQUENCY= 100\r\n##XUNITS= HZ\r\n##YUNITS= ARBITRARY UNITS\r\n"
    "##FIRSTX= 1000\r\n##LASTX= 0\r\n##DELTAX= -100\r\n##NPOINTS= 11\r\n"
    "##XYDATA= (X++(Y..Y))\r\n1000 10 20 30 400 50 60\r\n400 70 800 90 100 110\r\n##END=\r\n";

// An IR spectrum of six points, its ordinates in the given units.
std::string ir(const std::string& yunits) {
  // The abscissa falls by 1 from 4000 to 3995, hence 6 points; the second table line resumes at
  // 3996 after four ordinates. With the factor 0.01 the ordinates are 0.9, 0.5, 0.1, 0.01, 1 and
  // 0.25, all above zero, so the logarithm that turns transmittance into absorbance is defined for
  // each.
  return "##TITLE= ir\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= INFRARED SPECTRUM\r\n"
         "##XUNITS= 1/CM\r\n##YUNITS= " +
         yunits +
         "\r\n##YFACTOR= 0.01\r\n##FIRSTX= 4000\r\n##LASTX= 3995\r\n##DELTAX= -1\r\n"
         "##NPOINTS= 6\r\n##XYDATA= (X++(Y..Y))\r\n4000 90 50 10 1\r\n3996 100 25\r\n##END=\r\n";
}

// The data table of a converted file: what the options decide.
std::string table(const std::string& file) {
  const std::string text = readfile(file);
  // Neither ##XUNITS= nor ##XFACTOR= matches, since no Y follows their X. The header before the
  // table is cut off, so two outputs can be compared by their data alone.
  const std::size_t at = text.find("##XY");  // ##XYDATA= or ##XYPOINTS=
  return at == std::string::npos ? std::string() : text.substr(at);
}

TEST(StartUp, EmptyCommandLineAppliesDefaultsAndWaits) {
  TestProgram t;
  // Written before formload, which reads the defaults as it starts.
  t.dir.write("config/autoconvert.txt", "keep=1 nointegral trans XYY intfactor=20\r\n");
  formload(t.pg, "");
  const Form& f = t.pg.form;
  EXPECT_EQ(f.lstKeep.text(), "every point");
  EXPECT_EQ(f.chkInt.value, 0);
  EXPECT_EQ(f.chkFixInt.value, 1);
  EXPECT_EQ(f.chkTrans.value, 1);
  EXPECT_EQ(f.lstCompress.text(), "real X Y Y");
  EXPECT_EQ(f.chkSaveCmpd.value, 0);
  EXPECT_EQ(f.txtIntFactor.text, "20");
  // The defaults text names neither the offset nor the cut-off, so 30 and 0.1 are what the window
  // shows without being told.
  EXPECT_EQ(f.txtIntOffset.text, "30");
  EXPECT_EQ(f.txtCutOff.text, "0.1");
  // The design text of the file-name box never shows, and the spectrum
  // controls wait for a file.
  EXPECT_EQ(f.txtFile.text, "");
  EXPECT_FALSE(f.Picture1.visible);
  EXPECT_FALSE(f.command1[0].visible);
  // This button is the exception in its array: it stays visible with no spectrum loaded, as it
  // does in both passes of FramesVisibility.
  EXPECT_TRUE(f.command1[3].visible);
  EXPECT_FALSE(f.txtminx.visible);
  EXPECT_FALSE(f.Frame1[1].visible);
  EXPECT_FALSE(f.Frame1[2].visible);
  EXPECT_FALSE(f.FraCompound.visible);
  EXPECT_FALSE(f.Shape1.visible);
  EXPECT_FALSE(t.pg.quit);
  // No conversion of the design text was tried for the "trans" default.
  EXPECT_TRUE(t.svc.messages.empty());

  const std::string log = readfile(t.pg.sp.logfile);
  EXPECT_EQ(t.pg.sp.logfile, t.dir.path() + "/state/tarnbeck.log");
  // Two line ends follow the parameters: the one at the end of autoconvert.txt itself and one more
  // that the log adds after the copied text.
  EXPECT_NE(log.find("keep=1 nointegral trans XYY intfactor=20\r\n\r\n"
                     "default parameters read from " +
                     t.dir.path() + "/config/autoconvert.txt\r\n"),
            std::string::npos);
}

TEST(StartUp, KeepWithoutMatchingEntryLeavesEveryOtherPoint) {
  struct Row {
    const char* text;
    const char* keep;
    const char* form;
  } rows[] = {
      {"keep=5", "every other point", "DIFDUP"},
      {"", "every other point", "DIFDUP"},
      {"keep=3 X,Y", "every third point", "real X,Y"},
  };
  // keep=5 matches no entry, so the list stands where an empty defaults text leaves it, while
  // keep=3 does match and moves it. The table-form text is set independently of that.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    TestProgram t;
    t.dir.write("config/autoconvert.txt", r.text);
    formload(t.pg, "");
    EXPECT_EQ(t.pg.form.lstKeep.text(), r.keep);
    EXPECT_EQ(t.pg.form.lstCompress.text(), r.form);
    // setparameters copies the list's choice into the record. After keep=5 the list shows every
    // other point, so ikeep becomes that entry's itemdata and not 5.
    setparameters(t.pg);
    // Conversions from the window take the factor from the list.
    EXPECT_EQ(t.pg.sp.ikeep, t.pg.form.lstKeep.itemdata[t.pg.form.lstKeep.listindex]);
  }
}

TEST(Options, SetParametersReadsTheControls) {
  TestProgram t;
  formload(t.pg, "");
  Form& f = t.pg.form;
  Spectrum& sp = t.pg.sp;
  f.lstKeep.setlistindex(2);
  f.chkInt.setvalue(1);
  f.chkFixInt.setvalue(0);
  f.txtIntFactor.settext("12.5");
  f.txtIntOffset.settext("abc");  // no leading number: 0
  f.txtCutOff.settext("1 0");     // blanks inside a number are skipped
  f.chkTrans.value = 0;
  f.lstCompress.setlistindex(2);
  f.chkSaveCmpd.setvalue(1);
  f.txtFile.text = "  /Data/Nmr.JDX ";
  // Preset to a value that the check box cannot express, so that the Absorbance expected below can
  // only come from setparameters.
  sp.transwish = IrForm::AsFile;
  setparameters(t.pg);
  EXPECT_EQ(sp.ikeep, 3);
  EXPECT_EQ(sp.dointegral, kTrue);
  EXPECT_EQ(sp.fixintegral, kFalse);
  // Factor and cut-off are stored divided by 100: 12.5 becomes 0.125, and "1 0" reads as 10 and
  // becomes 0.1. The 0 of the offset holds at any scale.
  EXPECT_DOUBLE_EQ(sp.intfactor, 0.125);
  EXPECT_DOUBLE_EQ(sp.intoffset, 0);
  EXPECT_DOUBLE_EQ(sp.intmin, 0.1);
  EXPECT_EQ(sp.transwish, IrForm::Absorbance);  // the window always sets the ordinate kind
  EXPECT_EQ(sp.form, OutputForm::XY);
  EXPECT_EQ(sp.savecompound, kTrue);
  EXPECT_EQ(sp.infile, "/Data/Nmr.JDX");  // trimmed, case kept

  // A second reading after changing two controls shows that setparameters replaces the values of
  // the first one instead of filling them in once.
  f.chkTrans.value = 1;
  f.lstCompress.setlistindex(0);
  setparameters(t.pg);
  EXPECT_EQ(sp.transwish, IrForm::Transmittance);
  EXPECT_EQ(sp.form, OutputForm::DifDup);
}

TEST(Options, ChangesMarkTheConversionOutOfDate) {
  struct Row {
    const char* what;
    std::function<void(Form&)> change;
    bool outofdate;
  } rows[] = {
      {"txtminx", [](Form& f) { f.txtminx.settext("1"); }, true},
      {"txtmaxx", [](Form& f) { f.txtmaxx.settext("2"); }, true},
      {"txtCutOff", [](Form& f) { f.txtCutOff.settext("3"); }, true},
      {"txtIntFactor", [](Form& f) { f.txtIntFactor.settext("4"); }, true},
      {"txtIntOffset", [](Form& f) { f.txtIntOffset.settext("5"); }, true},
      {"chkInt", [](Form& f) { f.chkInt.setvalue(1 - f.chkInt.value); }, true},
      {"chkSaveCmpd", [](Form& f) { f.chkSaveCmpd.setvalue(1 - f.chkSaveCmpd.value); }, true},
      {"lstKeep", [](Form& f) { f.lstKeep.setlistindex(0); }, true},
      {"lstCompress", [](Form& f) { f.lstCompress.setlistindex(2); }, true},
      {"lstData", [](Form& f) { f.lstData.setlistindex(1); }, true},
      {"chkFixInt has no handling", [](Form& f) { f.chkFixInt.setvalue(1 - f.chkFixInt.value); },
       false},
      {"a preset label", [](Form& f) { f.lblmax[0].click(); }, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TestProgram t;
    formload(t.pg, "");
    Form& f = t.pg.form;
    // The lstData row selects index 1, so the list needs two entries before the change is made.
    f.lstData.additem("R: SPECTRUM/REAL");
    f.lstData.additem("I: SPECTRUM/IMAG");
    // Plants the traces of a finished conversion: a temporary file, an output name and a hidden
    // status label with another text. Each differs from what is expected afterwards, so a handler
    // that skips one of them is noticed.
    t.pg.sp.tempfile = "/tmp/~x.jdx";
    f.lblOutfile.caption = "/out/x.jdx";
    f.lblStatus.caption = "Reading data...";
    f.lblStatus.visible = false;
    // The check-box rows set 1 - value, which turns 0 into 1 and 1 into 0, so they make a real
    // change whatever state formload left.
    r.change(f);
    if (r.outofdate) {
      EXPECT_EQ(t.pg.sp.tempfile, "");
      EXPECT_EQ(f.lblOutfile.caption, "");
      EXPECT_EQ(f.lblStatus.caption, "Click here to see data.");
      EXPECT_TRUE(f.lblStatus.visible);
    } else {
      EXPECT_EQ(t.pg.sp.tempfile, "/tmp/~x.jdx");
    }
  }
}

TEST(Options, DataListChoosesTheNtupleSet) {
  TestProgram t;
  formload(t.pg, "");
  ListBox& l = t.pg.form.lstData;
  l.additem("R: SPECTRUM/REAL");
  l.additem("I: SPECTRUM/IMAG");
  // Index 1 picks the second entry, "I: SPECTRUM/IMAG". The symbol is the part before the colon,
  // "I", and the column is the list index itself, counted from 0.
  l.setlistindex(1);
  EXPECT_EQ(t.pg.sp.ntuplesym, "I");
  EXPECT_EQ(t.pg.sp.ntuplecol, 1);
}

TEST(Window, FramesVisibility) {
  TestProgram t;
  Form& f = t.pg.form;
  // Both frames and the preset labels start visible, so finding them hidden after the first pass
  // shows that setframesvisible hides them even when called with true. For the presets, opening a
  // proton spectrum is what shows them again.
  f.Frame1[1].visible = f.Frame1[2].visible = true;
  for (auto& l : f.lblmax) l.visible = true;
  for (bool tf : {true, false}) {
    SCOPED_TRACE(tf);
    setframesvisible(t.pg, tf);
    EXPECT_EQ(f.Picture1.visible, tf);
    // Index 3 is left out because that button does not follow tf; the next line expects it to stay
    // visible in both passes.
    for (int i : {0, 1, 2, 4, 5}) EXPECT_EQ(f.command1[i].visible, tf);
    EXPECT_TRUE(f.command1[3].visible);
    EXPECT_EQ(f.txtminx.visible, tf);
    EXPECT_EQ(f.txtmaxx.visible, tf);
    EXPECT_EQ(f.txtCursor.visible, tf);
    EXPECT_FALSE(f.Frame1[1].visible);
    EXPECT_FALSE(f.Frame1[2].visible);
    for (auto& l : f.lblmax) EXPECT_FALSE(l.visible);
  }
}

TEST(Window, ViewAsTextCopiesToTxtAndOpens) {
  TestProgram t;
  const std::string src = t.dir.write("tmp/~nmr.jdx", "##TITLE=x\r\n");
  // The copy takes the source's path with its extension replaced, so tmp/~nmr.jdx gives
  // tmp/~nmr.txt, and it is the copy that gets opened.
  viewastext(t.pg, src);
  EXPECT_EQ(readfile(t.dir.file("tmp/~nmr.txt")), "##TITLE=x\r\n");
  ASSERT_EQ(t.svc.opened.size(), 1u);
  EXPECT_EQ(t.svc.opened[0], t.dir.file("tmp/~nmr.txt"));

  // A dot in a folder name stays: the copy lands beside the file.
  const std::string dotted = t.dir.write("my.data/h1.a.jdx", "abc");
  viewastext(t.pg, dotted);
  EXPECT_EQ(readfile(t.dir.file("my.data/h1.a.txt")), "abc");
  // Cutting the path at the folder's dot would have produced my.txt. Only what follows the last
  // dot is replaced, so h1.a.jdx becomes h1.a.txt.
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("my.txt")));
}

TEST(Window, ConvertReport) {
  TestProgram t;
  Spectrum& sp = t.pg.sp;
  sp.infile = t.dir.write("in.jdx", std::string(5000, 'x'));
  // The report compares the sizes of the two files on disk: 1234 / 5000 is 24.68 percent, shown
  // rounded as 25%.
  sp.outfile = t.dir.write("new/in.jdx", std::string(1234, 'y'));
  sp.notes = "$$ note one\r\n";
  EXPECT_EQ(convertreport(sp), "File " + sp.outfile +
                                   " was created (1234 bytes; 25% of the original file size)."
                                   "\r\n$$ note one\r\n");
  // The record's notes still hold their text here, yet the report of a missing output is expected
  // to be this one line without them.
  sp.outfile = t.dir.file("new/missing.jdx");
  EXPECT_EQ(convertreport(sp), "Error creating " + sp.outfile);
}

TEST(Window, SaveAsSuggestsTheLastNameForTheSameInput) {
  TestProgram t;
  formload(t.pg, "");
  Form& f = t.pg.form;
  const std::string in = t.dir.write("a.jdx", "##TITLE=a\r\n##END=\r\n");
  const std::string other = t.dir.write("b.jdx", "##TITLE=b\r\n##END=\r\n");
  f.txtFile.text = in;
  // One scripted result serves the first dialog. The two later ones find the queue empty and get
  // "", which counts as cancelled.
  t.svc.dialogresults.push_back(t.dir.file("chosen.jdx"));
  command(t.pg, Command::SaveAs);
  ASSERT_EQ(t.svc.dialogs.size(), 1u);
  EXPECT_EQ(t.svc.dialogs[0].title, "Create File");
  EXPECT_EQ(t.svc.dialogs[0].filename, "a.jdx");
  EXPECT_EQ(t.pg.ui.saveasfrom, in);
  EXPECT_EQ(t.pg.ui.saveasto, t.dir.file("chosen.jdx"));

  command(t.pg, Command::SaveAs);  // cancelled this time
  ASSERT_EQ(t.svc.dialogs.size(), 2u);
  EXPECT_EQ(t.svc.dialogs[1].filename, "chosen.jdx");
  // Cancelling leaves the remembered pair alone, so the name chosen earlier would be suggested
  // again for this input.
  EXPECT_EQ(t.pg.ui.saveasto, t.dir.file("chosen.jdx"));

  // The remembered name applies only while the box names the file in saveasfrom. With b.jdx in the
  // box the suggestion goes back to the input's own name.
  f.txtFile.text = other;
  command(t.pg, Command::SaveAs);
  ASSERT_EQ(t.svc.dialogs.size(), 3u);
  EXPECT_EQ(t.svc.dialogs[2].filename, "b.jdx");
}

TEST(Window, SaveAsOntoTheInputDeclinedNamesNoOutput) {
  TestProgram t;
  formload(t.pg, "");
  const std::string in = t.dir.write("a.jdx", kNmr);
  t.pg.form.txtFile.settext(in);
  // The dialog returns the input's own path, which is what brings up the question about
  // overwriting.
  t.svc.dialogresults.push_back(in);
  t.svc.answers = {Answer::Cancel};  // "This will overwrite the original file"
  command(t.pg, Command::SaveAs);
  ASSERT_EQ(t.svc.questions.size(), 1u);
  EXPECT_EQ(t.pg.form.lblOutfile.caption, "");
  // Compared with the whole text written at the start: after the refusal the input must be
  // unchanged byte for byte.
  EXPECT_EQ(readfile(in), kNmr);
}

TEST(Window, TheStatusLineSaysWhereTheLogIsAndExitAsksNothing) {
  TestProgram t;
  formload(t.pg, "");
  EXPECT_EQ(t.pg.form.statusline, "Session log: " + t.dir.path() + "/state/tarnbeck.log");
  // Drops whatever start-up reported, so the check after the menu calls covers those calls alone.
  t.svc.messages.clear();
  menufile(t.pg, 1);  // "&Translate to CSV" does nothing
  EXPECT_FALSE(t.pg.quit);
  menufile(t.pg, 2);
  EXPECT_TRUE(t.svc.messages.empty());
  EXPECT_TRUE(t.pg.quit);

  // A batch run logs into the current folder, and says so.
  TestProgram batch;
  // Queued before formload, because a batch runs inside that call and asks its questions there.
  batch.svc.answers = {Answer::Cancel};
  formload(batch.pg, "*.jdx");
  // TestProgram points folders.current at the TempDir itself, hence no state folder in this path,
  // unlike the log of the interactive start above.
  EXPECT_EQ(batch.pg.form.statusline, "Session log: " + batch.dir.path() + "/tarnbeck.log");
}

TEST(Window, OpenAsTextWarnsThenAsks) {
  TestProgram t;
  formload(t.pg, "");
  const std::string src = t.dir.write("notes.dx", "text");
  t.svc.dialogresults.push_back(src);
  menufile(t.pg, 0);
  ASSERT_EQ(t.svc.messages.size(), 1u);
  EXPECT_EQ(t.svc.messages[0], "This will create a file with the .txt extension.");
  ASSERT_EQ(t.svc.dialogs.size(), 1u);
  EXPECT_EQ(t.svc.dialogs[0].title, "Open File");
  EXPECT_EQ(readfile(t.dir.file("notes.txt")), "text");

  menufile(t.pg, 0);  // cancelled: nothing more
  // This 1 is left from the first call; the cancelled dialog opened nothing more.
  EXPECT_EQ(t.svc.opened.size(), 1u);
}

TEST(Window, TypingANameChecksOnlyAJcampFile) {
  TestProgram t;
  formload(t.pg, "");
  // The file begins with a labelled record, so typing its name does not report it as foreign, but
  // that record is not ##TITLE=, so typing does not check it either. The information box must
  // therefore end up empty.
  t.dir.write("plain.txt", "##JCAMP-DX=5\r\n##TITLE=x\r\n");
  // The names cover a folder, a path that does not exist and an existing file; "/" joined to the
  // TempDir's path still names that folder.
  for (const char* name : {"/", "/nonexistent", "plain.txt"}) {
    SCOPED_TRACE(name);
    t.pg.form.txtInfo.text = "old";
    t.pg.form.txtFile.settext(t.dir.path() + "/" + name);
    EXPECT_EQ(t.pg.form.txtInfo.text, "");
    EXPECT_TRUE(t.svc.messages.empty());  // no check ran
  }
}

TEST(Window, TypingAnotherNameClearsWhatBelongedToThePreviousFile) {
  TestProgram t;
  formload(t.pg, "");
  Form& f = t.pg.form;
  const std::string jdx = t.dir.write("a.jdx", kNmr);
  const std::string text = t.dir.write("notes.txt", "not a spectrum\r\n");
  // One file loads no spectrum and the other loads one. The output name and cursor text planted
  // before each change must disappear in both cases.
  for (const std::string& name : {text, jdx}) {
    SCOPED_TRACE(name);
    f.lblOutfile.caption = "/data/new/previous.jdx";
    f.txtCursor.text = "7.25";
    f.txtFile.settext(name);
    EXPECT_EQ(f.lblOutfile.caption, "");
    EXPECT_EQ(f.txtCursor.text, "");
  }
}

// Services that note, at every question, what the window shows.
class WatchingServices : public RecordingServices {
 public:
  // Not owned. ask reads through it, so it must be set before anything asks a question.
  const Form* form = nullptr;
  std::vector<std::string> seen;
  Answer ask(const std::string& text, Buttons buttons) override {
    std::string s = "file='" + form->txtFile.text + "'";
    for (const Control* c : {static_cast<const Control*>(&form->Frame1[1]),
                             static_cast<const Control*>(&form->Frame1[2]),
                             static_cast<const Control*>(&form->Picture1),
                             static_cast<const Control*>(&form->command1[0])})
      if (c->visible) s += " " + c->name;
    // The snapshot is taken before the question is answered. The base class then records the
    // question and supplies the scripted answer as usual, so watching does not alter the run.
    seen.push_back(s);
    return RecordingServices::ask(text, buttons);
  }
};

TEST(BatchWindow, TheFileListIsConfirmedInTheEmptyWindow) {
  testing::TempDir dir;
  WatchingServices svc;
  Program pg(svc);
  // The program is built on the services and the form exists only within the program, so the two
  // can be linked only here, after both are built and before formload asks.
  svc.form = &pg.form;
  // TestProgram carries a plain RecordingServices, so this test sets the folders itself, all of
  // them on one TempDir.
  pg.folders = {dir.path(), dir.path(), dir.path(), dir.path(), dir.path()};
  const std::string file = dir.write("a.jdx", kNmr);
  svc.answers = {Answer::Cancel};
  formload(pg, file + " keep=1");
  // Neither the two option frames, which share one place, nor the plot and
  // the buttons of a loaded spectrum, nor the box's design text.
  EXPECT_EQ(svc.seen, std::vector<std::string>{"file=''"});
  // Declining the file list ends the batch but leaves the window open.
  EXPECT_FALSE(pg.quit);
}

TEST(BatchWindow, TheWindowShowsTheOptionsTheBatchApplied) {
  struct Row {
    const char* what;
    std::string text;
    const char* params;
    const char* keep;
    const char* form;
    int trans;     // chkTrans
    int integral;  // chkInt
  } rows[] = {
      {"keep=1", kNmr, "keep=1", "every point", "DIFDUP", 0, 1},
      {"keep=3, real X Y Y, no integral", kNmr, "keep=3 XYY nointegral", "every third point",
       "real X Y Y", 0, 0},
      {"keep=5 has no entry", kNmr, "keep=5 X,Y", "every other point", "real X,Y", 0, 1},
      {"IR as transmittance", ir("ABSORBANCE"), "trans", "every other point", "DIFDUP", 1, 1},
      {"IR transmittance as absorbance", ir("TRANSMITTANCE"), "abs", "every other point", "DIFDUP",
       0, 1},
      {"IR transmittance kept", ir("TRANSMITTANCE"), "keep=1", "every point", "DIFDUP", 1, 1},
      {"IR absorbance kept", ir("ABSORBANCE"), "XYY", "every other point", "real X Y Y", 0, 1},
  };
  // Without trans or abs among the parameters, an IR file decides chkTrans by its own ordinates: 1
  // for transmittance, 0 for absorbance. With one of them the parameter wins, whatever the file
  // holds.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TestProgram t;
    Form& f = t.pg.form;
    const std::string file = t.dir.write("in.jdx", r.text);
    formload(t.pg, file + " noauto " + r.params);
    EXPECT_EQ(f.lstKeep.text(), r.keep);
    EXPECT_EQ(f.lstCompress.text(), r.form);
    EXPECT_EQ(f.chkTrans.value, r.trans);
    EXPECT_EQ(f.chkInt.value, r.integral);
    // The batch's conversion is the current one.
    EXPECT_FALSE(t.pg.sp.tempfile.empty());
    EXPECT_FALSE(f.lblStatus.visible);
    // "&Convert" then writes what the batch wrote (keep=5 is the exception
    // the list cannot show: the window thins by 2).
    const std::string batch = table(t.dir.file("new/in.jdx"));
    // table returns an empty string when the file has no table, and two empty strings would
    // compare equal below, so the comparison means something only once this holds.
    ASSERT_FALSE(batch.empty());
    // Convert writes to the same new/in.jdx, which is why the batch's table had to be read before
    // this call.
    command(t.pg, Command::Convert);
    if (std::string(r.params).find("keep=5") == std::string::npos) {
      EXPECT_EQ(table(t.dir.file("new/in.jdx")), batch);
    }
  }
}

TEST(Window, EnterIsSwallowedAndRangeBoxesSelectAll) {
  // 13 is the carriage return that the Enter key sends; false swallows it, while an ordinary
  // letter passes with true.
  EXPECT_FALSE(filenamekeypress(13));
  EXPECT_TRUE(filenamekeypress('a'));
  TextBox b;
  b.text = "12.5";
  rangeboxfocus(b);
  EXPECT_EQ(b.selstart, 0);
  // The length is a fixed 1000, far more than the four characters of "12.5", so the selection
  // reaches the end without measuring the text.
  EXPECT_EQ(b.sellength, 1000);
}

}  // namespace
}  // namespace tarnbeck

namespace tarnbeck {
namespace {

using testing::readfile;
using testing::TestProgram;

// An NMR spectrum of the given nucleus, eleven points from 10 to 0 ppm.
std::string nmrof(const std::string& nucleus) {
  // The first table line gives six ordinates from 1000 down to 500 Hz and the second gives five
  // from 400 down to 0, which makes the 11 points. Divided by the 100 MHz frequency, 1000 Hz is 10
  // ppm. An empty nucleus leaves the record in place without a value.
  return "##TITLE= nmr\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= NMR SPECTRUM\r\n"
         "##.OBSERVE FREQUENCY= 100\r\n##.OBSERVE NUCLEUS= " +
         nucleus +
         "\r\n##XUNITS= HZ\r\n##YUNITS= ARBITRARY UNITS\r\n##FIRSTX= 1000\r\n##LASTX= 0\r\n"
         "##DELTAX= -100\r\n##NPOINTS= 11\r\n##XYDATA= (X++(Y..Y))\r\n"
         "1000 10 20 30 400 50 60\r\n400 70 800 90 100 110\r\n##END=\r\n";
}

// Builds the same text as ir above. The argument goes straight into ##YUNITS=, which decides
// whether the file counts as transmittance or absorbance.
std::string irof(const std::string& yunits) {
  return "##TITLE= ir\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= INFRARED SPECTRUM\r\n"
         "##XUNITS= 1/CM\r\n##YUNITS= " +
         yunits +
         "\r\n##YFACTOR= 0.01\r\n##FIRSTX= 4000\r\n##LASTX= 3995\r\n##DELTAX= -1\r\n"
         "##NPOINTS= 6\r\n##XYDATA= (X++(Y..Y))\r\n4000 90 50 10 1\r\n3996 100 25\r\n##END=\r\n";
}

TEST(OpenedFile, TheIrChoiceShowsTheFilesOwnKindSoConvertKeepsIt) {
  struct Row {
    const char* defaults;  // autoconvert.txt of the settings folder
    const char* yunits;
    int trans;            // chkTrans after the file is opened
    const char* written;  // ##YUNITS= of the output of a first Convert
  } rows[] = {
      {"", "TRANSMITTANCE", 1, "##YUNITS= TRANSMITTANCE\r\n"},
      {"", "ABSORBANCE", 0, "##YUNITS= ABSORBANCE\r\n"},
      {"trans", "ABSORBANCE", 1, "##YUNITS= TRANSMITTANCE $$ by TARNBECK\r\n"},
      {"abs", "TRANSMITTANCE", 0, "##YUNITS= ABSORBANCE $$ by TARNBECK\r\n"},
  };
  // With no default the file's own kind sets the box, so Convert leaves the ordinates as they are.
  // A default of trans or abs outranks the file, and in those rows the written ##YUNITS= carries a
  // $$ remark.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.defaults) + " / " + r.yunits);
    TestProgram t;
    t.dir.write("config/autoconvert.txt", r.defaults);
    formload(t.pg, "");
    // The box starts the other way round, as a previous file may leave it.
    t.pg.form.chkTrans.value = 1 - r.trans;
    t.pg.form.txtFile.settext(t.dir.write("ir.jdx", irof(r.yunits)));
    EXPECT_EQ(t.pg.form.chkTrans.value, r.trans);
    EXPECT_TRUE(t.svc.messages.empty());
    command(t.pg, Command::Convert);
    // The searched text includes the line end, so in the first two rows a remark after the unit
    // would make the search fail; they match only when the unit stands alone.
    EXPECT_NE(readfile(t.dir.file("new/ir.jdx")).find(r.written), std::string::npos);
  }
}

TEST(OpenedFile, PresetsAndTheIntegralAreOfferedForProtonsOnly) {
  struct Row {
    const char* defaults;
    const char* nucleus;
    bool presets;
    int integral;
  } rows[] = {
      {"", "^1H", true, 1},   {"", " 1H", true, 1},   {"", "", true, 1},
      {"", "^13C", false, 0}, {"", "^31P", false, 0}, {"nointegral", "^1H", true, 0},
  };
  // "^1H", " 1H" and an empty nucleus all count as protons, while carbon and phosphorus lose both
  // the presets and the integral. The nointegral default switches off the integral alone: the
  // presets still appear for a proton file.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.defaults) + " / " + r.nucleus);
    TestProgram t;
    t.dir.write("config/autoconvert.txt", r.defaults);
    formload(t.pg, "");
    // The box starts the other way round, as a previous file may leave it.
    t.pg.form.chkInt.setvalue(1 - r.integral);
    t.pg.form.txtFile.settext(t.dir.write("nmr.jdx", nmrof(r.nucleus)));
    for (const Label& l : t.pg.form.lblmax) EXPECT_EQ(l.visible, r.presets);
    EXPECT_EQ(t.pg.form.chkInt.value, r.integral);
    // The cut-off box belongs to the integral, so it must be usable exactly when the check box
    // ends up on.
    EXPECT_EQ(t.pg.form.txtCutOff.enabled, r.integral != 0);
  }
}

TEST(Options, TheIntegralsOwnOptionsAreGreyedWithoutTheIntegral) {
  TestProgram t;
  formload(t.pg, "");
  Form& f = t.pg.form;
  const std::vector<const Control*> options = {&f.Label6,       &f.txtCutOff,  &f.Label5,
                                               &f.txtIntFactor, &f.Label3,     &f.txtIntOffset,
                                               &f.chkFixInt,    &f.chkSaveCmpd};
  // The sequence 0, 1, 0 covers switching on and switching off, whichever state formload left.
  for (int v : {0, 1, 0}) {
    f.chkInt.setvalue(v);
    for (const Control* c : options) EXPECT_EQ(c->enabled, v == 1) << c->name;
    // The check box itself must stay usable, or the integral could not be switched on again.
    EXPECT_TRUE(f.chkInt.enabled);
  }
}

TEST(Options, NumberBoxesMarkTextsThatAreNoNumberAndConversionRefusesThem) {
  TestProgram t;
  formload(t.pg, "");
  Form& f = t.pg.form;
  const std::string nmr = t.dir.write("nmr.jdx", nmrof("^1H"));
  f.txtFile.settext(nmr);
  ASSERT_TRUE(t.svc.messages.empty());
  // None of these begins with a number: a letter comes first, the box is empty, or a sign stands
  // alone.
  for (const char* text : {"abc", "x5", "", "-"}) {
    SCOPED_TRACE(text);
    f.txtIntFactor.settext(text);
    EXPECT_TRUE(f.txtIntFactor.marked);
  }
  // A number at the start is enough: leading blanks, a missing zero before the point, trailing
  // letters and a minus sign are all accepted, so "5x" is not marked.
  for (const char* text : {"50", " 12.5", ".5", "5x", "-3"}) {
    SCOPED_TRACE(text);
    f.txtIntFactor.settext(text);
    EXPECT_FALSE(f.txtIntFactor.marked);
  }

  struct Row {
    // A pointer to member lets each row name its box although the form is created outside the
    // table.
    TextBox Form::*box;
    const char* text;
    int integral;
    const char* says;  // "" converts
  } rows[] = {
      {&Form::txtIntFactor, "abc", 1,
       "The box \"integral factor (%)\" holds \"abc\", which is not a number: nothing was "
       "converted."},
      {&Form::txtIntFactor, "abc", 0, ""},  // the integral is off: the box is not read
      {&Form::txtminx, "x5", 0,
       "The lower limit (the right-hand box under the plot) holds \"x5\", which is not a "
       "number: nothing was converted."},
      {&Form::txtmaxx, "", 0,
       "The upper limit (the left-hand box under the plot) holds \"\", which is not a number: "
       "nothing was converted."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text) + " " + std::to_string(r.integral));
    // Emptying the box and entering the name again opens the file afresh, so a row does not start
    // from the limits that the row before it spoilt.
    f.txtFile.settext("");
    f.txtFile.settext(nmr);
    // Set after the file is opened, because opening a proton file sets this box itself. The range
    // rows keep the integral off, so the text left in the factor box cannot be the one reported.
    f.chkInt.setvalue(r.integral);
    (f.*r.box).settext(r.text);
    // An output left by an earlier row would make the existence checks below meaningless, so it is
    // removed before Convert runs.
    std::filesystem::remove(t.dir.file("new/nmr.jdx"));
    t.svc.messages.clear();
    command(t.pg, Command::Convert);
    if (*r.says) {
      EXPECT_EQ(t.svc.messages, std::vector<std::string>{r.says});
      EXPECT_FALSE(std::filesystem::exists(t.dir.file("new/nmr.jdx")));
    } else {
      EXPECT_TRUE(std::filesystem::exists(t.dir.file("new/nmr.jdx")));
    }
  }
}

TEST(OpenedFile, AFileThatIsNotJcampDxIsReportedWhenItsNameIsWhole) {
  const std::string text = "measured on Monday\r\n";
  TestProgram t;
  formload(t.pg, "");
  Form& f = t.pg.form;
  const std::string notes = t.dir.write("notes.txt", text);
  const std::string says =
      notes + " is not a JCAMP-DX file: it does not begin with a labelled record (##LABEL=).";
  // Typed: the information box says it, no box stops the typing.
  f.txtFile.settext(notes);
  // While the name is being typed it may still be incomplete, so the report goes to the
  // information box and no message is shown.
  EXPECT_EQ(f.txtInfo.text, says);
  EXPECT_TRUE(t.svc.messages.empty());
  // Enter ends the name: checked as the button checks.
  filenameenter(t.pg);
  EXPECT_EQ(t.svc.messages, std::vector<std::string>{says});
  // Browsed or dropped: the same at once.
  t.svc.messages.clear();
  // Replaces the whole queue, so browse gets exactly this path from its dialog.
  t.svc.dialogresults = {notes};
  browse(t.pg);
  EXPECT_EQ(t.svc.messages, std::vector<std::string>{says});
  t.svc.messages.clear();
  filedropped(t.pg, notes);
  EXPECT_EQ(t.svc.messages, std::vector<std::string>{says});
  // Typing, Enter, browsing and dropping have all handled the file by now, and none of them may
  // have changed it.
  EXPECT_EQ(readfile(notes), text);
  EXPECT_FALSE(f.Picture1.visible);
  // A JCAMP-DX file that does not begin with ##TITLE= is checked when
  // browsed, though typing it does not check it.
  t.svc.messages.clear();
  // The extra record in front moves ##TITLE= to the second line; what follows is an ordinary
  // proton spectrum. Dropping it therefore loads it, which the visible plot and the filled
  // tempfile show.
  const std::string late = t.dir.write("late.jdx", "##JCAMP-DX= 4.24\r\n" + nmrof("^1H"));
  filedropped(t.pg, late);
  EXPECT_TRUE(t.svc.messages.empty());
  EXPECT_TRUE(f.Picture1.visible);
  EXPECT_FALSE(t.pg.sp.tempfile.empty());
  // An empty box and Enter: nothing.
  f.txtFile.settext("");
  filenameenter(t.pg);
  EXPECT_TRUE(t.svc.messages.empty());
}

}  // namespace
}  // namespace tarnbeck
