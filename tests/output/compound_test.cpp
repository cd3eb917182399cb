/*
 * Compares the complete text that opens, separates and ends the blocks of a compound file, line
 * ends included, with one expected string per case.
 */
#include "output/compound.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fixtures.h"

namespace tarnbeck {
namespace {

TEST(CompoundRecords, ThreeForms) {
  struct Row {
    const char* why;
    // Selects the function under test: above 1 the link block records, 1 the block separator,
    // anything else the end record.
    int nblk;
    // The x and y of the last two rows are absent from their expected text, so a leaked owner or
    // origin fails the comparison.
    std::string owner, origin;
    std::string text;
  } rows[] = {
      {"link block of three", 3, "Lab 4", "Somewhere",
       "##TITLE= from /data/a.jdx\r\n"
       "##JCAMPDX= 4.24 $$ TARNBECK version 1.0a9 10/3/02 2002-10-01 09:30:00\r\n"
       "##DATA TYPE= LINK\r\n"
       "##BLOCKS= 3\r\n"
       "##OWNER= Lab 4\r\n"
       "##ORIGIN= Somewhere\r\n"},
      {"link block of two, no OWNER or ORIGIN in the input", 2, "", "",
       "##TITLE= from /data/a.jdx\r\n"
       "##JCAMPDX= 4.24 $$ TARNBECK version 1.0a9 10/3/02 2002-10-01 09:30:00\r\n"
       "##DATA TYPE= LINK\r\n"
       "##BLOCKS= 2\r\n"
       "##OWNER= \r\n"
       "##ORIGIN= \r\n"},
      {"end of a block and the copied header; the title is not written", 1, "x", "y",
       "##END= $$end of this block\r\n"
       "\r\n"
       "##TITLE= spectrum\r\n"
       "##XYDATA= (X++(Y..Y))\r\n"},
      {"end of the compound file, no line end", 0, "x", "y", "##END= $$end of compound file"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    testing::TestProgram t;
    // A fixed stamp keeps the expected ##JCAMPDX= line the same on every run.
    t.pg.buildstamp = " 2002-10-01 09:30:00";
    Spectrum& sp = t.pg.sp;
    sp.jcampdx = "4.24";
    sp.owner = row.owner;
    sp.origin = row.origin;
    // Set for every row, yet only the nblk 1 row expects it, after ##END= and an empty line.
    sp.cmpdheader = "##TITLE= spectrum\r\n##XYDATA= (X++(Y..Y))\r\n";
    const std::string text = row.nblk > 1 ? compoundlinkrecords(t.pg, row.nblk, "from /data/a.jdx")
                             : row.nblk == 1 ? compoundblockrecords(t.pg)
                                             : compoundendrecord();
    EXPECT_EQ(text, row.text);
  }
}

}  // namespace
}  // namespace tarnbeck
