/*
 * Compares the header at the top of an output file, and the records rewritten ahead of its data
 * table, with whole expected strings. The header tests fill a fresh program with the same names
 * and times and then vary the flags, so a difference comes down to the row's own options. The
 * record tests build a Spectrum per row; setoutputscale must run after the last change to its kind
 * or ordinates, because modifiedrecords prints the scale it leaves behind. The final test can
 * check just the shape of the stamp, since its value depends on when the program was built.
 */
#include "output/header.h"

#include <gtest/gtest.h>

#include <string>

#include "processing/points.h"
#include "support/fixtures.h"

namespace tarnbeck {
namespace {

// The date and time at the end come from buildstamp, which brings its own leading blank. That is
// why an empty stamp leaves no blank at the end of the line.
const std::string kVersionLine =
    "##JCAMPDX= 5.01 $$ TARNBECK version 1.0a9 10/3/02 2002-10-01 09:30:00\r\n";
// The two blanks after "was" are meant: one belongs to the sentence, the other opens the
// description. The names, the clock time and the description are those of setheaderbasics, so a
// change there must be repeated here.
const std::string kCommon =
    "$$ /data/new/a.jdx\r\n"
    "$$ created by TARNBECK 2002-10-03 12:00:00\r\n"
    "$$ original file /data/a.jdx was  NMR SPECTRUM ARBITRARY UNITS\r\n"
    "$$ all y-values are relative\r\n";

// The kind of spectrum, the point skipping and the integral options are left to the caller,
// because the optional comment lines depend on them.
void setheaderbasics(testing::TestProgram& t) {
  t.pg.buildstamp = " 2002-10-01 09:30:00";
  t.svc.clock = "2002-10-03 12:00:00";
  Spectrum& sp = t.pg.sp;
  sp.jcampdx = "5.01";
  sp.outfile = "/data/new/a.jdx";
  sp.infile = "/data/a.jdx";
  sp.description = " NMR SPECTRUM ARBITRARY UNITS";
}

// With false as the second argument the result ends after one line, even for an NMR spectrum.
TEST(JcampHeader, VersionLineAlone) {
  testing::TestProgram t;
  setheaderbasics(t);
  t.pg.sp.isnmr = kTrue;
  EXPECT_EQ(jcampheader(t.pg, false), kVersionLine);
  t.pg.buildstamp = "";  // executable time unreadable: no blank either
  t.pg.sp.jcampdx = "4.24";
  EXPECT_EQ(jcampheader(t.pg, false), "##JCAMPDX= 4.24 $$ TARNBECK version 1.0a9 10/3/02\r\n");
}

TEST(JcampHeader, CommentLinesPerKind) {
  const std::string integrals =
      "$$ integrals are approximations only (values less than 0.25 were ignored)\r\n";
  const std::string warnings =
      "$$ the presence of integrals violates JCAMP-DX protocol. \r\n"
      "$$ this is not a compound file and therefore may not be properly read by some software. "
      "\r\n";
  // The extra text follows from the flags. The "1 in N" line needs an NMR spectrum and a keep
  // above 1, the integral line needs NMR and dointegral, and the warnings need a plain file on top
  // of that. The first row meets all of these, the compound one just the integral condition.
  struct Row {
    const char* why;
    flag isnmr, isir;
    int keep;
    flag dointegral, savecompound;
    std::string extra;
  } rows[] = {
      {"NMR keep 2 with integral, plain file", kTrue, kFalse, 2, kTrue, kFalse,
       "$$ only 1 in 2 points were used\r\n" + integrals + warnings},
      {"NMR keep 1 with integral, compound file", kTrue, kFalse, 1, kTrue, kTrue, integrals},
      {"NMR keep 3 without integral", kTrue, kFalse, 3, kFalse, kFalse,
       "$$ only 1 in 3 points were used\r\n"},
      {"IR: no NMR lines whatever the options", kFalse, kTrue, 2, kTrue, kFalse,
       "$$ absorbances and transmittances have been scaled for educational purposes\r\n"},
      {"neither NMR nor IR", kFalse, kFalse, 2, kTrue, kFalse, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    testing::TestProgram t;
    setheaderbasics(t);
    Spectrum& sp = t.pg.sp;
    sp.isnmr = row.isnmr;
    sp.isir = row.isir;
    sp.ikeep = static_cast<std::int16_t>(row.keep);
    sp.dointegral = row.dointegral;
    sp.savecompound = row.savecompound;
    // This is the value quoted in the integral line. It is set for each row, which also shows that
    // a cut-off alone adds no text.
    sp.integralcutoff = 0.25;
    EXPECT_EQ(jcampheader(t.pg, true), kVersionLine + kCommon + row.extra);
  }
}

// An NMR spectrum: raw abscissas 1000 down to 200 with XFACTOR 0.5, kept
// 1 in 2, ordinates up to 200.
Spectrum nmrspectrum() {
  // The raw abscissas are multiplied by xfactor, so FIRSTX is 1000 * 0.5 = 500 and LASTX is 100.
  // The step and the limits are in real units already: DELTAX is -2 * 2 = -4 because every second
  // point is kept, and MINX is printed as given.
  Spectrum sp;
  sp.isnmr = kTrue;
  sp.notes = "$$ first note\r\n$$ second note\r\n";
  sp.dataclass = "XYDATA";
  sp.xunits = "HZ";
  sp.yunits = "ARBITRARY UNITS";
  sp.nkept = 3;
  sp.firstkeptx = 1000;
  sp.lastkeptx = 200;
  sp.firstkepty = 50;
  sp.xfactor = 0.5;
  sp.deltax = -2;
  sp.ikeep = 2;
  sp.fromx = -0.5;
  sp.tox = 1250;
  sp.obsfreq = 100;
  sp.miny = -3;
  sp.maxy = 200;
  // The file's factor 7 gives way to 10 / 200 = 0.05, which puts the largest ordinate at 10.
  // FIRSTY becomes 50 * 0.05 = 2.5, and MINY is written as 0 although the smallest raw ordinate is
  // -3.
  sp.yfactor = 7;
  setoutputscale(sp);
  return sp;
}

// The ppm comments divide the limit by the observe frequency and show two decimals: -0.5 / 100 =
// -0.005 becomes -0.01, and 1250 / 100 becomes 12.50.
TEST(ModifiedRecords, WholeTexts) {
  struct Row {
    const char* why;
    Spectrum sp;
    std::string text;
  } rows[] = {
      {"NMR: notes, data class, ppm comments halves away from zero", nmrspectrum(),
       "$$ the following records were modified by TARNBECK:\r\n"
       "$$ first note\r\n"
       "$$ second note\r\n"
       "##DATA CLASS= XYDATA\r\n"
       "##XUNITS= HZ\r\n"
       "##YUNITS= ARBITRARY UNITS\r\n"
       "##NPOINTS= 3\r\n"
       "##FIRSTX=500\r\n"
       "##LASTX=100\r\n"
       "##DELTAX= -4\r\n"
       "##MINX= -0.5 $$ (-0.01 ppm)\r\n"
       "##MAXX= 1250 $$ (12.50 ppm)\r\n"
       "##MINY= 0\r\n"
       "##MAXY= 10\r\n"
       "##XFACTOR= 0.5\r\n"
       "##YFACTOR= 0.05\r\n"
       "##FIRSTY= 2.5\r\n"
       "##XYDATA= (X++(Y..Y))"},
      {"NMR without observe frequency: no ppm comment",
       [] {
         // A frequency of 0 cannot be divided by, so both ppm comments drop out. Empty notes and
         // an empty data class leave no line behind. The scale from nmrspectrum still holds, as
         // the ordinates are unchanged.
         Spectrum sp = nmrspectrum();
         sp.obsfreq = 0;
         sp.notes = "";
         sp.dataclass = "";
         return sp;
       }(),
       "$$ the following records were modified by TARNBECK:\r\n"
       "##XUNITS= HZ\r\n"
       "##YUNITS= ARBITRARY UNITS\r\n"
       "##NPOINTS= 3\r\n"
       "##FIRSTX=500\r\n"
       "##LASTX=100\r\n"
       "##DELTAX= -4\r\n"
       "##MINX= -0.5\r\n"
       "##MAXX= 1250\r\n"
       "##MINY= 0\r\n"
       "##MAXY= 10\r\n"
       "##XFACTOR= 0.5\r\n"
       "##YFACTOR= 0.05\r\n"
       "##FIRSTY= 2.5\r\n"
       "##XYDATA= (X++(Y..Y))"},
      {"NMR whose largest ordinate is 0: the file's own scale, FIRSTY unconverted",
       [] {
         // The scale made for 200 has to be replaced by a second setoutputscale. With a maximum of
         // 0 there is no 10 / maxy, so the factor 7 applies: MINY is -3 * 7 = -21 and FIRSTY -2 *
         // 7 = -14.
         Spectrum sp = nmrspectrum();
         sp.notes = "";
         sp.maxy = 0;
         sp.firstkepty = -2;
         setoutputscale(sp);
         return sp;
       }(),
       "$$ the following records were modified by TARNBECK:\r\n"
       "##DATA CLASS= XYDATA\r\n"
       "##XUNITS= HZ\r\n"
       "##YUNITS= ARBITRARY UNITS\r\n"
       "##NPOINTS= 3\r\n"
       "##FIRSTX=500\r\n"
       "##LASTX=100\r\n"
       "##DELTAX= -4\r\n"
       "##MINX= -0.5 $$ (-0.01 ppm)\r\n"
       "##MAXX= 1250 $$ (12.50 ppm)\r\n"
       "##MINY= -21\r\n"
       "##MAXY= 0\r\n"
       "##XFACTOR= 0.5\r\n"
       "##YFACTOR= 7\r\n"
       "##FIRSTY= -14\r\n"
       "##XYDATA= (X++(Y..Y))"},
      {"IR absorbance to transmittance as real X,Y",
       [] {
         // The first ordinate equals the maximum, so its transmittance is e^-1 = 0.3679. Real X,Y
         // values need no factors, hence both are 1, and the data class changes to XYPOINTS.
         // Although ikeep starts at 3, an IR spectrum keeps every point and DELTAX stays -2.
         Spectrum sp;
         sp.isir = kTrue;
         sp.totrans = kTrue;
         sp.form = OutputForm::XY;
         sp.dataclass = "XYDATA";
         sp.notes = "";
         sp.xunits = "1/CM";
         sp.yunits = "ABSORBANCE";
         sp.nkept = 2;
         sp.firstkeptx = 4000;
         sp.lastkeptx = 3998;
         sp.deltax = -2;
         sp.ikeep = 3;
         sp.fromx = 400;
         sp.tox = 4000;
         sp.obsfreq = 0;
         sp.miny = 0;
         sp.maxy = 2;
         sp.firstkepty = 2;
         setoutputscale(sp);
         return sp;
       }(),
       "$$ the following records were modified by TARNBECK:\r\n"
       "##DATA CLASS= XYPOINTS\r\n"
       "##XUNITS= 1/CM\r\n"
       "##YUNITS= TRANSMITTANCE $$ by TARNBECK\r\n"
       "##NPOINTS= 2\r\n"
       "##FIRSTX=4000\r\n"
       "##LASTX=3998\r\n"
       "##DELTAX= -2\r\n"
       "##MINX= 400\r\n"
       "##MAXX= 4000\r\n"
       "##MINY= 0\r\n"
       "##MAXY= 1\r\n"
       "##XFACTOR= 1\r\n"
       "##YFACTOR= 1\r\n"
       "##FIRSTY= 0.367879441171442\r\n"
       "##XYPOINTS= (XY..XY)"},
      {"IR transmittance to absorbance, DIFDUP",
       [] {
         // An ordinate of 1 against a maximum of 100 gives ln(100) / 10 = 0.4605. No data class is
         // set, so that record is missing from the text.
         Spectrum sp;
         sp.isir = kTrue;
         sp.toabs = kTrue;
         sp.istransdata = kTrue;
         sp.notes = "";
         sp.xunits = "1/CM";
         sp.yunits = "TRANSMITTANCE";
         sp.nkept = 2;
         sp.firstkeptx = 400;
         sp.lastkeptx = 401;
         sp.deltax = 1;
         sp.fromx = 400;
         sp.tox = 401;
         sp.miny = 1;
         sp.maxy = 100;
         sp.firstkepty = 1;
         setoutputscale(sp);
         return sp;
       }(),
       "$$ the following records were modified by TARNBECK:\r\n"
       "##XUNITS= 1/CM\r\n"
       "##YUNITS= ABSORBANCE $$ by TARNBECK\r\n"
       "##NPOINTS= 2\r\n"
       "##FIRSTX=400\r\n"
       "##LASTX=401\r\n"
       "##DELTAX= 1\r\n"
       "##MINX= 400\r\n"
       "##MAXX= 401\r\n"
       "##MINY= 0\r\n"
       "##MAXY= 1\r\n"
       "##XFACTOR= 1\r\n"
       "##YFACTOR= 0.0001\r\n"
       "##FIRSTY= 0.460517018598809\r\n"
       "##XYDATA= (X++(Y..Y))"},
      {"other spectrum scaled up for DIFDUP: FIRSTY in real units",
       [] {
         // The range is narrow, so DIFDUP ordinates are written 10000 times larger and YFACTOR is
         // 2 / 10000 = 0.0002. FIRSTY ignores that multiplier: 1.25 * 2 = 2.5. MINY and MAXY are
         // likewise 0.5 * 2 and 4 * 2.
         Spectrum sp;
         sp.notes = "";
         sp.xunits = "NM";
         sp.yunits = "ARB";
         sp.nkept = 5;
         sp.firstkeptx = 10;
         sp.lastkeptx = 14;
         sp.deltax = 1;
         sp.xmult = 1;
         sp.fromx = 10;
         sp.tox = 14;
         sp.miny = 0.5;
         sp.maxy = 4;
         sp.yfactor = 2;
         sp.firstkepty = 1.25;
         setoutputscale(sp);
         return sp;
       }(),
       "$$ the following records were modified by TARNBECK:\r\n"
       "##XUNITS= NM\r\n"
       "##YUNITS= ARB\r\n"
       "##NPOINTS= 5\r\n"
       "##FIRSTX=10\r\n"
       "##LASTX=14\r\n"
       "##DELTAX= 1\r\n"
       "##MINX= 10\r\n"
       "##MAXX= 14\r\n"
       "##MINY= 1\r\n"
       "##MAXY= 8\r\n"
       "##XFACTOR= 1\r\n"
       "##YFACTOR= 0.0002\r\n"
       "##FIRSTY= 2.5\r\n"
       "##XYDATA= (X++(Y..Y))"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(modifiedrecords(row.sp), row.text);
  }
}

TEST(ExecutableStamp, DateAndTimeOfTheRunningProgram) {
  // " YYYY-MM-DD HH:MM:SS": a blank, then digits except at the separators.
  const std::string stamp = executablestamp();
  const std::string shape = " 0000-00-00 00:00:00";
  // The loop indexes both strings by the length of shape, so a stamp of another length has to stop
  // the test here.
  ASSERT_EQ(stamp.size(), shape.size()) << stamp;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    SCOPED_TRACE(i);
    if (shape[i] == '0') {
      EXPECT_TRUE(stamp[i] >= '0' && stamp[i] <= '9') << stamp;
    } else {
      EXPECT_EQ(stamp[i], shape[i]) << stamp;
    }
  }
}

}  // namespace
}  // namespace tarnbeck
