/*
 * Checks the export of a JCAMP-DX file as CSV, from the text of single numbers up to whole files
 * written into a temporary folder. Most file tests go through one helper that writes the input,
 * exports it and returns the text of the CSV, so expected results are compared byte for byte,
 * blanks and CRLF included. The failure tests call the export directly, because they expect that
 * nothing is opened. The last test feeds the export with the output of a real conversion instead
 * of handwritten text.
 */
#include "conversion/csv.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/convert.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::TestProgram;

// Four columns have a heading, but a point line holds five values: the fifth, the position of the
// point on its line of the table, stands without one.
const std::string kHead = "XYDATA(X),XYDATA(Y),real(X),real(Y)\r\n";

// The leading blank takes the place of the minus sign, so -12 gives "-12 " and 1 gives " 1 ". The
// blank after the number is there for both signs, and the point lines expected below contain these
// blanks.
TEST(PrintNumber, BlankBeforeNonNegativeAndAfterEvery) {
  struct Row {
    double v;
    const char* text;
  } rows[] = {
      {4000.5, " 4000.5 "},   {-12, "-12 "}, {-0.012, "-.012 "},  // no "0" before the point
      {0.5, " .5 "},          {0, " 0 "},    {1, " 1 "},         {1e-5, " 1E-05 "},
      {-2.5e15, "-2.5E+15 "},  // exponent form as the number text
      {123.456, " 123.456 "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(printnumber(r.v), r.text);
  }
}

struct CsvFixture : ::testing::Test {
  TestProgram t;
  // Writes the input, exports it and returns the CSV, whose name is relative to the temporary
  // folder. The list of opened files must hold this one entry, and it grows with each export, so a
  // test can call this once unless it clears the list.
  std::string run(const std::string& name, const std::string& jdx, const std::string& csvname) {
    std::string path = t.dir.write(name, jdx);
    savecsv(t.pg, path);
    std::string csv = t.dir.file(csvname);
    EXPECT_EQ(t.svc.opened, std::vector<std::string>{csv});
    EXPECT_FALSE(t.svc.busy());
    return readfile(csv);
  }
};

// The step is (3997.5 - 4000.5) / (4 - 1) = -1, so the three ordinates of the first line lie at
// 4000.5, 3999.5 and 3998.5. The second line starts again at position 1, and its remark after $$
// yields no point. Stored -12 times YFACTOR 0.001 is the real value -.012.
TEST_F(CsvFixture, StoredAndRealValuesWithPositionOnTheLine) {
  const std::string jdx =
      "##TITLE= ir\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= INFRARED SPECTRUM\r\n"
      "##XUNITS= 1/CM\r\n##YUNITS= TRANSMITTANCE\r\n##XFACTOR= 1\r\n##YFACTOR= 0.001\r\n"
      "##FIRSTX= 4000.5\r\n##LASTX= 3997.5\r\n##NPOINTS= 4\r\n##DELTAX= -1\r\n"
      "##XYDATA= (X++(Y..Y))\r\n4000.5 -12 5 7\r\n3997.5 0.5 $$ a remark\r\n##END=\r\n";
  EXPECT_EQ(run("h1.jdx", jdx, "h1.csv"), kHead + " 4000.5 ,-12 , 4000.5 ,-.012 , 1 \r\n" +
                                              " 3999.5 , 5 , 3999.5 , .005 , 2 \r\n" +
                                              " 3998.5 , 7 , 3998.5 , .007 , 3 \r\n" +
                                              " 3997.5 , .5 , 3997.5 , .0005 , 1 \r\n");
  EXPECT_TRUE(t.svc.messages.empty());
}

// XFACTOR 2 turns the stored 100 into the real 200, while the first column keeps 100. With one
// pair on each line, the position stays at 1.
TEST_F(CsvFixture, PairsGiveOneOnEveryLineAndTheNameLosesOnlyItsLastExtension) {
  const std::string jdx =
      "##TITLE= pairs\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= INFRARED SPECTRUM\r\n"
      "##YUNITS= ABSORBANCE\r\n##XFACTOR= 2\r\n##YFACTOR= 1\r\n##NPOINTS= 3\r\n"
      "##XYPOINTS= (XY..XY)\r\n100, 1\r\n101, 2.5\r\n102, -3\r\n##END=\r\n";
  EXPECT_EQ(run("~my.nmr.jdx", jdx, "~my.nmr.csv"), kHead + " 100 , 1 , 200 , 1 , 1 \r\n" +
                                                        " 101 , 2.5 , 202 , 2.5 , 1 \r\n" +
                                                        " 102 ,-3 , 204 ,-3 , 1 \r\n");
}

// A file without a table is no error: the CSV is still written and opened, with no point lines.
TEST_F(CsvFixture, NoDataTableGivesTheHeadLineOnly) {
  const std::string jdx = "##TITLE= empty\r\n##JCAMP-DX= 4.24\r\n##END=\r\n";
  EXPECT_EQ(run("empty.jdx", jdx, "empty.csv"), kHead);
}

TEST_F(CsvFixture, CompressedTableKeepsItsLastOrdinate) {
  // The check value ending line 1 repeats line 2's first ordinate and is
  // dropped; the last ordinate of the table has nothing to check and is a point.
  const std::string jdx =
      "##TITLE= dif\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= INFRARED SPECTRUM\r\n"
      "##YUNITS= ABSORBANCE\r\n##XFACTOR= 1\r\n##YFACTOR= 1\r\n"
      "##FIRSTX= 100\r\n##LASTX= 104\r\n##NPOINTS= 5\r\n"
      "##XYDATA= (X++(Y..Y))\r\n100 A10Nl\r\n102 A12J%\r\n##END=\r\n";
  EXPECT_EQ(run("dif.jdx", jdx, "dif.csv"),
            kHead + " 100 , 110 , 100 , 110 , 1 \r\n" + " 101 , 115 , 101 , 115 , 2 \r\n" +
                " 102 , 112 , 102 , 112 , 1 \r\n" + " 103 , 113 , 103 , 113 , 2 \r\n" +
                " 104 , 113 , 104 , 113 , 3 \r\n");
}

TEST_F(CsvFixture, CompoundFileExportsItsFirstBlockAndKeepsTheInputsBlockTable) {
  const std::string jdx =
      "##TITLE= link\r\n##JCAMP-DX= 5.00\r\n##DATA TYPE= LINK\r\n##BLOCKS= 2\r\n"
      "##TITLE= spectrum\r\n##JCAMP-DX= 5.00\r\n##DATA TYPE= NMR SPECTRUM\r\n##BLOCK_ID= 1\r\n"
      "##XUNITS= HZ\r\n##YUNITS= ARBITRARY UNITS\r\n##XFACTOR= 0.5\r\n##YFACTOR= 2\r\n"
      "##FIRSTX= 10\r\n##LASTX= 11\r\n##NPOINTS= 3\r\n"
      "##XYDATA= (X++(Y..Y))\r\n20 1 2 3\r\n##END=\r\n"
      "##TITLE= integral\r\n##JCAMP-DX= 5.00\r\n##DATA TYPE= NMR SPECTRUM\r\n##BLOCK_ID= 2\r\n"
      "##XFACTOR= 1\r\n##YFACTOR= 1\r\n##FIRSTX= 20\r\n##LASTX= 22\r\n##NPOINTS= 3\r\n"
      "##XYDATA= (X++(Y..Y))\r\n20 9 9 9\r\n##END=\r\n##END=\r\n";
  // The input's own table: three blocks at positions of another file.
  t.pg.sp.blocks.assign(4, blockinfo{});
  // A marker that is looked for again after the export. The exported file has a block table of its
  // own with two blocks, so a table left over from reading it would show in the count, the size or
  // this position.
  t.pg.sp.blocks[2].pos = 7777;
  t.pg.sp.nblocks = 3;
  t.pg.sp.iblock = 2;
  // The stored abscissa 20 times XFACTOR 0.5 is 10, and the ordinate 1 times YFACTOR 2 is 2. The
  // selected block 2 has no influence: its ordinates 9 must not appear.
  EXPECT_EQ(run("cmpd.jdx", jdx, "cmpd.csv"), kHead + " 20 , 1 , 10 , 2 , 1 \r\n" +
                                                  " 21 , 2 , 10.5 , 4 , 2 \r\n" +
                                                  " 22 , 3 , 11 , 6 , 3 \r\n");
  EXPECT_EQ(t.pg.sp.nblocks, 3);
  ASSERT_EQ(t.pg.sp.blocks.size(), 4u);
  EXPECT_EQ(t.pg.sp.blocks[2].pos, 7777);
  EXPECT_EQ(t.pg.sp.iblock, 2);
}

TEST_F(CsvFixture, MissingFileWritesNothing) {
  std::string path = t.dir.file("gone.jdx");
  // Called directly, since the helper expects an opened CSV. The failure must give one message
  // that names the input, and must leave no empty CSV behind.
  savecsv(t.pg, path);
  EXPECT_FALSE(fs::exists(t.dir.file("gone.csv")));
  EXPECT_TRUE(t.svc.opened.empty());
  ASSERT_EQ(t.svc.messages.size(), 1u);
  EXPECT_EQ(t.svc.messages[0], "No such file or directory opening " + path);
}

TEST_F(CsvFixture, CsvThatCannotBeWrittenIsReportedAndNotOpened) {
  std::string path = t.dir.write("h1.jdx", "##TITLE= t\r\n##END=\r\n");
  fs::create_directory(t.dir.file("h1.csv"));  // in the way of the export
  savecsv(t.pg, path);
  ASSERT_EQ(t.svc.messages.size(), 1u);
  EXPECT_EQ(t.svc.messages[0], "Is a directory opening file " + t.dir.file("h1.csv"));
  EXPECT_TRUE(t.svc.opened.empty());
  // The busy state has to end on the failure path too, not just after a successful export.
  EXPECT_FALSE(t.svc.busy());
  int entries = 0;  // no temporary file left beside it
  for (auto& e : fs::directory_iterator(t.dir.path())) entries += e.exists() ? 1 : 0;
  EXPECT_EQ(entries, 5);  // h1.jdx, h1.csv and the three program folders
}

TEST_F(CsvFixture, DotInAFolderNameDoesNotMoveTheExport) {
  const std::string jdx = "##TITLE= empty\r\n##END=\r\n";
  // Cutting at the first dot of j.doe/ir.jdx would give j.csv, outside the folder.
  EXPECT_EQ(run("j.doe/ir.jdx", jdx, "j.doe/ir.csv"), kHead);
}

}  // namespace
}  // namespace tarnbeck

namespace tarnbeck {
namespace {

// Runs a conversion that also writes an integral and exports its result. At 100 MHz the abscissas
// from 1000 to 100 Hz are 10 to 1 ppm, inside the limits 0 and 20, so all ten points must come
// through.
TEST(CsvOfConversion, CompoundOutputGivesTheSpectrumBlockOnly) {
  TestProgram t;
  Spectrum& sp = t.pg.sp;
  sp.infile =
      t.dir.write("h1.jdx",
                  "##TITLE= h1\r\n##JCAMP-DX= 4.24\r\n##DATA TYPE= NMR SPECTRUM\r\n"
                  "##.OBSERVE FREQUENCY= 100\r\n##.OBSERVE NUCLEUS= ^1H\r\n##XUNITS= HZ\r\n"
                  "##YUNITS= ARBITRARY UNITS\r\n##XFACTOR= 1\r\n##YFACTOR= 1\r\n##FIRSTX= 1000\r\n"
                  "##LASTX= 100\r\n##NPOINTS= 10\r\n##XYDATA= (X++(Y..Y))\r\n1000 1 2 3 4 5\r\n"
                  "500 6 7 8 9 10\r\n##END=\r\n");
  sp.iblock = 0;
  sp.ikeep = 1;
  sp.dointegral = kTrue;
  sp.savecompound = kTrue;
  ASSERT_TRUE(convertfile(t.pg, false, 0, 20));
  ASSERT_NE(sp.tempfile, "");
  std::string converted = readfile(sp.tempfile);
  // Makes sure the converted file really is compound; otherwise the checks below would pass
  // without testing the choice of block.
  ASSERT_NE(converted.find("LINK"), std::string::npos) << converted;

  std::string tempfile = sp.tempfile;
  savecsv(t.pg, tempfile);
  std::string csv = readfile(tempfile.substr(0, tempfile.rfind('.')) + ".csv");
  // One line per point of the spectrum block, abscissas 1000 Hz down to 100 Hz.
  std::vector<std::string> lines;
  for (std::size_t p = 0, q; (q = csv.find("\r\n", p)) != std::string::npos; p = q + 2)
    lines.push_back(csv.substr(p, q - p));
  // The head line and ten points. Points of the integral block would raise the count.
  ASSERT_EQ(lines.size(), 11u) << csv;
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // Cuts out the third field, the real abscissa, by skipping two commas. Its blanks stay, so it
    // can be compared with the whole text of printnumber: for i = 3 that is " 700 ".
    std::string real = lines[i + 1].substr(lines[i + 1].find(',', lines[i + 1].find(',') + 1) + 1);
    EXPECT_EQ(real.substr(0, real.find(',')), printnumber(1000 - 100 * i));
  }
}

}  // namespace
}  // namespace tarnbeck
