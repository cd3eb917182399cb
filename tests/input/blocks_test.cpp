/*
 * Runs scanblocks over small JCAMP-DX texts written to a temporary directory and checks the block
 * table it leaves in the program's spectrum. Scanning goes from the file's current position to its
 * end and returns the number of blocks, which are numbered from 1, so n blocks make n + 1 entries.
 * An entry holds file positions and references to shared texts, which blocktext turns back into
 * strings. Expected positions are computed from the text with posof, so the samples can be edited
 * without recounting bytes.
 */
#include "input/blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fixtures.h"

namespace tarnbeck {
namespace {

using testing::TestProgram;

// 1-based position of the first occurrence of s in text.
std::int32_t posof(const std::string& text, const std::string& s) {
  // A text that does not occur gives 0, as npos narrows to -1. That is also the value of datapos
  // for a block without a data table, so a misspelled search text could match it unnoticed.
  return static_cast<std::int32_t>(text.find(s)) + 1;
}

TEST(ScanBlocks, RecordsEveryInnerBlockInFileOrder) {
  const std::string longtype(130, 'T');
  const std::string text =
      "##TITLE= compound\r\n"
      "##DATA TYPE= LINK\r\n"
      "##BLOCKS= 3\r\n"
      "##TITLE= first\r\n"
      "##DATA TYPE= NMR SPECTRUM\r\n"
      "##.OBSERVE NUCLEUS= ^13C and a long name\r\n"
      "##XYDATA= (X++(Y..Y))\r\n"
      "1 2 3\r\n"
      "##END=\r\n"
      "##TITLE= second\r\n"
      "##DATA TYPE=\t" +
      longtype +
      "\r\n"
      "##PEAK TABLE= (XY..XY)\r\n"
      "1,2\r\n"
      "##END=\r\n"
      "  ##TITLE= third, indented\r\n"
      "##DATA-TYPE= INFRARED SPECTRUM $$ a comment\r\n"
      "##XYPOINTS= (XY..XY)\r\n"
      "1,2\r\n"
      "##END=\r\n"
      "##END=\r\n";
  TestProgram t;
  std::string path = t.dir.write("c.jdx", text);
  InputFile f;
  ASSERT_TRUE(f.open(path));
  f.readline();
  f.readline();  // positioned behind the LINK record, as the reader leaves it
  // The outer title lies before the starting position and is not counted; only the three inner
  // ones are.
  EXPECT_EQ(3, scanblocks(t.pg, f));
  EXPECT_TRUE(f.eof());
  const auto& b = t.pg.sp.blocks;
  ASSERT_EQ(4u, b.size());

  EXPECT_EQ(posof(text, "##TITLE= first"), b[1].pos);
  EXPECT_EQ(posof(text, "##XYDATA="), b[1].datapos);
  const Spectrum& sp = t.pg.sp;
  EXPECT_EQ("NMR SPECTRUM", blocktext(sp, b[1].datatype));
  // The nucleus is cut to 10 characters, blanks included; the data type below is cut to 100 of its
  // 130.
  EXPECT_EQ("^13C and a", blocktext(sp, b[1].nucleus));

  EXPECT_EQ(posof(text, "##TITLE= second"), b[2].pos);
  EXPECT_EQ(0, b[2].datapos);  // a peak table is not a data table here
  EXPECT_EQ(PeakTable, b[2].othertable);
  EXPECT_EQ(longtype.substr(0, 100), blocktext(sp, b[2].datatype));
  EXPECT_EQ("", blocktext(sp, b[2].nucleus));

  // The position is that of the line's first blank, not of the "##", so reading from there yields
  // the whole line.
  EXPECT_EQ(posof(text, "  ##TITLE= third"), b[3].pos);
  EXPECT_EQ(posof(text, "##XYPOINTS="), b[3].datapos);
  // "DATA-TYPE" is taken as the same label as "DATA TYPE", and the $$ comment is dropped together
  // with the blank before it.
  EXPECT_EQ("INFRARED SPECTRUM", blocktext(sp, b[3].datatype));
  // One copy of each text for the whole table.
  EXPECT_EQ(sp.blocktexts.size(), 5u);
}

TEST(ScanBlocks, AnNtuplesPageIsATableAPeakListIsNamed) {
  const std::string text =
      "##TITLE= spectrum\r\n"
      "##DATA TYPE= NMR SPECTRUM\r\n"
      "##NTUPLES= NMR SPECTRUM\r\n"
      "##PAGE= N=1\r\n"
      "##DATA TABLE= (X++(R..R)), XYDATA\r\n"
      "1 2 3\r\n"
      "##END NTUPLES= NMR SPECTRUM\r\n"
      "##END=\r\n"
      "##TITLE= assignments\r\n"
      "##DATA TYPE= NMR PEAK ASSIGNMENTS\r\n"
      "##PEAK ASSIGNMENTS= (XYMA)\r\n"
      "(1.2, 3, 1, <1>)\r\n"
      "##PEAK TABLE= (XY..XY)\r\n"
      "##END=\r\n"
      "##TITLE= structure\r\n"
      "##END=\r\n";
  TestProgram t;
  std::string path = t.dir.write("c.jdx", text);
  InputFile f;
  ASSERT_TRUE(f.open(path));
  EXPECT_EQ(3, scanblocks(t.pg, f));
  const auto& b = t.pg.sp.blocks;
  // The table inside the NTUPLES page is recorded by its DATA TABLE line, and the END NTUPLES
  // record does not end the block: the count stays at 3.
  EXPECT_EQ(posof(text, "##DATA TABLE="), b[1].datapos);
  EXPECT_EQ(NoOtherTable, b[1].othertable);
  EXPECT_EQ(0, b[2].datapos);
  EXPECT_EQ(PeakAssignments, b[2].othertable) << "the first such record is named";
  EXPECT_EQ(0, b[3].datapos);
  EXPECT_EQ(NoOtherTable, b[3].othertable);
}

// A bare "##=" opens a region that the next bare one closes, while "##=" with text after it hides
// nothing. If the remark opened a region, block one would lose its data type and table.
TEST(ScanBlocks, CommentRegionsHideRecordsButALoneCommentLineDoesNot) {
  const std::string text =
      "##TITLE= one\r\n"
      "##= a one-line remark\r\n"
      "##DATA TYPE= NMR SPECTRUM\r\n"
      "##XYDATA= (X++(Y..Y))\r\n"
      "1 2\r\n"
      "##END=\r\n"
      "##=\r\n"
      "##TITLE= hidden\r\n"
      "##DATA TYPE= HIDDEN\r\n"
      "##=\r\n"
      "##TITLE= two\r\n"
      "##XYPOINTS= (XY..XY)\r\n"
      "##END=\r\n";
  TestProgram t;
  std::string path = t.dir.write("c.jdx", text);
  InputFile f;
  ASSERT_TRUE(f.open(path));
  EXPECT_EQ(2, scanblocks(t.pg, f));
  const auto& b = t.pg.sp.blocks;
  ASSERT_EQ(3u, b.size());
  EXPECT_EQ(1, b[1].pos);
  EXPECT_EQ("NMR SPECTRUM", blocktext(t.pg.sp, b[1].datatype));
  EXPECT_EQ(posof(text, "##XYDATA="), b[1].datapos);
  EXPECT_EQ(posof(text, "##TITLE= two"), b[2].pos);
  EXPECT_EQ(posof(text, "##XYPOINTS="), b[2].datapos);
  // Block two has no data type of its own, so an empty text shows that neither the hidden record
  // nor block one's type carried over.
  EXPECT_EQ("", blocktext(t.pg.sp, b[2].datatype));
}

TEST(ScanBlocks, ForgetsTheBlocksOfAnEarlierScan) {
  TestProgram t;
  t.pg.sp.blocks.resize(6);
  t.pg.sp.blocks[1].pos = 99;
  // The data type comes before any title and so belongs to no block. Its line takes 14 characters
  // and CR LF, which puts the title at position 17.
  std::string path = t.dir.write("c.jdx", "##DATA TYPE= X\r\n##TITLE= a\r\n");
  InputFile f;
  ASSERT_TRUE(f.open(path));
  EXPECT_EQ(1, scanblocks(t.pg, f));
  // The six old entries shrink to two, the unused entry 0 and the one block found, and the old
  // position 99 is replaced.
  ASSERT_EQ(2u, t.pg.sp.blocks.size());
  EXPECT_EQ(17, t.pg.sp.blocks[1].pos);
  EXPECT_EQ("", blocktext(t.pg.sp, t.pg.sp.blocks[1].datatype));
  EXPECT_EQ(t.pg.sp.blocktexts.size(), 2u);  // "" and "X", of the scan's own
}

}  // namespace
}  // namespace tarnbeck
