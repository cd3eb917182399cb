/*
 * Runs the window's commands against a TestProgram and judges them by what they leave behind:
 * recorded messages, warnings and opened paths, files under the temporary folder, and the state of
 * the form and the record. Setting a form field stands for typing and already triggers work, such
 * as the check and preview of a newly named file. The tests therefore clear the recorded messages
 * between that set-up and the command they examine, so that exact comparisons see the command's
 * own output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "batch/batch.h"
#include "support/fixtures.h"
#include "ui/window.h"
#include "ui/windowops.h"

namespace tarnbeck {
namespace {

using testing::readfile;
using testing::TestProgram;

const char* const kIr =
    "##TITLE= ir\r\n"
    "##JCAMP-DX= 4.24\r\n"
    "##DATA TYPE= INFRARED SPECTRUM\r\n"
    "##XUNITS= 1/CM\r\n"
    "##YUNITS= TRANSMITTANCE\r\n"
    "##FIRSTX= 400\r\n"
    "##LASTX= 470\r\n"
    "##NPOINTS= 8\r\n"
    "##XYDATA= (X++(Y..Y))\r\n"
    "400 0.9 0.8 0.7 0.6\r\n"
    "440 0.5 0.6 0.7 0.8\r\n"
    "##END=\r\n";

// A window with an IR file typed into it (checked and previewed).
struct Commands : ::testing::Test {
  Commands() {
    // The form must be loaded before a name is typed into it. Whatever loading and typing reported
    // is dropped, so each test starts with an empty message list and a preview in place.
    formload(t.pg, "");
    in = t.dir.write("ir.jdx", kIr);
    t.pg.form.txtFile.settext(in);
    t.svc.messages.clear();
  }
  TestProgram t;
  std::string in;
};

TEST_F(Commands, CheckPreviewsASmallFile) {
  EXPECT_EQ(t.pg.sp.tempfile, t.dir.path() + "/tmp/~ir.jdx");
  EXPECT_TRUE(std::filesystem::exists(t.pg.sp.tempfile));
  // The preview goes to the tmp folder under a "~" name; the folder "new" is for real conversions.
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("new/ir.jdx")));  // nothing copied
  EXPECT_TRUE(t.pg.form.command1[0].visible);
}

TEST_F(Commands, CheckButtonListsWhatIsWrongInTheMessageArea) {
  // Typing the name checked and previewed the file, without the list.
  EXPECT_TRUE(t.svc.messages.empty());
  // The fixture's own check may have switched the busy state too; cleared, entries 0 and 1 belong
  // to the click.
  t.svc.busychanges.clear();
  t.pg.form.command1[static_cast<std::size_t>(Command::Check)].click();
  const std::string table = ":9: error: the table ##XYDATA= needs ##";
  const std::string scale = "= before it to place and scale its points [required]";
  // Compared whole, so the order counts as well: XFACTOR, YFACTOR, then the summary line.
  EXPECT_EQ(t.svc.messages, (std::vector<std::string>{in + table + "XFACTOR" + scale,
                                                      in + table + "YFACTOR" + scale,
                                                      in + ": 2 errors, 0 warnings"}));
  // Raised while busy, where the window collects messages in its list.
  ASSERT_GE(t.svc.busychanges.size(), 2u);
  EXPECT_TRUE(t.svc.busychanges[0]);
  EXPECT_FALSE(t.svc.busychanges[1]);
  // Then the check and preview of the file, as before.
  EXPECT_TRUE(std::filesystem::exists(t.pg.sp.tempfile));
}

TEST(BatchCheck, TheWindowsBatchModeChecksAndWritesNothing) {
  TestProgram t;
  const std::string in = t.dir.write("ir.jdx", kIr);
  // The name is relative, while the expected message has the full path: TestProgram made the
  // temporary folder the program's current one.
  formload(t.pg, std::vector<std::string>{"ir.jdx", "check", "noauto"});
  EXPECT_EQ(t.pg.exitcode, 1);
  ASSERT_GE(t.svc.messages.size(), 2u);
  EXPECT_EQ(t.svc.messages.back(), in + ": 2 errors, 0 warnings");
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("new")));
  // The window's check leaves a preview in tmp; batch checking must not even do that.
  EXPECT_TRUE(std::filesystem::is_empty(t.dir.file("tmp")));
}

TEST_F(Commands, ConvertRefusesWhatIsNotJcampDx) {
  const std::string text = "measured on Monday\n";
  const std::string notes = t.dir.write("notes.jdx", text);
  t.pg.form.txtFile.settext(notes);
  // Typing the name checks the file and may report on it; the one message expected below has to
  // come from Convert.
  t.svc.messages.clear();
  command(t.pg, Command::Convert);
  ASSERT_EQ(t.svc.messages.size(), 1u);
  EXPECT_EQ(t.svc.messages[0], notes +
                                   " is not a JCAMP-DX file: it does not begin with a labelled "
                                   "record (##LABEL=).");
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("new/notes.jdx")));
  // The fixture's preview of ir.jdx must not survive as if it belonged to this file.
  EXPECT_TRUE(t.pg.sp.tempfile.empty());
  EXPECT_EQ(readfile(notes), text);
}

TEST_F(Commands, ConvertReportsAndShowsTheNewHeader) {
  command(t.pg, Command::Convert);
  const std::string out = t.dir.file("new/ir.jdx");
  ASSERT_TRUE(std::filesystem::exists(out));
  const auto outsize = std::filesystem::file_size(out);
  const auto insize = std::filesystem::file_size(in);
  // Computed in floating point and rounded to the nearest whole per cent: 250 bytes from 300 give
  // 83.3, so 83.
  const long pct = std::lround(static_cast<double>(outsize) * 100 / static_cast<double>(insize));
  ASSERT_EQ(t.svc.messages.size(), 1u);
  EXPECT_EQ(t.svc.messages[0], "File " + out + " was created (" + std::to_string(outsize) +
                                   " bytes; " + std::to_string(pct) +
                                   "% of the original file size).\r\n" + t.pg.sp.notes);
  // The log must hold the same wording as the message box.
  EXPECT_NE(readfile(t.pg.sp.logfile).find(t.svc.messages[0] + "\r\n"), std::string::npos);
  EXPECT_EQ(t.pg.form.txtInfo.text, readfile(out));  // small: the whole new file
  EXPECT_NE(t.pg.sp.tempfile, "");
}

TEST_F(Commands, ConvertWithoutAPointWarnsAndSaysWhichLimitIsWhich) {
  // The data run from 400 to 470, so both rows select nothing: 470 to 400 is an inverted range,
  // 500 to 600 lies above the last point. The hint about which box is which is expected just for
  // the inverted one.
  struct Row {
    const char* lower;  // txtminx, the right-hand box
    const char* upper;  // txtmaxx, the left-hand box
    const char* says;
    const char* why;
  } rows[] = {
      {"470", "400",
       "in the range 470 to 400 1/CM (the right-hand box under the plot holds the lower limit, "
       "the left-hand box the upper)",
       "the boxes turned round"},
      {"500", "600", "in the range 500 to 600 1/CM", "beyond the data"},
  };
  const std::string out = t.dir.file("new/ir.jdx");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    t.svc.messages.clear();
    t.svc.warnings.clear();
    t.pg.form.txtminx.settext(r.lower);
    t.pg.form.txtmaxx.settext(r.upper);
    command(t.pg, Command::Convert);
    const std::string want = "No point of " + in + " was converted " + r.says + ": " + out +
                             " holds an empty data table.";
    // A warning, and no word of a file "created".
    EXPECT_EQ(t.svc.warnings, std::vector<std::string>{want});
    EXPECT_EQ(t.svc.messages, std::vector<std::string>{want});
    EXPECT_NE(readfile(t.pg.sp.logfile).find(want + "\r\n"), std::string::npos);
    const std::string text = readfile(out);
    // The output is still written, with a count of 0 and no ##FIRSTY=, as there is no first
    // ordinate to give.
    EXPECT_NE(text.find("##NPOINTS= 0\r\n"), std::string::npos);
    EXPECT_EQ(text.find("##FIRSTY="), std::string::npos);
    // The empty plot says why it is empty.
    EXPECT_TRUE(t.pg.form.lblStatus.visible);
    EXPECT_EQ(t.pg.form.lblStatus.caption, "No point in this range.");
  }
}

TEST_F(Commands, APeakTableIsCheckedButNotConverted) {
  const std::string peaks = t.dir.write(
      "peaks.jdx",
      "##TITLE= peaks\r\n##JCAMP-DX= 5\r\n##DATA TYPE= MASS SPECTRUM\r\n##XUNITS= M/Z\r\n"
      "##YUNITS= RELATIVE ABUNDANCE\r\n##NPOINTS= 2\r\n##PEAK TABLE= (XY..XY)\r\n41,100\r\n"
      "43,50\r\n##END=\r\n");
  // Typing the name already reports the unreadable type, and the status label takes the place of
  // the plot.
  t.pg.form.txtFile.settext(peaks);
  EXPECT_EQ(t.svc.messages,
            std::vector<std::string>{"Probably can't read file " + peaks + " of type UNKNOWN"});
  EXPECT_EQ(t.pg.form.lblStatus.caption, "No table to show.");
  t.svc.messages.clear();
  command(t.pg, Command::Convert);
  EXPECT_EQ(t.svc.warnings,
            std::vector<std::string>{"No point of " + peaks +
                                     " was converted: it holds no table that is converted "
                                     "(##XYDATA=, ##XYPOINTS= or NTUPLES pages of spectrum "
                                     "data; peak tables are not): " +
                                     t.dir.file("new/peaks.jdx") + " was written without data."});
}

TEST_F(Commands, ViewTxtCsvAndHtml) {
  // A changed limit drops the preview, which the next line confirms, so the commands below can't
  // reuse an old conversion.
  t.pg.form.txtminx.settext("410");  // out of date: each command converts first
  ASSERT_EQ(t.pg.sp.tempfile, "");
  command(t.pg, Command::ViewText);
  ASSERT_EQ(t.svc.opened.size(), 1u);
  EXPECT_EQ(t.svc.opened[0], t.dir.path() + "/tmp/~ir.txt");
  EXPECT_TRUE(t.svc.messages.empty());  // a preview reports nothing

  command(t.pg, Command::OpenCsv);
  ASSERT_EQ(t.svc.opened.size(), 2u);
  EXPECT_EQ(t.svc.opened[1], t.dir.file("new/ir.csv"));  // beside the output, which is not written
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("new/ir.jdx")));

  // Outdates the conversion once more, so ViewHtml has to convert and report it.
  t.pg.form.txtmaxx.settext("460");
  t.svc.answers = {Answer::No};  // the page without the original
  command(t.pg, Command::ViewHtml);
  ASSERT_EQ(t.svc.messages.size(), 1u);  // the convert report of the conversion it ran
  // rfind with position 0 looks at the start alone, so a result of 0 means "begins with"; the
  // sizes that follow are left open.
  EXPECT_EQ(t.svc.messages[0].rfind("File " + t.dir.file("new/ir.jdx") + " was created", 0), 0u);
  ASSERT_EQ(t.svc.opened.size(), 3u);
  EXPECT_EQ(t.svc.opened[2], t.dir.file("new/ir.htm"));
  EXPECT_EQ(readfile(t.dir.file("new/ir.htm")).find("../ir.jdx"), std::string::npos);
}

TEST_F(Commands, OpenCsvAfterSaveAsWritesBesideTheChosenFile) {
  const std::string chosen = t.dir.file("kept/spectrum.jdx");
  // The chosen folder has to exist before SaveAs writes there.
  std::filesystem::create_directory(t.dir.file("kept"));
  // The scripted dialog result stands for the user's choice of file.
  t.svc.dialogresults = {chosen};
  command(t.pg, Command::SaveAs);
  ASSERT_TRUE(std::filesystem::exists(chosen));
  command(t.pg, Command::OpenCsv);
  ASSERT_EQ(t.svc.opened.size(), 1u);
  EXPECT_EQ(t.svc.opened[0], t.dir.file("kept/spectrum.csv"));
  // Columns for the points as read come before the scaled X and Y.
  EXPECT_EQ(readfile(t.svc.opened[0]).rfind("XYDATA(X),XYDATA(Y),real(X),real(Y)\r\n", 0), 0u);
}

TEST_F(Commands, TextCopyReplacesALinkPlantedAtItsName) {
  // In a shared folder someone else's link at ir.txt must not turn the copy
  // into a replacement of the file it points to.
  const std::string victim = t.dir.write("elsewhere/victim.txt", "precious\n");
  const std::string copy = t.dir.file("ir.txt");
  std::filesystem::create_symlink(victim, copy);
  // The menu entry asks for a file; ir.jdx is picked, and its text copy gets the name ir.txt
  // beside it, where the link is waiting.
  t.svc.dialogresults = {in};
  menufile(t.pg, 0);
  EXPECT_EQ(readfile(victim), "precious\n");
  // An unchanged victim alone would also fit a copy that was never made, so the link must be gone
  // and a file with the full text be there.
  EXPECT_FALSE(std::filesystem::is_symlink(copy));
  EXPECT_EQ(readfile(copy), kIr);
}

TEST_F(Commands, TransmittanceSwitchPreviews) {
  // Emptied by hand, so a name found afterwards proves that the switch itself made a preview.
  t.pg.sp.tempfile.clear();
  // Flips the box between 0 and 1, whichever it starts with.
  t.pg.form.chkTrans.setvalue(1 - t.pg.form.chkTrans.value);
  EXPECT_NE(t.pg.sp.tempfile, "");
  EXPECT_TRUE(t.svc.messages.empty());
}

TEST_F(Commands, ADamagedCompressedLineIsNamedAndConvertedAsRead) {
  // The second line's "K" should be a "J": its check value (7) is not the
  // third line's first ordinate (6).
  const std::string damaged =
      t.dir.write("d.jdx",
                  "##TITLE= d\r\n##DATA TYPE= UV/VIS SPECTRUM\r\n##FIRSTX= 0\r\n##LASTX= 8\r\n"
                  "##NPOINTS= 9\r\n##XYDATA= (X++(Y..Y))\r\n0@JJJ\r\n3CJKJ\r\n6FJJ\r\n##END=\r\n");
  const std::string said = damaged +
                           ": the check value at the end of line 8 does not match the start of "
                           "line 9 (1 line in all): the data there are probably damaged.";
  t.pg.form.txtFile.settext(damaged);  // checked and previewed
  EXPECT_EQ(t.svc.messages, std::vector<std::string>{said});
  t.svc.messages.clear();
  command(t.pg, Command::Convert);
  // Convert reads the table again, so the warning returns, ahead of the report.
  ASSERT_EQ(t.svc.messages.size(), 2u);
  EXPECT_EQ(t.svc.messages[0], said);
  EXPECT_EQ(t.svc.messages[1].rfind("File " + t.dir.file("new/d.jdx") + " was created", 0), 0u);
  EXPECT_NE(readfile(t.dir.file("new/d.jdx")).find("##NPOINTS= 9\r\n"), std::string::npos)
      << "every point is converted as read";
}

}  // namespace
}  // namespace tarnbeck
