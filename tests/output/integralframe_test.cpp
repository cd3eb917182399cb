/*
 * Checks the text that integralstart puts between the spectrum's table and the integral. In a
 * compound file it closes the block and opens a new one with the stored header; a fixed integral
 * adds a block of its own with a level line at full height. In a plain file a warning comes first,
 * then points that lead back along zero from the last kept abscissa to the first. setspectrum
 * gives the rows the same abscissas and heights, so they differ in notation and options alone.
 */
#include "output/integralframe.h"

#include <gtest/gtest.h>

#include <string>

#include "processing/points.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

const std::string kHeader = "##TITLE= t\r\n##XYDATA= (X++(Y..Y))\r\n";
// Each new block needs its own header, so the stored one is repeated here. With a fixed integral
// this text occurs twice, before and after the full-height line.
const std::string kBlockEnd = "##END= $$end of this block\r\n\r\n" + kHeader;
const std::string kWarning =
    "\r\n\r\n$$ TARNBECK INTEGRAL FOLLOWS\r\n"
    "$$ NOTE! INTEGRALS ARE NOT CONSISTENT WITH JCAMP-DX PROTOCOL\r\n"
    "$$ (use the compound file option if this is desired.)\r\n";

// An NMR spectrum kept from raw abscissa 4000 down to 1000, XFACTOR 2 and a
// multiplier 0.25, tallest ordinate 1234 (the full height, S = A234).
void setspectrum(testing::TestProgram& t, OutputForm form, bool compound, bool fix, int nkept) {
  // Real X,Y applies both factors, 4000 * 2 * 0.25 = 2000 and likewise 500; the other forms write
  // 4000 and 1000. The output factor is 10 / 1234, so the full height is 10 in real units and 1234
  // as written.
  Spectrum& sp = t.pg.sp;
  sp.isnmr = kTrue;
  sp.dointegral = kTrue;
  sp.savecompound = asflag(compound);
  sp.fixintegral = asflag(fix);
  sp.form = form;
  sp.firstkeptx = 4000;
  sp.lastkeptx = 1000;
  sp.xfactor = 2;
  sp.xmult = 0.25;
  sp.miny = 0;
  sp.maxy = 1234;
  sp.nkept = nkept;
  sp.cmpdheader = kHeader;
  setoutputscale(sp);
}

TEST(IntegralStart, EveryFormWithAndWithoutCompoundAndFixedIntegral) {
  // In a plain file with a fixed integral the points run back at zero, rise to 1234, cross to
  // 1000, return to 4000 and drop to zero. In DIFDUP "@" is the ordinate 0 and "%" a difference of
  // 0.
  struct Row {
    const char* why;
    OutputForm form;
    bool compound, fix;
    std::string text;
  } rows[] = {
      {"compound, fixed, DIFDUP: full height holds nkept points", OutputForm::DifDup, true, true,
       "\r\n" + kBlockEnd + "4000A234%V\r\n" + kBlockEnd},
      {"compound, fixed, real X Y Y", OutputForm::XYY, true, true,
       "\r\n" + kBlockEnd + "4000 1234\r\n1000 1234\r\n" + kBlockEnd},
      {"compound, fixed, real X,Y in real units", OutputForm::XY, true, true,
       "\r\n" + kBlockEnd + "2000,10\r\n500,10\r\n" + kBlockEnd},
      {"compound without fixed integral, DIFDUP", OutputForm::DifDup, true, false,
       "\r\n" + kBlockEnd},
      {"compound without fixed integral, real X Y Y", OutputForm::XYY, true, false,
       "\r\n" + kBlockEnd},
      {"compound without fixed integral, real X,Y", OutputForm::XY, true, false,
       "\r\n" + kBlockEnd},
      {"plain file, DIFDUP", OutputForm::DifDup, false, false, kWarning + "1000@@\r\n4000@@"},
      {"plain file, fixed, DIFDUP", OutputForm::DifDup, false, true,
       kWarning + "1000@A234\r\n4000A234%\r\n4000A234@"},
      {"plain file, real X Y Y", OutputForm::XYY, false, false, kWarning + "1000 0\r\n4000 0"},
      {"plain file, fixed, real X Y Y", OutputForm::XYY, false, true,
       kWarning + "1000 0\r\n4000 0\r\n4000 1234\r\n1000 1234\r\n4000 1234\r\n4000 0"},
      {"plain file, real X,Y", OutputForm::XY, false, false, kWarning + "500,0\r\n2000,0"},
      {"plain file, fixed, real X,Y", OutputForm::XY, false, true,
       kWarning + "500,0\r\n2000,0\r\n2000,10\r\n500,10\r\n2000,10\r\n2000,0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    testing::TestProgram t;
    setspectrum(t, row.form, row.compound, row.fix, 5);
    EXPECT_EQ(integralstart(t.pg), row.text);
  }
}

TEST(IntegralStart, FullHeightDifDupLineHoldsExactlyTheKeptPoints) {
  // The first ordinate is written out and the rest are repeated differences of 0, one fewer than
  // the points. For 1000 points that is 899 + 100 = 999, for 40000 it is 32767 + 7232 = 39999.
  struct Row {
    int nkept;
    std::string line;
  } rows[] = {
      {1, "4000A234\r\n"},  // no repeat count can be written: the points themselves
      {2, "4000A234%\r\n"},
      {3, "4000A234%T\r\n"},
      {10, "4000A234%Z%S\r\n"},  // a count of 9 is split, never "s"
      {1000, "4000A234%Z99%S00\r\n"},
      {40000, "4000A234%U2767%Y232\r\n"},  // runs beyond a 16-bit count start again
      {0, "\r\n"},                         // nothing kept: no points
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.nkept);
    testing::TestProgram t;
    setspectrum(t, OutputForm::DifDup, true, true, row.nkept);
    EXPECT_EQ(integralstart(t.pg), "\r\n" + kBlockEnd + row.line + kBlockEnd);
  }
}

TEST(IntegralStart, FullHeightRoundsToEven) {
  // A full height of 2.5 output units: H keeps the fraction, S rounds to 2.
  testing::TestProgram t;
  setspectrum(t, OutputForm::DifDup, false, true, 5);
  // Must follow setspectrum, whose setoutputscale would overwrite it. The height is now 10 / 4 =
  // 2.5, and "B" is 2.
  t.pg.sp.youtfactor = 4;
  EXPECT_EQ(integralstart(t.pg), kWarning + "1000@B\r\n4000B%\r\n4000B@");
  t.pg.sp.form = OutputForm::XYY;
  EXPECT_EQ(integralstart(t.pg),
            kWarning + "1000 0\r\n4000 0\r\n4000 2.5\r\n1000 2.5\r\n4000 2.5\r\n4000 0");
}

}  // namespace
}  // namespace tarnbeck
