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
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("new/ir.jdx")));  // nothing copied
  EXPECT_TRUE(t.pg.form.command1[0].visible);
}

TEST_F(Commands, CheckButtonListsWhatIsWrongInTheMessageArea) {
  // Typing the name checked and previewed the file, without the list.
  EXPECT_TRUE(t.svc.messages.empty());
  t.svc.busychanges.clear();
  t.pg.form.command1[static_cast<std::size_t>(Command::Check)].click();
  const std::string table = ":9: error: the table ##XYDATA= needs ##";
  const std::string scale = "= before it to place and scale its points [required]";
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
  formload(t.pg, std::vector<std::string>{"ir.jdx", "check", "noauto"});
  EXPECT_EQ(t.pg.exitcode, 1);
  ASSERT_GE(t.svc.messages.size(), 2u);
  EXPECT_EQ(t.svc.messages.back(), in + ": 2 errors, 0 warnings");
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("new")));
  EXPECT_TRUE(std::filesystem::is_empty(t.dir.file("tmp")));
}

TEST_F(Commands, ConvertRefusesWhatIsNotJcampDx) {
  const std::string text = "measured on Monday\n";
  const std::string notes = t.dir.write("notes.jdx", text);
  t.pg.form.txtFile.settext(notes);
  t.svc.messages.clear();
  command(t.pg, Command::Convert);
  ASSERT_EQ(t.svc.messages.size(), 1u);
  EXPECT_EQ(t.svc.messages[0], notes +
                                   " is not a JCAMP-DX file: it does not begin with a labelled "
                                   "record (##LABEL=).");
  EXPECT_FALSE(std::filesystem::exists(t.dir.file("new/notes.jdx")));
  EXPECT_TRUE(t.pg.sp.tempfile.empty());
  EXPECT_EQ(readfile(notes), text);
}

TEST_F(Commands, ConvertReportsAndShowsTheNewHeader) {
  command(t.pg, Command::Convert);
  const std::string out = t.dir.file("new/ir.jdx");
  ASSERT_TRUE(std::filesystem::exists(out));
  const auto outsize = std::filesystem::file_size(out);
  const auto insize = std::filesystem::file_size(in);
  const long pct = std::lround(static_cast<double>(outsize) * 100 / static_cast<double>(insize));
  ASSERT_EQ(t.svc.messages.size(), 1u);
  EXPECT_EQ(t.svc.messages[0], "File " + out + " was created (" + std::to_string(outsize) +
                                   " bytes; " + std::to_string(pct) +
                                   "% of the original file size).\r\n" + t.pg.sp.notes);
  EXPECT_NE(readfile(t.pg.sp.logfile).find(t.svc.messages[0] + "\r\n"), std::string::npos);
  EXPECT_EQ(t.pg.form.txtInfo.text, readfile(out));  // small: the whole new file
  EXPECT_NE(t.pg.sp.tempfile, "");
}

TEST_F(Commands, ViewTxtCsvAndHtml) {
  t.pg.form.txtminx.settext("410");  // out of date: each command converts first
  ASSERT_EQ(t.pg.sp.tempfile, "");
  command(t.pg, Command::ViewText);
  ASSERT_EQ(t.svc.opened.size(), 1u);
  EXPECT_EQ(t.svc.opened[0], t.dir.path() + "/tmp/~ir.txt");
  EXPECT_TRUE(t.svc.messages.empty());  // a preview reports nothing

  command(t.pg, Command::OpenCsv);
  ASSERT_EQ(t.svc.opened.size(), 2u);
  EXPECT_EQ(t.svc.opened[1], t.dir.path() + "/tmp/~ir.csv");

  t.pg.form.txtmaxx.settext("460");
  t.svc.answers = {Answer::No};  // the page without the original
  command(t.pg, Command::ViewHtml);
  ASSERT_EQ(t.svc.messages.size(), 1u);  // the convert report of the conversion it ran
  EXPECT_EQ(t.svc.messages[0].rfind("File " + t.dir.file("new/ir.jdx") + " was created", 0), 0u);
  ASSERT_EQ(t.svc.opened.size(), 3u);
  EXPECT_EQ(t.svc.opened[2], t.dir.file("new/ir.htm"));
  EXPECT_EQ(readfile(t.dir.file("new/ir.htm")).find("../ir.jdx"), std::string::npos);
}

TEST_F(Commands, TextCopyReplacesALinkPlantedAtItsName) {
  // In a shared folder someone else's link at ir.txt must not turn the copy
  // into a replacement of the file it points to.
  const std::string victim = t.dir.write("elsewhere/victim.txt", "precious\n");
  const std::string copy = t.dir.file("ir.txt");
  std::filesystem::create_symlink(victim, copy);
  t.svc.dialogresults = {in};
  menufile(t.pg, 0);
  EXPECT_EQ(readfile(victim), "precious\n");
  EXPECT_FALSE(std::filesystem::is_symlink(copy));
  EXPECT_EQ(readfile(copy), kIr);
}

TEST_F(Commands, TransmittanceSwitchPreviews) {
  t.pg.sp.tempfile.clear();
  t.pg.form.chkTrans.setvalue(1 - t.pg.form.chkTrans.value);
  EXPECT_NE(t.pg.sp.tempfile, "");
  EXPECT_TRUE(t.svc.messages.empty());
}

}  // namespace
}  // namespace tarnbeck
