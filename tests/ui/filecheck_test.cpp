/*
 * Checks how a JCAMP-DX file is recognised, described on the form and narrowed down to one data
 * set. A file gets in by typing its name, by checkfile directly or by autoconvertfile with batch
 * parameters; the tests then compare the limits, frames, lists and header text on the form, the
 * block or variable noted in the record, and the messages. For compound files the window and batch
 * mode are both tested, as they share the choice of the first block with data but treat an
 * explicit choice differently: the window shows a block without a table, batch mode refuses it.
 */
#include "ui/filecheck.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "batch/batch.h"
#include "support/fixtures.h"
#include "ui/window.h"
#include "ui/windowops.h"

namespace tarnbeck {
namespace {

using testing::TestProgram;

// Ends each line with CR LF, the last one too, so the expected header texts can be built with it
// as well as the files.
std::string jdx(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// A window started with no command line, ready for a file name.
struct Check : ::testing::Test {
  // Loading comes first, since open relies on a loaded form; messages from the start are dropped
  // so that a test sees those of its own file.
  Check() {
    formload(t.pg, "");
    t.svc.messages.clear();
  }
  // Types the name, which checks (and, for small files, previews) the file.
  void open(const std::string& path) { t.pg.form.txtFile.settext(path); }
  TestProgram t;
};

// The title has to be the first record and start within the first 100 bytes. Blank lines, a
// byte-order mark, lower case and a space before "=" are tolerated. In the row with 100 line feeds
// the label starts at offset 100, just past the part that counts.
TEST(IsJdxFile, FirstRecordMustBeTitle) {
  testing::TempDir d;
  struct Row {
    const char* why;
    std::string bytes;
    bool want;
  } rows[] = {
      {"plain", "##TITLE= x\r\n##END=\r\n", true},
      {"blank lines first", "\r\n  \r\n\r\n##TITLE= x\r\n", true},
      {"byte-order mark", "\xEF\xBB\xBF##TITLE= x\r\n", true},
      {"label written loosely", "##title = x\r\n", true},
      {"other first record", "##JCAMP-DX= 5\r\n##TITLE= x\r\n", false},
      {"title beyond 100 bytes", std::string(100, '\n') + "##TITLE= x\r\n", false},
      {"no record", "just text\r\n", false},
      {"empty", "", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    EXPECT_EQ(isjdxfile(d.write("f.jdx", r.bytes)), r.want);
  }
  // A file that can't be opened gives false, not an exception.
  EXPECT_FALSE(isjdxfile(d.file("missing.jdx")));
}

// Limits are rounded outwards so that no point at the edge is lost: 4000 / 400.13 = 9.9967 becomes
// 9.99 as a lower and 10 as an upper limit. Noise from the division must not widen the range, so
// 2.0000000001 stays 2, while 2.00000001 is further off than a billionth and goes up to 2.01.
// Below zero "down" still means towards minus infinity: -0.501 gives -0.51.
TEST(Hundredths, LowerDownUpperUp) {
  struct Row {
    double v, down, up;
  } rows[] = {
      {10, 10, 10},
      {-1.25, -1.25, -1.25},
      {12.3456, 12.34, 12.35},
      {-0.501, -0.51, -0.5},
      {4000.0 / 400.13, 9.99, 10},
      {2.0000000001, 2, 2},  // within a billionth: that hundredth
      {1.9999999999, 2, 2},
      {2.00000001, 2, 2.01},
      {1e307, 1e307, 1e307},     // no hundredths to round to, and v * 100 overflows
      {-2e300, -2e300, -2e300},  // likewise
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.v);
    EXPECT_DOUBLE_EQ(hundredthsdown(r.v), r.down);
    EXPECT_DOUBLE_EQ(hundredthsup(r.v), r.up);
  }
}

// The boundary lies between 9999 and 10000 bytes, so the test builds one file of each size,
// differing in a single byte.
TEST(HeaderText, SmallFileWholeLargeFileHeaderAndTwoLines) {
  TestProgram t;
  const std::string head =
      jdx({"##TITLE= big", "##DATA TYPE= NMR SPECTRUM", "##XYDATA= (X++(Y..Y))"});
  const std::string line = "1 2 3 4 5 6 7 8\r\n";  // 17 bytes
  // The loop stops with head and body at 9989 bytes or fewer. After the 8 bytes of the closing
  // "\r\n##END=" that leaves at least 2 for the filler below, so its unsigned subtraction can't
  // wrap round.
  std::string body;
  while (head.size() + body.size() + line.size() + 10 <= 9999) body += line;
  std::string small = head + body;
  small += std::string(9999 - small.size() - 8, 'x') + "\r\n##END=";
  ASSERT_EQ(small.size(), 9999u);
  std::string big = small + "\r";
  ASSERT_EQ(big.size(), 10000u);
  EXPECT_EQ(*headertext(t.pg, t.dir.write("s.jdx", small), -1), small);
  // At 10000 bytes the text is cut to the header, two table lines and a mark that more follows.
  EXPECT_EQ(*headertext(t.pg, t.dir.write("b.jdx", big), -1), head + line + line + "...\r\n");
  // A chosen block of any size shows its header.
  EXPECT_EQ(*headertext(t.pg, t.dir.file("s.jdx"), 0), head + line + line + "...\r\n");
  // Nothing to read yields an empty optional, which differs from an empty text.
  EXPECT_FALSE(headertext(t.pg, t.dir.file("missing.jdx"), -1).has_value());
}

TEST_F(Check, NmrFileShowsFrameAndRangeInPpm) {
  // The shifts in ppm are the HZ values divided by the observe frequency: 4000 / 400 = 10 and -500
  // / 400 = -1.25. FIRSTX is the larger one, so the form has to sort the limits.
  const std::string path = t.dir.write(
      "h1.jdx",
      jdx({"##TITLE= h1", "##JCAMP-DX= 4.24", "##DATA TYPE= NMR SPECTRUM",
           "##.OBSERVE FREQUENCY= 400", "##.OBSERVE NUCLEUS= ^1H", "##XUNITS= HZ",
           "##YUNITS= ARBITRARY UNITS", "##FIRSTX= 4000", "##LASTX= -500", "##NPOINTS= 10",
           "##XYDATA= (X++(Y..Y))", "4000 1 2 3 4 5", "1500 6 7 8 9 10", "##END="}));
  open(path);
  const Form& f = t.pg.form;
  // The streamed part runs just when the expectation fails, and then there is a message 0 to show.
  EXPECT_TRUE(t.svc.messages.empty()) << t.svc.messages[0];
  EXPECT_EQ(f.txtminx.text, "-1.25");
  EXPECT_EQ(f.txtmaxx.text, "10");
  EXPECT_TRUE(f.Frame1[2].visible);
  EXPECT_EQ(f.Frame1[2].caption, "^1H NMR SPECTRUM");
  EXPECT_FALSE(f.Frame1[1].visible);
  // These labels belong to the NMR display; the infrared file in the next test hides them.
  for (const auto& l : f.lblmax) EXPECT_TRUE(l.visible);
  EXPECT_TRUE(f.Picture1.visible);
  EXPECT_FALSE(f.FraCompound.visible);
  ASSERT_EQ(f.lstData.items.size(), 1u);
  EXPECT_EQ(f.lstData.items[0], "NMR SPECTRUM");
  EXPECT_EQ(f.txtInfo.text.rfind("##TITLE= h1\r\n", 0), 0u);
  // Fewer than 10000 points: converted for preview at once.
  EXPECT_NE(t.pg.sp.tempfile, "");
  EXPECT_FALSE(f.Picture1.curves.empty());
}

TEST_F(Check, LargeFileWaitsForAClick) {
  // The table holds six points, but ##NPOINTS= claims 10000. The preview is held back because of
  // the declared number, so a tiny file is enough to test it.
  const std::string path = t.dir.write(
      "ir.jdx", jdx({"##TITLE= ir", "##DATA TYPE= INFRARED SPECTRUM", "##XUNITS= 1/CM",
                     "##YUNITS= ABSORBANCE", "##FIRSTX= 400", "##LASTX= 405", "##NPOINTS= 10000",
                     "##XYDATA= (X++(Y..Y))", "400 1 2 3", "403 4 5 6", "##END="}));
  open(path);
  const Form& f = t.pg.form;
  EXPECT_EQ(t.pg.sp.tempfile, "");
  EXPECT_EQ(f.lblStatus.caption, "Click here to see data.");
  EXPECT_TRUE(f.Frame1[1].visible);
  EXPECT_EQ(f.Frame1[1].caption, "INFRARED SPECTRUM");
  EXPECT_EQ(f.txtminx.text, "400");
  EXPECT_EQ(f.txtmaxx.text, "405");
  for (const auto& l : f.lblmax) EXPECT_FALSE(l.visible);
  // The label doubles as a button: the click makes the preview that opening left out.
  t.pg.form.lblStatus.click();
  EXPECT_NE(t.pg.sp.tempfile, "");
}

TEST_F(Check, MismatchedDataFormIsReported) {
  struct Row {
    const char* why;
    std::string text;
    std::string type;
  } rows[] = {
      {"pairs announced, plain lines", jdx({"##TITLE= a", "##XYPOINTS= (XY..XY)", "1 2", "##END="}),
       "(XY..XY)"},
      {"no table at all", jdx({"##TITLE= a", "##END="}), "UNKNOWN"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    t.svc.messages.clear();
    const std::string path = t.dir.write("m.jdx", r.text);
    // The record is shared by the rows; -1 means that no block has been chosen, so each row is
    // checked as a newly opened file.
    t.pg.sp.iblock = -1;
    // An unreadable form is a warning, not a refusal: the check still returns true.
    // NtuplesWithoutVariables has the opposite case.
    EXPECT_TRUE(checkfile(t.pg, path));
    ASSERT_FALSE(t.svc.messages.empty());
    EXPECT_EQ(t.svc.messages[0], "Probably can't read file " + path + " of type " + r.type);
  }
}

TEST_F(Check, NtuplesOfferTheirVariables) {
  const std::string path = t.dir.write(
      "n.jdx", jdx({"##TITLE= ntuples",
                    "##JCAMP-DX= 5.00",
                    "##DATA TYPE= NMR SPECTRUM",
                    "##.OBSERVE FREQUENCY= 100",
                    "##NTUPLES= NMR SPECTRUM",
                    "##VAR_NAME=  FREQUENCY,  SPECTRUM/REAL, SPECTRUM/IMAG, PAGE NUMBER",
                    "##SYMBOL=    X,          R,             I,             PAGE",
                    "##VAR_FORM=  AFFN,       AFFN,          AFFN,          AFFN",
                    "##VAR_DIM=   6,          6,             6,             2",
                    "##UNITS=     HZ,         REAL UNITS,    IMAG UNITS,",
                    "##FIRST=     10,         1,             -1,            1",
                    "##LAST=      0,          6,             -6,            2",
                    "##FACTOR=    2,          0.5,           0.25,          1",
                    "##PAGE= N=1",
                    "##DATA TABLE= (X++(R..R)), XYDATA",
                    "5 1 2 3",
                    "2 4 5 6",
                    "##PAGE= N=2",
                    "##DATA TABLE= (X++(I..I)), XYDATA",
                    "5 -1 -2 -3",
                    "2 -4 -5 -60",
                    "##END NTUPLES= NMR SPECTRUM",
                    "##END="}));
  open(path);
  // A reference, so the checks after the batch call see the selection that call made.
  const ListBox& l = t.pg.form.lstData;
  ASSERT_EQ(l.items.size(), 2u);
  EXPECT_EQ(l.items[0], "R: SPECTRUM/REAL");
  EXPECT_EQ(l.items[1], "I: SPECTRUM/IMAG");
  EXPECT_EQ(l.listindex, 0);
  EXPECT_EQ(t.pg.sp.ntuplesym, "R");
  // Batch mode's "ntuple=I" chooses the imaginary set and converts it.
  EXPECT_EQ(autoconvertfile(t.pg, path, "ntuple=I XYY"), FileResult::Converted);
  EXPECT_EQ(l.listindex, 1);
  EXPECT_EQ(t.pg.sp.ntuplesym, "I");
  // The units come from the chosen variable's column, which shows that the imaginary page was
  // written and not the real one.
  EXPECT_NE(testing::readfile(t.dir.file("new/n.jdx")).find("IMAG UNITS"), std::string::npos);
}

TEST_F(Check, NtuplesWithoutVariables) {
  // The only variable is the page number, which leaves no ordinate to offer.
  const std::string path = t.dir.write(
      "n0.jdx", jdx({"##TITLE= empty ntuples", "##DATA TYPE= NMR SPECTRUM", "##NTUPLES= NMR",
                     "##VAR_NAME= PAGE NUMBER", "##END NTUPLES=", "##END="}));
  t.pg.sp.iblock = -1;
  // With nothing to choose from the check fails, and it says so in a single message.
  EXPECT_FALSE(checkfile(t.pg, path));
  ASSERT_EQ(t.svc.messages.size(), 1u);
  EXPECT_EQ(t.svc.messages[0], "No valid N-TUPLE data were found");
}

// Block 1 names a data type but has no table, block 2 has one. This tells "first block" from
// "first block with data". The outer ##TITLE= and ##BLOCKS= lines form a header that belongs to
// neither, and the last ##END= closes the whole file.
const std::string kCompound =
    jdx({"##TITLE= compound", "##JCAMP-DX= 5.00", "##DATA TYPE= LINK", "##BLOCKS= 2",
         "##TITLE= no data here", "##DATA TYPE= INFRARED PEAK TABLE", "##END=", "##TITLE= spectrum",
         "##DATA TYPE= NMR SPECTRUM", "##.OBSERVE FREQUENCY= 100", "##.OBSERVE NUCLEUS= ^13C",
         "##FIRSTX= 1000", "##LASTX= 0", "##NPOINTS= 6", "##XYDATA= (X++(Y..Y))", "1000 1 2 3",
         "400 4 5 6", "##END=", "##END="});

TEST_F(Check, CompoundFileSelectsTheFirstBlockWithData) {
  const std::string path = t.dir.write("c.jdx", kCompound);
  open(path);
  const Form& f = t.pg.form;
  // The header takes entry 0, so an entry's index is also its block number.
  ASSERT_EQ(f.lstBlock.items.size(), 3u);
  EXPECT_EQ(f.lstBlock.items[0], "HEADER");
  EXPECT_EQ(f.lstBlock.items[1], "INFRARED PEAK TABLE");  // no nucleus: no leading blank
  // Nucleus and data type are joined by a blank; where one is absent the blank goes too.
  EXPECT_EQ(f.lstBlock.items[2], "^13C NMR SPECTRUM");
  EXPECT_EQ(f.lstBlock.listindex, 2);
  EXPECT_EQ(t.pg.sp.iblock, 2);
  EXPECT_TRUE(f.FraCompound.visible);
  EXPECT_TRUE(f.Frame1[2].visible);
  EXPECT_EQ(f.txtminx.text, "0");
  // 1000 HZ at an observe frequency of 100 is 10 ppm.
  EXPECT_EQ(f.txtmaxx.text, "10");
  EXPECT_EQ(f.txtInfo.text.rfind("##TITLE= spectrum\r\n", 0), 0u) << f.txtInfo.text;

  // "HEADER": the compound header, the list unchanged, the frames hidden.
  t.pg.form.lstBlock.setlistindex(0);
  EXPECT_EQ(t.pg.sp.iblock, 0);
  // Choosing an entry must not refill the list, or the other blocks could no longer be chosen.
  EXPECT_EQ(f.lstBlock.items.size(), 3u);
  // The header's text ends before the first inner ##TITLE=.
  EXPECT_EQ(f.txtInfo.text,
            jdx({"##TITLE= compound", "##JCAMP-DX= 5.00", "##DATA TYPE= LINK", "##BLOCKS= 2"}));
  EXPECT_FALSE(f.Frame1[2].visible);
  EXPECT_FALSE(f.Picture1.visible);
  EXPECT_TRUE(f.FraCompound.visible);
}

TEST_F(Check, BatchBlockParameterChoosesTheBlock) {
  const std::string path = t.dir.write("c.jdx", kCompound);
  EXPECT_EQ(autoconvertfile(t.pg, path, "block=2 keep=1"), FileResult::Converted);
  EXPECT_EQ(t.pg.sp.iblock, 2);
  const std::string out = testing::readfile(t.dir.file("new/c.jdx"));
  // The output begins with the block's own title: the block is written alone, without the compound
  // header.
  EXPECT_EQ(out.rfind("##TITLE= spectrum\r\n", 0), 0u) << out;
}

TEST_F(Check, ABlockWithoutATableIsShownNotRead) {
  const std::string path = t.dir.write("c.jdx", kCompound);
  open(path);
  ASSERT_EQ(t.pg.sp.iblock, 2);
  // Messages from opening would upset the exact count after the choice below.
  t.svc.messages.clear();
  const Form& f = t.pg.form;

  // Read from its title on, block 1 would run into block 2's table.
  t.pg.form.lstBlock.setlistindex(1);
  EXPECT_EQ(t.pg.sp.iblock, 1);
  ASSERT_EQ(t.svc.messages.size(), 1u);
  EXPECT_EQ(t.svc.messages[0], path +
                                   ": block 1 (INFRARED PEAK TABLE) holds no data table this "
                                   "program reads; blocks with one: 2.");
  // Ends with the block's own ##END=, although a large file's text would be cut at its table.
  EXPECT_EQ(f.txtInfo.text,
            jdx({"##TITLE= no data here", "##DATA TYPE= INFRARED PEAK TABLE", "##END="}));
  // Opening had previewed block 2; that preview must go, or it would pass for block 1's data.
  EXPECT_EQ(t.pg.sp.tempfile, "") << "nothing previewed";
  EXPECT_FALSE(f.Picture1.visible);
  EXPECT_FALSE(f.lblStatus.visible);
  EXPECT_FALSE(f.command1[0].visible) << "nothing to convert";
  EXPECT_FALSE(f.Frame1[1].visible);
  EXPECT_FALSE(f.Frame1[2].visible);
  EXPECT_TRUE(f.FraCompound.visible) << "another block can be chosen";

  // Choosing the spectrum again reads it.
  t.svc.messages.clear();
  t.pg.form.lstBlock.setlistindex(2);
  EXPECT_EQ(t.pg.sp.iblock, 2);
  EXPECT_TRUE(t.svc.messages.empty());
  EXPECT_TRUE(f.Picture1.visible);
  EXPECT_TRUE(f.Frame1[2].visible);
}

TEST_F(Check, ABlockNamingNeitherNucleusNorDataTypeIsListedByNumber) {
  // Each block lacks something different: the first has neither nucleus nor data type and is
  // listed by its number, the second has a nucleus alone, the third a data type alone. Block 2's
  // peak table is not a table the program reads, so opening the file selects block 3.
  const std::string path = t.dir.write("c.jdx", jdx({"##TITLE= compound",
                                                     "##DATA TYPE= LINK",
                                                     "##BLOCKS= 3",
                                                     "##TITLE= structure",
                                                     "##JCAMP-CS= 3.7",
                                                     "##END=",
                                                     "##TITLE= peaks",
                                                     "##.OBSERVE NUCLEUS= ^1H",
                                                     "##PEAK TABLE= (XY..XY)",
                                                     "1,2",
                                                     "##END=",
                                                     "##TITLE= spectrum",
                                                     "##DATA TYPE= NMR SPECTRUM",
                                                     "##FIRSTX= 1000",
                                                     "##LASTX= 0",
                                                     "##NPOINTS= 3",
                                                     "##XYDATA= (X++(Y..Y))",
                                                     "1000 1 2 3",
                                                     "##END=",
                                                     "##END="}));
  open(path);
  const ListBox& l = t.pg.form.lstBlock;
  EXPECT_EQ(l.items, (std::vector<std::string>{"HEADER", "block 1", "^1H", "NMR SPECTRUM"}));
  EXPECT_EQ(l.listindex, 3);
  t.svc.messages.clear();
  t.pg.form.lstBlock.setlistindex(1);
  ASSERT_EQ(t.svc.messages.size(), 1u);
  // Without a data type the message has no brackets after the block number.
  EXPECT_EQ(t.svc.messages[0],
            path + ": block 1 holds no data table this program reads; blocks with one: 3.");
}

// Batch mode takes the block the check chose unless "block" names one; a
// named block must exist and hold a table of its own.
TEST_F(Check, BatchConvertsTheCheckedBlockAndRefusesOneWithoutATable) {
  const std::string path = t.dir.write("c.jdx", kCompound);
  const std::string out = t.dir.file("new/c.jdx");
  EXPECT_EQ(autoconvertfile(t.pg, path, "keep=1"), FileResult::Converted);
  EXPECT_EQ(t.pg.sp.iblock, 2);
  std::string text = testing::readfile(out);
  EXPECT_EQ(text.rfind("##TITLE= spectrum\r\n", 0), 0u) << text;
  // Starting with the right title is not enough; text of block 1 must not follow further down
  // either.
  EXPECT_EQ(text.find("no data here"), std::string::npos) << text;

  // Block 1 exists without a table, while 0 and 3 fall outside the blocks 1 to 2 and get a
  // different message. Entry 0 of the window's list, the header, is no block to batch mode.
  struct Row {
    const char* scmd;
    std::string message;
  } rows[] = {
      {"block=1", path + ": block 1 (INFRARED PEAK TABLE) holds no data table this program "
                         "reads; blocks with one: 2."},
      {"block=0", path + " has 2 blocks: block 0 does not exist; blocks with a data table: 2."},
      {"block=3", path + " has 2 blocks: block 3 does not exist; blocks with a data table: 2."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.scmd);
    // Removes the previous output, so a file found after the call could only come from this row.
    std::filesystem::remove(out);
    t.svc.messages.clear();
    EXPECT_EQ(autoconvertfile(t.pg, path, r.scmd), FileResult::Failed);
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_FALSE(t.svc.messages.empty());
    // Earlier messages of the check are allowed; the refusal has to be the last.
    EXPECT_EQ(t.svc.messages.back(), r.message);
  }
}

TEST_F(Check, BatchTakesBlockOneWhenNoBlockHoldsATable) {
  // Both blocks hold peak tables alone, so the search for a first block with data finds none.
  const std::string path = t.dir.write(
      "p.jdx", jdx({"##TITLE= peaks", "##DATA TYPE= LINK", "##BLOCKS= 2", "##TITLE= one",
                    "##DATA TYPE= MASS SPECTRUM", "##PEAK TABLE= (XY..XY)", "10,1 20,2",
                    "##END=", "##TITLE= two", "##DATA TYPE= MASS SPECTRUM",
                    "##PEAK TABLE= (XY..XY)", "30,3", "##END=", "##END="}));
  // The result is left unchecked: what counts is that the choice falls back to block 1 and, below,
  // that this is not reported as a refusal.
  autoconvertfile(t.pg, path, "keep=1");
  EXPECT_EQ(t.pg.sp.iblock, 1);
  for (const std::string& m : t.svc.messages)
    EXPECT_EQ(m.find("holds no data table"), std::string::npos) << m;
  t.svc.messages.clear();
  // Naming a block asks for that block's data, so here the missing table is a failure.
  EXPECT_EQ(autoconvertfile(t.pg, path, "block=2"), FileResult::Failed);
  ASSERT_FALSE(t.svc.messages.empty());
  // The peak table is mentioned because the block does hold one, and "no block holds one" replaces
  // the list of usable blocks, which would be empty.
  EXPECT_EQ(t.svc.messages.back(),
            path +
                ": block 2 (MASS SPECTRUM) holds no data table this program reads (a ##PEAK "
                "TABLE=); no block holds one.");
}

}  // namespace
}  // namespace tarnbeck
