/*
 * Checks how readspectrum turns the text of a JCAMP-DX file into the fields of the program's
 * Spectrum. Small files are built as strings, handed to the program through a test fixture, and
 * read in two passes: the header pass collects and corrects the records, and the full pass scans
 * the data table within a range of raw x set between the two. The tests then look at the
 * spectrum's fields, at its notes and at the messages and busy changes that the fixture recorded.
 * Positions in the file are 1-based, so 0 can stand for no data found. Table-driven tests build a
 * fresh fixture for each case, because a read leaves its results in the shared Spectrum.
 */
#include "input/reader.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace tarnbeck {
namespace {

using testing::TestProgram;

// A file of the given lines, each ending with CR LF.
std::string jdx(std::initializer_list<std::string> lines) {
  // The two-byte line end is part of what the tests count on: byte positions in the expectations
  // and the length of an erased record both include it.
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// 1-based position of the first occurrence of s in text.
std::int32_t posof(const std::string& text, const std::string& s) {
  // The first match wins, so a caller must pass text that does not occur earlier in the file.
  // EXPECT_NE records a failure without leaving the function: a missing string then gives -1 + 1 =
  // 0, which is also the value datastart has when no point was kept, so the recorded failure is
  // what tells the two apart.
  auto p = text.find(s);
  EXPECT_NE(std::string::npos, p) << s;
  return static_cast<std::int32_t>(p) + 1;
}

// A conversion's two reads: the header pass, then the full pass over the raw
// range [lo, hi].
void readboth(Program& pg, const std::string& path, double lo = -1e99, double hi = 1e99) {
  // ASSERT_TRUE leaves this helper but not the test that called it. After a failed header pass the
  // full pass is skipped, and the caller's own expectations still run on whatever the spectrum
  // holds.
  ASSERT_TRUE(readspectrum(pg, path, 0, Pass::Header));
  // The bounds are in raw x, the numbers as they stand in the table before XFACTOR is applied. For
  // kIrFile that means 100 to 111, not 200 to 222.
  pg.sp.rangelo = lo;
  pg.sp.rangehi = hi;
  ASSERT_TRUE(readspectrum(pg, path, 0, Pass::Full));
}

// The records agree with the table, so reading it adds no notes. With XFACTOR 2, FIRSTX 200 is raw
// 100 and DELTAX 2 is one raw unit. Twelve ordinates in three lines of four therefore run from raw
// 100 to 111, and 111 * 2 gives LASTX 222.
const std::string kIrFile = jdx({
    "##TITLE= test",
    "##JCAMP-DX= 4.24",
    "##DATA TYPE= INFRARED SPECTRUM",
    "##ORIGIN= lab",
    "##OWNER= public domain",
    "##XUNITS= 1/CM",
    "##YUNITS= TRANSMITTANCE",
    "##XFACTOR= 2",
    "##YFACTOR= 1.5e-3",
    "##FIRSTX= 200",
    "##LASTX= 222",
    "##DELTAX= 2",
    "##NPOINTS= 12",
    "##XYDATA= (X++(Y..Y))",
    "100 10 20 30 40",
    "104 50 60 70 80",
    "108 15 25 35 45",
    "##END=",
});

TEST(ReadSpectrum, HeaderPassReadsTheRecordsAndStopsAtTheFirstDataLine) {
  TestProgram t;
  std::string path = testing::inmemory(t.pg, "ir.jdx", kIrFile);
  // A leftover block count from an earlier file. The header pass of a file without blocks has to
  // bring it back to 0, as checked below.
  t.pg.sp.nblocks = 3;
  ASSERT_TRUE(readspectrum(t.pg, path, 0, Pass::Header));
  const Spectrum& sp = t.pg.sp;
  EXPECT_EQ("4.24", sp.jcampdx);
  EXPECT_EQ("lab", sp.origin);
  EXPECT_EQ("public domain", sp.owner);
  EXPECT_EQ("INFRARED SPECTRUM", sp.datatype);
  EXPECT_EQ(kTrue, sp.isir);
  EXPECT_EQ(kFalse, sp.isnmr);
  // The description joins the data type and the y units with a blank before each, hence the
  // leading one.
  EXPECT_EQ(" INFRARED SPECTRUM TRANSMITTANCE", sp.description);
  EXPECT_EQ(kTrue, sp.istransdata);
  EXPECT_EQ("1/CM", sp.xunits);
  EXPECT_EQ(2, sp.xfactor);
  EXPECT_DOUBLE_EQ(0.0015, sp.yfactor);  // "e" is an exponent letter
  EXPECT_EQ(200, sp.firstx);
  EXPECT_EQ(222, sp.lastx);
  EXPECT_EQ(2, sp.deltax);
  EXPECT_EQ(12, sp.npoints);
  EXPECT_EQ("(X++(Y..Y))", sp.dataform);
  EXPECT_EQ(TableLayout::Ordinates, sp.isxypairs);
  EXPECT_EQ(kFalse, sp.ycheck);
  EXPECT_EQ(0, sp.nblocks);
  EXPECT_EQ("", sp.notes);
  // Nothing is scanned in this pass, so the count and datastart stay 0. The first data line is
  // still consumed, because the table's layout and whether it carries y-check values can be told
  // from it.
  EXPECT_EQ(0, sp.nkept);
  EXPECT_EQ(0, sp.datastart);
  EXPECT_EQ(posof(kIrFile, "104 50"), sp.dataend);  // the line after the first data line
  // The busy state goes on once and off once in a pass, and must end off.
  EXPECT_EQ((std::vector<bool>{true, false}), t.svc.busychanges);
}

TEST(ReadSpectrum, FullPassScansTheTableWithinTheRange) {
  struct Case {
    const char* why;
    double lo, hi;  // raw x
    int nkept;
    double firstkeptx, lastkeptx, miny, maxy;
    std::string start, end;  // text at datastart and dataend
  };
  // Both bounds are inclusive: 104 to 107 keeps exactly the four points of the middle line. A
  // range that begins inside a line still puts datastart at that line's beginning: from 105 on,
  // the 50 at x = 104 is dropped, leaving 60 70 80 15 25 35 45, so the minimum is 15 and the
  // maximum 80. dataend is the line after the last one that holds a kept point.
  const std::vector<Case> cases = {
      {"everything", -1e99, 1e99, 12, 100, 111, 10, 80, "100 10", "##END="},
      {"the middle line only", 104, 107, 4, 104, 107, 50, 80, "104 50", "108 15"},
      {"from the middle to the end", 105, 1e99, 7, 105, 111, 15, 80, "104 50", "##END="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TestProgram t;
    std::string path = testing::inmemory(t.pg, "ir.jdx", kIrFile);
    readboth(t.pg, path, c.lo, c.hi);
    const Spectrum& sp = t.pg.sp;
    EXPECT_EQ(c.nkept, sp.nkept);
    EXPECT_EQ(c.firstkeptx, sp.firstkeptx);
    EXPECT_EQ(c.lastkeptx, sp.lastkeptx);
    EXPECT_EQ(c.miny, sp.miny);
    EXPECT_EQ(c.maxy, sp.maxy);
    EXPECT_EQ(posof(kIrFile, c.start), sp.datastart);
    EXPECT_EQ(posof(kIrFile, c.end), sp.dataend);
    EXPECT_EQ("", sp.notes);
    // The spacing measured from the table, in units after XFACTOR: the abscissa moves from 100 to
    // 104 over four ordinates, one raw unit each, times 2.
    EXPECT_EQ(2, sp.datadeltax);
    // The status label is hidden again at the end, but its caption is left as it was set.
    EXPECT_FALSE(t.pg.form.lblStatus.visible);
    EXPECT_EQ("Reading Data...", t.pg.form.lblStatus.caption);
    EXPECT_FALSE(t.svc.busy());
  }
}

// Whatever the line-end repair does, the reader ends a line at CR LF, at a
// lone LF and at a lone CR: a file that mixes them reads as its clean twin.
TEST(ReadSpectrum, MixedLineEndsReadAsTheCleanFile) {
  // The ends are dealt out in turn, so the data lines, the 15th to 17th of the file, end with CR
  // LF, LF and CR, and the table itself meets all three. No line of kIrFile is empty; an empty
  // line ended by LF after a line ended by CR would merge into a single CR LF.
  const char* const ends[] = {"\n", "\r", "\r\n"};
  std::string mixed;
  int line = 0;
  for (std::size_t at = 0, next; (next = kIrFile.find("\r\n", at)) != std::string::npos;
       at = next + 2)
    mixed += kIrFile.substr(at, next - at) + ends[line++ % 3];
  TestProgram t;
  readboth(t.pg, testing::inmemory(t.pg, "clean.jdx", kIrFile));
  // A copy, not a reference: the next read overwrites the same Spectrum. The byte positions are
  // left out of the comparison, since the mixed file is shorter by one byte for every
  // single-character line end.
  const Spectrum clean = t.pg.sp;
  readboth(t.pg, testing::inmemory(t.pg, "mixed.jdx", mixed));
  const Spectrum& sp = t.pg.sp;
  // The literal count keeps the test from passing when both reads find nothing.
  EXPECT_EQ(12, sp.nkept);
  EXPECT_EQ(clean.nkept, sp.nkept);
  EXPECT_EQ(clean.firstkeptx, sp.firstkeptx);
  EXPECT_EQ(clean.lastkeptx, sp.lastkeptx);
  EXPECT_EQ(clean.miny, sp.miny);
  EXPECT_EQ(clean.maxy, sp.maxy);
  EXPECT_EQ(clean.npoints, sp.npoints);
  EXPECT_EQ(clean.notes, sp.notes);
}

TEST(ReadSpectrum, NoPointInTheRangeLeavesDatastartZero) {
  TestProgram t;
  std::string path = testing::inmemory(t.pg, "ir.jdx", kIrFile);
  // The range lies beyond the last raw x of 111, so the scan runs through the whole table: dataend
  // reaches the closing record although no line qualified as a start.
  readboth(t.pg, path, 500, 600);
  EXPECT_EQ(0, t.pg.sp.nkept);
  EXPECT_EQ(0, t.pg.sp.datastart);
  EXPECT_EQ(posof(kIrFile, "##END="), t.pg.sp.dataend);
}

TEST(ReadSpectrum, IrFormIsSettledByTheHeaderPass) {
  struct Case {
    const char* yunits;
    IrForm wish;
    flag toabs, totrans, istransdata;
  };
  // A conversion flag is set only where the wish differs from the form found in the file, and
  // never both flags together. In the last row the lower-case units do not match, so the data
  // count as transmittance and a wish for transmittance asks for no conversion.
  const std::vector<Case> cases = {
      {"TRANSMITTANCE", IrForm::Absorbance, kTrue, kFalse, kTrue},   // transmittance to absorbance
      {"ABSORBANCE", IrForm::Transmittance, kFalse, kTrue, kFalse},  // absorbance to transmittance
      {"TRANSMITTANCE", IrForm::Transmittance, kFalse, kFalse, kTrue},  // kept
      {"ABSORBANCE", IrForm::Absorbance, kFalse, kFalse, kFalse},       // kept
      {"ABSORBANCE", IrForm::AsFile, kFalse, kFalse, kFalse},           // as in the file
      {"absorbance", IrForm::Transmittance, kFalse, kFalse, kTrue},     // "ABS" is matched exactly
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.yunits) + " wish " + std::to_string(static_cast<int>(c.wish)));
    TestProgram t;
    std::string text = kIrFile;
    // 13 is the length of TRANSMITTANCE, which occurs in kIrFile in the YUNITS record alone.
    text.replace(text.find("TRANSMITTANCE"), 13, c.yunits);
    std::string path = testing::inmemory(t.pg, "ir.jdx", text);
    // The wish has to be in place before the first pass, since that is where the form is decided.
    t.pg.sp.transwish = c.wish;
    readboth(t.pg, path);
    EXPECT_EQ(c.istransdata, t.pg.sp.istransdata);
    EXPECT_EQ(c.toabs, t.pg.sp.toabs);
    EXPECT_EQ(c.totrans, t.pg.sp.totrans);
  }
}

std::string spacingfile(const std::string& firstx, const std::string& lastx,
                        const std::string& deltax, const std::string& npoints,
                        const std::string& line1 = "0 1 2 3 4 5",
                        const std::string& line2 = "5 6 7 8 9 10") {
  // An empty argument leaves its record out altogether, which is different from a record with an
  // empty value. The default lines hold ten points, x = 0 to 9 with y = 1 to 10; the first number
  // of a line is its abscissa. An empty line2 puts an empty line before the closing record.
  std::string text = "##TITLE= spacing\r\n##DATA TYPE= UV/VIS SPECTRUM\r\n";
  if (!firstx.empty()) text += "##FIRSTX= " + firstx + "\r\n";
  if (!lastx.empty()) text += "##LASTX= " + lastx + "\r\n";
  if (!deltax.empty()) text += "##DELTAX= " + deltax + "\r\n";
  if (!npoints.empty()) text += "##NPOINTS= " + npoints + "\r\n";
  text += "##XYDATA= (X++(Y..Y))\r\n" + line1 + "\r\n" + line2 + "\r\n##END=\r\n";
  return text;
}

TEST(ReadSpectrum, SpacingChecksWriteTheirNotes) {
  struct Case {
    const char* why;
    std::string file;
    std::string notes;
    double lastx, deltax;
  };
  // The header's spacing is (LASTX - FIRSTX) / (NPOINTS - 1). With 0, 10 and 10 points it is 10 /
  // 9, which does not fit DELTAX 1, but 10 / 10 does: NPOINTS and DELTAX are then believed and
  // LASTX becomes 0 + 9 * 1 = 9. In the case where the second line starts at 10, five ordinates
  // cover ten units, so the measured spacing is 2 and 9 / 2 + 1 = 5.5 is reported as 6, while
  // DELTAX itself stays 1. A single point, or equal ends, gives no usable spacing, and the DELTAX
  // of the file is kept.
  const std::vector<Case> cases = {
      {"consistent", spacingfile("0", "10", "1", "11"), "", 10, 1},
      {"NPOINTS one too large", spacingfile("0", "10", "1", "10"),
       "$$ DELTAX check fails (is NPOINTS one too large?)\r\n"
       "$$ assuming lastx is incorrect and changing it from 10 to 9\r\n",
       9, 1},
      {"DELTAX of the wrong sign", spacingfile("0", "9", "-1", "10"),
       "$$ DELTAX check fails with indicated= -1; setting deltax to 1\r\n", 9, 1},
      {"no DELTAX: taken from the header", spacingfile("0", "9", "", "10"), "", 9, 1},
      {"spacing disagrees with the data", spacingfile("0", "9", "1", "10", "0 1 2 3 4 5", "10 6 7"),
       "$$ DELTAX does not agree to within 99.99% with one calculated from the actual data "
       "points: \r\n"
       "$$ DELTAX=1 is in fact: 2\r\n"
       "$$ IF this is due to an NPOINTS problem, then NPOINTS should be approximately 6 not 10\r\n",
       9, 1},
      {"no NPOINTS: the header's DELTAX stays", spacingfile("0", "9", "1", ""), "", 9, 1},
      {"a single point", spacingfile("0", "0", "1", "1", "0 1", ""), "", 0, 1},
      {"first equals last: DELTAX kept", spacingfile("3", "3", "1", "10"),
       "$$ DELTAX check fails with indicated= 1; setting deltax to 1\r\n", 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TestProgram t;
    std::string path = testing::inmemory(t.pg, "s.jdx", c.file);
    readboth(t.pg, path);
    EXPECT_EQ(c.notes, t.pg.sp.notes);
    EXPECT_EQ(c.lastx, t.pg.sp.lastx);
    EXPECT_EQ(c.deltax, t.pg.sp.deltax);
  }
}

TEST(ReadSpectrum, ScanAdvancesByTheSpacingTheChecksSettleOn) {
  // No DELTAX: the scan must still step by (LASTX - FIRSTX) / (NPOINTS - 1),
  // or every point would sit at the first abscissa.
  TestProgram t;
  std::string path = testing::inmemory(t.pg, "s.jdx", spacingfile("0", "9", "", "10"));
  // The bounds lie halfway between points, so rounding cannot decide what is kept: x = 0, 1, 2 and
  // 3, with ordinates 1 to 4.
  readboth(t.pg, path, -0.5, 3.5);
  EXPECT_EQ(4, t.pg.sp.nkept);
  EXPECT_EQ(0, t.pg.sp.firstkeptx);
  EXPECT_EQ(3, t.pg.sp.lastkeptx);
  EXPECT_EQ(4, t.pg.sp.maxy);

  // A wrong DELTAX is replaced by the header's spacing for the scan too.
  TestProgram u;
  path = testing::inmemory(u.pg, "s.jdx", spacingfile("0", "9", "-1", "10"));
  // Stepping by the -1 of the file, the second line would run from 5 down to 1 and nothing would
  // reach 5.5. With the corrected spacing of 1 it runs from 5 to 9, and 6, 7, 8 and 9 are kept.
  readboth(u.pg, path, 5.5, 1e99);
  EXPECT_EQ(4, u.pg.sp.nkept);
  EXPECT_EQ(6, u.pg.sp.firstkeptx);
  EXPECT_EQ(9, u.pg.sp.lastkeptx);
}

TEST(ReadSpectrum, PpmAbscissasOfAnNmrSpectrumBecomeHz) {
  TestProgram t;
  std::string path = testing::inmemory(t.pg, "ppm.jdx",
                                       jdx({
                                           "##TITLE= ppm",
                                           "##DATA TYPE= NMR SPECTRUM",
                                           "##.OBSERVE FREQUENCY= 400.5",
                                           "##XUNITS= PPM",
                                           "##FIRSTX= 10",
                                           "##LASTX= 0",
                                           "##NPOINTS= 11",
                                           "##XYDATA= (X++(Y..Y))",
                                           "10 1 2 3 4 5 6",
                                           "4 7 8 9 10 11",
                                           "##END=",
                                       }));
  readboth(t.pg, path);
  const Spectrum& sp = t.pg.sp;
  EXPECT_EQ("$$ xunits are PPM. This will be fixed.\r\n", sp.notes);
  EXPECT_EQ("HZ", sp.xunits);
  // The factor from ppm to Hz is the observe frequency. It is carried in xmult, and obsfreq
  // becomes 1. DELTAX is not multiplied here: (0 - 10) / (11 - 1) = -1 is still in ppm.
  EXPECT_EQ(400.5, sp.xmult);
  EXPECT_EQ(1, sp.obsfreq);
  EXPECT_EQ(-1, sp.deltax);
  // Points 1, 3, 5, 7, 9 and 11 of the eleven.
  EXPECT_EQ(6, sp.nkept);  // an NMR spectrum keeps the user's one point in two
  EXPECT_EQ(kTrue, sp.integrating);
}

TEST(ReadSpectrum, CompressedPpmTableGetsEveryNoteInOrder) {
  // The first abscissa lies 3 raw units past FIRSTX / XFACTOR, DELTAX has
  // the wrong size and the second line's abscissa shows yet another spacing.
  // The measured spacing counts two points on the first line: its last
  // ordinate is a y-check value.
  TestProgram t;
  std::string path = testing::inmemory(t.pg, "cf.jdx",
                                       jdx({
                                           "##TITLE= offset",
                                           "##DATA TYPE= NMR SPECTRUM",
                                           "##.OBSERVE FREQUENCY= 400",
                                           "##XUNITS= PPM",
                                           "##XFACTOR= 0.5",
                                           "##FIRSTX= 10",
                                           "##LASTX= 8",
                                           "##NPOINTS= 5",
                                           "##DELTAX= -1",
                                           "##XYDATA= (X++(Y..Y))",
                                           "23A10j2j2",
                                           "22A6j2j2",
                                           "##END=",
                                       }));
  // Keeps every point. The one in two that an NMR spectrum gets by default would hide whether the
  // held last point was counted.
  t.pg.sp.ikeep = 1;
  readboth(t.pg, path);
  const Spectrum& sp = t.pg.sp;
  // The figures in the notes: FIRSTX / XFACTOR is 20, and the table starts at 23, so the offset is
  // 3 raw units or 1.5 PPM. The header gives (8 - 10) / (5 - 1) = -0.5. From 23 to 22 is one raw
  // unit, -0.5 PPM, over two points, so the data give -0.25, and -2 / -0.25 + 1 = 9 points.
  EXPECT_EQ(
      "$$ correcting for firstx,first abscissa inconsistencies with an x-offset of 1.5 PPM\r\n"
      "$$ DELTAX check fails with indicated= -1; setting deltax to -0.5\r\n"
      "$$ DELTAX does not agree to within 99.99% with one calculated from the actual data "
      "points: \r\n"
      "$$ DELTAX=-0.5 is in fact: -0.25\r\n"
      "$$ IF this is due to an NPOINTS problem, then NPOINTS should be approximately 9 not 5\r\n"
      "$$ xunits are PPM. This will be fixed.\r\n",
      sp.notes);
  EXPECT_EQ(3, sp.xoffsetraw);
  EXPECT_EQ(-0.25, sp.datadeltax);
  EXPECT_EQ(-0.5, sp.deltax);
  EXPECT_EQ(400, sp.xmult);
  EXPECT_EQ("HZ", sp.xunits);
  // 20, 19 from the first line; 19, 18 and the held 17 from the last.
  EXPECT_EQ(5, sp.nkept);
  // The offset of 3 is already taken off: the lines start at 23 - 3 = 20 and 22 - 3 = 19, and the
  // scan steps by -0.5 / 0.5 = -1 raw unit.
  EXPECT_EQ(20, sp.firstkeptx);
  EXPECT_EQ(17, sp.lastkeptx);
}

TEST(ReadSpectrum, DataTypeDecidesNmrAndIrExactly) {
  struct Case {
    const char* type;
    flag isnmr, isir;
  };
  // The comparison is case-sensitive, so a lower-case type sets neither flag.
  const std::vector<Case> cases = {
      {"NMR SPECTRUM", kTrue, kFalse},
      {"nmr spectrum", kFalse, kFalse},
      {"INFRARED SPECTRUM", kFalse, kTrue},
      {"Infrared", kFalse, kFalse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    TestProgram t;
    std::string path = testing::inmemory(
        t.pg, "t.jdx", jdx({"##TITLE= t", std::string("##DATA TYPE= ") + c.type, "##END="}));
    // The file has no data table, and the header pass must still succeed.
    ASSERT_TRUE(readspectrum(t.pg, path, 0, Pass::Header));
    EXPECT_EQ(c.isnmr, t.pg.sp.isnmr);
    EXPECT_EQ(c.isir, t.pg.sp.isir);
    // Integration needs both an NMR spectrum and the user's setting, so the expectation is built
    // from the setting instead of assuming its default.
    EXPECT_EQ(asflag(c.isnmr && t.pg.sp.dointegral), t.pg.sp.integrating);
  }
}

TEST(ReadSpectrum, FileThatCannotBeOpenedIsReported) {
  TestProgram t;
  // Leftovers of an earlier read: a failed opening must replace the notes and clear the count, so
  // that no old points are taken for this file's.
  t.pg.sp.notes = "old";
  t.pg.sp.nkept = 5;
  std::string path = t.dir.file("missing.jdx");
  EXPECT_FALSE(readspectrum(t.pg, path, 0, Pass::Full));
  ASSERT_EQ(1u, t.svc.messages.size());
  EXPECT_EQ("No such file or directory opening " + path, t.svc.messages[0]);
  EXPECT_EQ("NO FILE", t.pg.sp.notes);
  EXPECT_EQ(0, t.pg.sp.nkept);
  // The opening fails before the busy state is switched on, so there is nothing to switch off
  // again.
  EXPECT_TRUE(t.svc.busychanges.empty());
}

// Bruker files: FIRSTX 1005 Hz, $OFFSET 10 ppm at 100 MHz: the first point
// belongs at 1000 Hz, a shift of 5 Hz.
std::string brukerfile(bool marker, bool shiftref, const std::string& xunits, bool offsetfirst) {
  // The marker is a comment line in the file, yet the correction depends on it. offsetfirst
  // decides whether $OFFSET comes before the frequency and FIRSTX or after them; the shift needs
  // all three, so it cannot be worked out as soon as the first of them is read.
  std::vector<std::string> lines = {"##TITLE= bruker", "##DATA TYPE= NMR SPECTRUM"};
  if (marker) lines.push_back("$$ Bruker specific parameters");
  // A reference that agrees with FIRSTX: only the switch-off is seen.
  if (shiftref) lines.push_back("##.SHIFT REFERENCE= INTERNAL, CDCl3, 1, 10.05");
  if (offsetfirst) lines.push_back("##$OFFSET= 10");
  lines.push_back("##.OBSERVE FREQUENCY= 100");
  lines.push_back("##XUNITS= " + xunits);
  lines.push_back("##XFACTOR= 1");
  lines.push_back("##FIRSTX= 1005");
  lines.push_back("##LASTX= 995");
  lines.push_back("##DELTAX= -1");
  lines.push_back("##NPOINTS= 11");
  if (!offsetfirst) lines.push_back("##$OFFSET= 10");
  lines.push_back("##XYDATA= (X++(Y..Y))");
  lines.push_back("1005 1 2 3 4 5 6");
  lines.push_back("999 7 8 9 10 11");
  lines.push_back("##END=");
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

TEST(ReadSpectrum, BrukerOffsetMovesTheFirstPointToTheOffset) {
  struct Case {
    const char* why;
    std::string file;
    bool corrected;
  };
  // A shift reference that comes before the offset turns the correction off, even though it moves
  // nothing itself: 10.05 ppm at 100 MHz is 1005 Hz, just where point 1 lies.
  const std::vector<Case> cases = {
      {"offset before FIRSTX", brukerfile(true, false, "HZ", true), true},
      {"offset after FIRSTX and the frequency", brukerfile(true, false, "HZ", false), true},
      {"shift reference before the offset", brukerfile(true, true, "HZ", true), false},
      {"no Bruker-specific block", brukerfile(false, false, "HZ", true), false},
      {"abscissas not in HZ", brukerfile(true, false, "POINTS", true), false},
      {"HZ compared exactly", brukerfile(true, false, "Hz", true), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TestProgram t;
    t.pg.sp.ikeep = 1;
    std::string path = testing::inmemory(t.pg, "b.jdx", c.file);
    readboth(t.pg, path);
    const Spectrum& sp = t.pg.sp;
    EXPECT_EQ(11, sp.nkept);
    if (c.corrected) {
      EXPECT_EQ("$$ Correcting x-axis for Bruker offset of 5 Hz\r\n", sp.notes);
      // The shift is 1005 - 10 * 100 = 5 Hz and is subtracted from both ends of the axis. With
      // XFACTOR 1 the raw shift is the same number, so the kept abscissas move from 1005 and 995
      // to 1000 and 990.
      EXPECT_EQ(5, sp.brukeroffset);
      EXPECT_EQ(5, sp.xoffsetraw);
      EXPECT_EQ(1000, sp.firstx);
      EXPECT_EQ(990, sp.lastx);
      EXPECT_EQ(1000, sp.firstkeptx);
      EXPECT_EQ(990, sp.lastkeptx);
    } else {
      EXPECT_EQ("", sp.notes);
      EXPECT_EQ(0, sp.brukeroffset);
      EXPECT_EQ(0, sp.xoffsetraw);
      EXPECT_EQ(1005, sp.firstx);
      EXPECT_EQ(1005, sp.firstkeptx);
    }
  }
}

TEST(ReadSpectrum, BrukerOffsetWithoutObserveFrequencyIsNotApplied) {
  TestProgram t;
  std::string text = brukerfile(true, false, "HZ", true);
  // 27 is the length of the record with its CR LF. Without the frequency the offset in ppm cannot
  // be expressed in Hz, so the axis stays as the file has it.
  text.erase(text.find("##.OBSERVE FREQUENCY= 100\r\n"), 27);
  std::string path = testing::inmemory(t.pg, "b.jdx", text);
  readboth(t.pg, path);
  EXPECT_EQ("", t.pg.sp.notes);
  EXPECT_EQ(1005, t.pg.sp.firstx);
}

// An NMR spectrum of 11 points from 1005 to 995 Hz at 100 MHz, with the
// given .SHIFT REFERENCE record ("" none) and header lines in place of the
// defaults.
std::string shiftreffile(const std::string& reference, const std::string& xunits = "HZ",
                         const std::string& frequency = "100",
                         const std::string& type = "NMR SPECTRUM") {
  // The reference precedes XUNITS, FIRSTX and NPOINTS in the file, so a reader has to hold on to
  // it until those are known.
  std::vector<std::string> lines = {"##TITLE= referenced", "##DATA TYPE= " + type};
  if (!frequency.empty()) lines.push_back("##.OBSERVE FREQUENCY= " + frequency);
  if (!reference.empty()) lines.push_back("##.SHIFT REFERENCE= " + reference);
  lines.push_back("##XUNITS= " + xunits);
  for (const char* l :
       {"##XFACTOR= 1", "##FIRSTX= 1005", "##LASTX= 995", "##DELTAX= -1", "##NPOINTS= 11",
        "##XYDATA= (X++(Y..Y))", "1005 1 2 3 4 5 6", "999 7 8 9 10 11", "##END="})
    lines.emplace_back(l);
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

TEST(ReadSpectrum, ShiftReferenceMovesAnAxisThatDisagreesWithIt) {
  struct Case {
    const char* why;
    std::string file;
    double move;  // Hz; 0: the file is read as it is
    const char* note;
  };
  // The move is where the file puts the named point less where the reference puts it. Point 11
  // lies at 995 Hz and 9.75 ppm is 975 Hz, so the move is 20; point 1 at 10.25 ppm gives 1005 -
  // 1025 = -20. Points are counted from 1 to NPOINTS, so 0 and 12 are refused. 10.054 ppm is
  // 1005.4 Hz, 0.4 away and less than half the spacing of 1, and is left alone. Unlike the Bruker
  // correction, this one accepts units written as Hz.
  const std::vector<Case> cases = {
      {"point 1 belongs at 10 ppm", shiftreffile("INTERNAL, CDCl3, 1, 10"), 5,
       "$$ Correcting x-axis to the shift reference of 10 ppm at point 1 by 5 Hz\r\n"},
      {"the last point named", shiftreffile("INTERNAL, TMS, 11, 9.75"), 20,
       "$$ Correcting x-axis to the shift reference of 9.75 ppm at point 11 by 20 Hz\r\n"},
      {"a move the other way, in parentheses", shiftreffile("(INTERNAL, TMS, 1, 10.25)"), -20,
       "$$ Correcting x-axis to the shift reference of 10.25 ppm at point 1 by -20 Hz\r\n"},
      {"units in lower case", shiftreffile("INTERNAL, CDCl3, 1, 10", "Hz"), 5,
       "$$ Correcting x-axis to the shift reference of 10 ppm at point 1 by 5 Hz\r\n"},
      {"agrees to within half a spacing", shiftreffile("INTERNAL, CDCl3, 1, 10.054"), 0, ""},
      {"point 0", shiftreffile("INTERNAL, DMSO, 0, 10"), 0, ""},
      {"a point past NPOINTS", shiftreffile("INTERNAL, DMSO, 12, 10"), 0, ""},
      {"a point that is not a whole number", shiftreffile("INTERNAL, DMSO, 1.5, 10"), 0, ""},
      {"no shift field", shiftreffile("INTERNAL, DMSO, 1"), 0, ""},
      {"no observe frequency", shiftreffile("INTERNAL, CDCl3, 1, 10", "HZ", ""), 0, ""},
      {"abscissas not in HZ", shiftreffile("INTERNAL, CDCl3, 1, 10", "POINTS"), 0, ""},
      {"not an NMR spectrum", shiftreffile("INTERNAL, CDCl3, 1, 10", "HZ", "100", "UV/VIS"), 0, ""},
      {"no shift reference", shiftreffile(""), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TestProgram t;
    t.pg.sp.ikeep = 1;
    std::string path = testing::inmemory(t.pg, "r.jdx", c.file);
    readboth(t.pg, path);
    const Spectrum& sp = t.pg.sp;
    EXPECT_EQ(c.note, sp.notes);
    // The move is stored in the same field as the Bruker correction, which suits the rule that at
    // most one of the two is applied to a file.
    EXPECT_EQ(c.move, sp.brukeroffset);
    EXPECT_EQ(c.move, sp.xoffsetraw);
    EXPECT_EQ(1005 - c.move, sp.firstx);
    EXPECT_EQ(995 - c.move, sp.lastx);
    EXPECT_EQ(11, sp.nkept);
    EXPECT_EQ(1005 - c.move, sp.firstkeptx);
    EXPECT_EQ(995 - c.move, sp.lastkeptx);
  }
}

TEST(ReadSpectrum, ShiftReferenceAfterABrukerCorrectionIsNotApplied) {
  // The offset puts point 1 at 10 ppm (a move of 5 Hz); the reference that
  // follows it would put it at 9 ppm.
  std::string text = brukerfile(true, false, "HZ", true);
  // Inserted before XUNITS, the reference comes after the $OFFSET record, which here stands ahead
  // of the frequency. Applied on its own it would move the axis by 1005 - 900 = 105 Hz.
  text.insert(text.find("##XUNITS="), "##.SHIFT REFERENCE= INTERNAL, CDCl3, 1, 9\r\n");
  TestProgram t;
  readboth(t.pg, testing::inmemory(t.pg, "b.jdx", text));
  EXPECT_EQ("$$ Correcting x-axis for Bruker offset of 5 Hz\r\n", t.pg.sp.notes);
  EXPECT_EQ(1000, t.pg.sp.firstx);
}

const std::string kNtuples = jdx({
    "##TITLE= ntuples",
    "##JCAMP-DX= 5.00",
    "##DATA TYPE= NMR SPECTRUM",
    "##.OBSERVE FREQUENCY= 100",
    "##NTUPLES= NMR SPECTRUM",
    "##VAR_NAME=  FREQUENCY,  SPECTRUM/REAL, SPECTRUM/IMAG, PAGE NUMBER",
    "##SYMBOL=    X,          R,             I,             N",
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
    "##END=",
});

TEST(ReadSpectrum, ShiftReferenceMovesAnNtuplesPage) {
  // The page's X runs from 10 to 0 Hz over 6 points (raw x = Hz / 2); the
  // reference puts point 1 at 0.125 ppm, 12.5 Hz.
  std::string text = kNtuples;
  // Placed before the NTUPLES record, the reference is read ahead of the axis it refers to.
  text.insert(text.find("##NTUPLES="), "##.SHIFT REFERENCE= INTERNAL, X, 1, 0.125\r\n");
  TestProgram t;
  t.pg.sp.ikeep = 1;
  readboth(t.pg, testing::inmemory(t.pg, "n.jdx", text));
  const Spectrum& sp = t.pg.sp;
  EXPECT_EQ("$$ Correcting x-axis to the shift reference of 0.125 ppm at point 1 by -2.5 Hz\r\n",
            sp.notes);
  // The move is 10 - 0.125 * 100 = -2.5 Hz, and subtracting it raises both ends of the axis by
  // 2.5.
  EXPECT_EQ(12.5, sp.firstx);
  EXPECT_EQ(2.5, sp.lastx);
  EXPECT_EQ(-1, sp.xoffsetraw);  // -2.5 Hz is -1.25 raw units
  EXPECT_EQ(6, sp.firstkeptx);
}

TEST(ReadSpectrum, NtuplesReadsThePageOfTheChosenVariable) {
  struct Case {
    const char* sym;
    std::int16_t col;
    double yfactor;
    const char* yunits;
    double miny, maxy;
    std::string start, end;
  };
  // The column counts the dependent variables from 0, so R is 0 although it stands second in the
  // records. Each page's table ends where the next record begins: the following page for R, the
  // end of the ntuples for I.
  const std::vector<Case> cases = {
      {"R", 0, 0.5, "REAL UNITS", 1, 6, "5 1 2 3", "##PAGE= N=2"},
      {"I", 1, 0.25, "IMAG UNITS", -60, -1, "5 -1 -2 -3", "##END NTUPLES"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sym);
    TestProgram t;
    // The variable is chosen before the header pass, because its factor, its units and the page to
    // read all follow from that choice.
    t.pg.sp.ntuplesym = c.sym;
    t.pg.sp.ntuplecol = c.col;
    t.pg.sp.ikeep = 1;
    std::string path = testing::inmemory(t.pg, "n.jdx", kNtuples);
    readboth(t.pg, path);
    const Spectrum& sp = t.pg.sp;
    EXPECT_EQ(kTrue, sp.isntuples);
    EXPECT_EQ(6, sp.npoints);
    EXPECT_EQ(10, sp.firstx);
    EXPECT_EQ(0, sp.lastx);
    EXPECT_EQ(-2, sp.deltax);
    EXPECT_EQ(2, sp.xfactor);
    EXPECT_EQ(c.yfactor, sp.yfactor);
    EXPECT_EQ("HZ", sp.xunits);
    EXPECT_EQ(c.yunits, sp.yunits);
    // The form given as (X++(R..R)) or (X++(I..I)) is turned into the common one, so that later
    // code need not know the variable's symbol.
    EXPECT_EQ("(X++(Y..Y))", sp.dataform);
    EXPECT_EQ(6, sp.nkept);
    EXPECT_EQ(c.miny, sp.miny);
    EXPECT_EQ(c.maxy, sp.maxy);
    EXPECT_EQ(5, sp.firstkeptx);
    EXPECT_EQ(0, sp.lastkeptx);  // the spacing comes from FIRST, LAST and VAR_DIM
    EXPECT_EQ(posof(kNtuples, c.start), sp.datastart);
    EXPECT_EQ(posof(kNtuples, c.end), sp.dataend);
    EXPECT_EQ("", sp.notes);
    // The collected records carry the label without its underscore and the value without its
    // leading blanks, while the blanks between the columns are kept.
    EXPECT_NE(std::string::npos, sp.ntuplerecs.text().find("##VARDIM=6,          6,"));
  }
}

TEST(ReadSpectrum, CompoundFileListsItsBlocksAndReadsOneBlock) {
  const std::string text = jdx({
      "##TITLE= compound",
      "##JCAMP-DX= 5.00",
      "##DATA TYPE=\tLINK",
      "##BLOCKS= 2",
      "##TITLE= spectrum one",
      "##DATA TYPE= UV/VIS SPECTRUM",
      "##XYDATA= (X++(Y..Y))",
      "1 5 6",
      "##END=",
      "##TITLE= spectrum two",
      "##DATA TYPE= INFRARED SPECTRUM",
      "##YUNITS= ABSORBANCE",
      "##FIRSTX= 1",
      "##LASTX= 3",
      "##NPOINTS= 3",
      "##XYDATA= (X++(Y..Y))",
      "1 7 8 9",
      "##END=",
      "##END=",
  });
  TestProgram t;
  std::string path = testing::inmemory(t.pg, "c.jdx", text);
  ASSERT_TRUE(readspectrum(t.pg, path, 0, Pass::Header));
  Spectrum& sp = t.pg.sp;
  EXPECT_EQ("LINK", sp.datatype);
  EXPECT_EQ(2, sp.nblocks);
  // Blocks are numbered from 1, so two blocks need three entries and entry 0 belongs to neither.
  // Block 0 in a call asks for the file's own header.
  ASSERT_EQ(3u, sp.blocks.size());
  EXPECT_EQ(posof(text, "##TITLE= spectrum one"), sp.blocks[1].pos);
  EXPECT_EQ(posof(text, "##TITLE= spectrum two"), sp.blocks[2].pos);
  EXPECT_EQ(posof(text, "##XYDATA="), sp.blocks[1].datapos);
  EXPECT_EQ("", sp.description);  // a compound header gets no checks, no flags
  EXPECT_EQ(kFalse, sp.integrating);
  EXPECT_EQ((std::vector<bool>{true, false}), t.svc.busychanges);

  sp.rangelo = -1e99;
  sp.rangehi = 1e99;
  // Block 2 needs a header pass of its own, since the earlier one read the compound header. The
  // block count from that earlier pass must survive it.
  ASSERT_TRUE(readspectrum(t.pg, path, 2, Pass::Header));
  ASSERT_TRUE(readspectrum(t.pg, path, 2, Pass::Full));
  EXPECT_EQ(2, sp.nblocks);
  EXPECT_EQ("INFRARED SPECTRUM", sp.datatype);
  EXPECT_EQ(3, sp.nkept);
  EXPECT_EQ(9, sp.maxy);
  EXPECT_EQ(posof(text, "1 7 8 9"), sp.datastart);
  // The two closing records in a row are what sets the second block's end apart: searching for one
  // alone would find the end of the first block.
  EXPECT_EQ(posof(text, "##END=\r\n##END="), sp.dataend);
}

TEST(ReadSpectrum, CommentRecordsLoneAndInPairs) {
  // A pair of "##=" records encloses records that are not read; a lone one
  // right after the data type is a remark.
  const std::string text = jdx({
      "##TITLE= comments",
      "##=",
      "##XUNITS= HIDDEN",
      "##YUNITS= HIDDEN",
      "##=",
      "##DATA TYPE= INFRARED SPECTRUM",
      "##= a remark of one line",
      "##XUNITS= 1/CM",
      "##YUNITS= ABSORBANCE",
      "##XYDATA= (X++(Y..Y))",
      "1 5 6",
      "##END=",
  });
  TestProgram t;
  std::string path = testing::inmemory(t.pg, "c.jdx", text);
  readboth(t.pg, path);
  // If the lone record were taken for the start of a pair, the units and the table after it would
  // go unread and these checks would fail.
  EXPECT_EQ("1/CM", t.pg.sp.xunits);
  EXPECT_EQ("ABSORBANCE", t.pg.sp.yunits);
  EXPECT_EQ(2, t.pg.sp.nkept);
}

TEST(ReadSpectrum, IndentedRecordsTabsAndEmptyLinesBeforeTheData) {
  // Labels may be indented with blanks or tabs, and values are trimmed of both and of a trailing
  // comment. The empty line and the comment line stand between the form record and the table,
  // where they must not be taken for its first line.
  const std::string text =
      "  ##TITLE= indented\r\n"
      "\t##DATA TYPE=\tINFRARED SPECTRUM\r\n"
      "  ##XUNITS=\t1/CM\t\r\n"
      "  ##YUNITS=\tABSORBANCE $$ comment\r\n"
      "  ##XYDATA=\t(XY..XY)\r\n"
      "\r\n"
      "$$ only a comment\r\n"
      "  1, 5; 2, 6\r\n"
      "  3, 7\r\n"
      "  ##END=\r\n";
  TestProgram t;
  std::string path = testing::inmemory(t.pg, "i.jdx", text);
  readboth(t.pg, path);
  const Spectrum& sp = t.pg.sp;
  EXPECT_EQ(kTrue, sp.isir);
  EXPECT_EQ("1/CM", sp.xunits);
  EXPECT_EQ("ABSORBANCE", sp.yunits);
  EXPECT_EQ("(XY..XY)", sp.dataform);
  EXPECT_EQ(TableLayout::Pairs, sp.isxypairs);
  EXPECT_EQ(3, sp.nkept);
  EXPECT_EQ(3, sp.lastkeptx);
  // Positions mark the beginning of the line, leading blanks included, not the first digit or
  // label.
  EXPECT_EQ(posof(text, "  1, 5"), sp.datastart);
  EXPECT_EQ(posof(text, "  ##END="), sp.dataend);
}

TEST(ReadSpectrum, ThinnedPairLinesDoNotEndTheDataEarly) {
  const std::string text = jdx({
      "##TITLE= pairs",
      "##DATA TYPE= NMR SPECTRUM",
      "##XYPOINTS= (XY..XY)",
      "1, 10",
      "2, 20",
      "3, 30",
      "4, 40",
      "5, 50",
      "##END=",
  });
  TestProgram t;
  // Every second line then yields no kept point. If such a line were taken as lying past the
  // range, the scan would stop at x = 2 with one point.
  t.pg.sp.ikeep = 2;
  std::string path = testing::inmemory(t.pg, "p.jdx", text);
  readboth(t.pg, path);
  EXPECT_EQ(3, t.pg.sp.nkept);  // points 1, 3 and 5
  EXPECT_EQ(5, t.pg.sp.lastkeptx);
  EXPECT_EQ(posof(text, "1, 10"), t.pg.sp.datastart);
  EXPECT_EQ(posof(text, "##END="), t.pg.sp.dataend);
}

// A DIF table: each line's last ordinate repeats the next line's first one,
// except on the last line, where it is a point of its own.
const std::string kDifFile = jdx({
    "##TITLE= dif",
    "##DATA TYPE= UV/VIS SPECTRUM",
    "##FIRSTX= 1",
    "##LASTX= 7",
    "##DELTAX= 1",
    "##NPOINTS= 7",
    "##XYDATA= (X++(Y..Y))",
    "1@JJJ",
    "4CJJJ",
    "##END=",
});

TEST(ReadSpectrum, LastOrdinateOfADifTableIsAPoint) {
  TestProgram t;
  std::string path = testing::inmemory(t.pg, "d.jdx", kDifFile);
  readboth(t.pg, path);
  const Spectrum& sp = t.pg.sp;
  // In the table @ stands for 0, C for 3 and J for a step of 1. The first line is 0 1 2 3 from x =
  // 1, its final 3 being the check on the second line, 3 4 5 6 from x = 4. That leaves 3 + 4 = 7
  // points, the last of them at x = 7. Counting the check value as a point would make the measured
  // spacing 3 / 4 and add a note.
  EXPECT_EQ(kTrue, sp.ycheck);
  EXPECT_EQ(7, sp.nkept);
  EXPECT_EQ(7, sp.lastkeptx);
  EXPECT_EQ(0, sp.miny);
  EXPECT_EQ(6, sp.maxy);
  EXPECT_EQ(kTrue, sp.heldatend);
  EXPECT_EQ(1, sp.datadeltax);  // the check value is not a point of the first line
  EXPECT_EQ("", sp.notes);
  EXPECT_EQ(posof(kDifFile, "1@JJJ"), sp.datastart);
  EXPECT_EQ(posof(kDifFile, "##END="), sp.dataend);
}

// A DIF table of nine points (0 to 8 at x = 0 to 8) with the given data
// lines, on lines 9 and after of the file.
std::string difchecked(std::initializer_list<std::string> data) {
  std::string text = jdx({"##TITLE= checked", "##DATA TYPE= UV/VIS SPECTRUM", "##XUNITS= NM",
                          "##FIRSTX= 0", "##LASTX= 8", "##DELTAX= 1", "##NPOINTS= 9"});
  text += jdx({"##XYDATA= (X++(Y..Y))"});
  text += jdx(data);
  return text + jdx({"##END="});
}

TEST(ReadSpectrum, AYCheckValueThatDiffersNamesTheDamagedLine) {
  struct Case {
    const char* why;
    std::string file;
    std::string message;  // after the path; "" none
  };
  const std::string damaged = ": the data there are probably damaged.";
  const std::vector<Case> cases = {
      {"intact", difchecked({"0@JJJ", "3CJJJ", "6FJJ"}), ""},
      {"one damaged character", difchecked({"0@JJJ", "3CJKJ", "6FJJ"}),
       ": the check value at the end of line 10 does not match the start of line 11 (1 line in "
       "all)" +
           damaged},
      {"two damaged lines: the first is named", difchecked({"0@JKJ", "3CJKJ", "6FJJ"}),
       ": the check value at the end of line 9 does not match the start of line 10 (2 lines in "
       "all)" +
           damaged},
      {"the next data line after an empty and a comment line",
       difchecked({"0@JJJ", "3CJKJ", "", "$$ a remark", "6FJJ"}),
       ": the check value at the end of line 10 does not match the start of line 13 (1 line in "
       "all)" +
           damaged},
      {"a damaged start of the next line", difchecked({"0@JJJ", "3DJJJ", "6FJJ"}),
       ": the check value at the end of line 9 does not match the start of line 10 (2 lines in "
       "all)" +
           damaged},
      {"a check value reached by a DUP repeat", difchecked({"0@JU", "3CJU", "6FJJ"}), ""},
      {"fractions that agree up to the rounding of their sum",
       difchecked({"0@J.1J.1%.8", "3CJJJ", "6FJJ"}), ""},
      {"a line that does not end in DIF form holds no check", difchecked({"0@ABC", "4DEF", "7GH"}),
       ""},
      {"a next line whose first value holds a point is not compared",
       difchecked({"0@JJK", "3C.0JJJ", "6FJJ"}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TestProgram t;
    std::string path = testing::inmemory(t.pg, "d.jdx", c.file);
    // The passes are run by hand instead of through readboth so that the messages can be looked at
    // between them.
    ASSERT_TRUE(readspectrum(t.pg, path, 0, Pass::Header));
    EXPECT_TRUE(t.svc.messages.empty()) << "the header pass does not scan the table";
    t.pg.sp.rangelo = -1e99;
    t.pg.sp.rangehi = 1e99;
    t.pg.sp.ikeep = 1;
    ASSERT_TRUE(readspectrum(t.pg, path, 0, Pass::Full));
    std::vector<std::string> want;
    if (!c.message.empty()) want.push_back(path + c.message);
    EXPECT_EQ(want, t.svc.messages);
    // A failed check warns but changes no data: the nine points are kept in the damaged tables as
    // well.
    EXPECT_EQ(9, t.pg.sp.nkept) << "the points are converted as read";
  }
}

TEST(ReadSpectrum, AYCheckValueInABlockIsNamedByItsLineInTheFile) {
  std::string text = jdx({"##TITLE= compound", "##DATA TYPE= LINK", "##BLOCKS= 1"}) +
                     difchecked({"0@JJJ", "3CJJJ", "6FJKJ", "8HJ"});
  TestProgram t;
  std::string path = testing::inmemory(t.pg, "c.jdx", text);
  readspectrum(t.pg, path, 0, Pass::Header);
  // The result of the header pass is not checked on its own; this stops the test before block 1 is
  // asked for if the block was not found.
  ASSERT_EQ(1, t.pg.sp.nblocks);
  t.pg.sp.rangelo = -1e99;
  t.pg.sp.rangehi = 1e99;
  ASSERT_TRUE(readspectrum(t.pg, path, 1, Pass::Full));
  EXPECT_EQ(
      std::vector<std::string>{path + ": the check value at the end of line 14 does not match "
                                      "the start of line 15 (1 line in all): the data there are "
                                      "probably damaged."},
      t.svc.messages);
}

TEST(ReadSpectrum, RangeHoldingOnlyTheLastHeldPointStartsAtTheLastLine) {
  TestProgram t;
  std::string path = testing::inmemory(t.pg, "d.jdx", kDifFile);
  // The point at x = 7 is the last ordinate of the table, which is held back until it is clear
  // that no further line follows. By then the scan is past the line, so datastart must still lead
  // back to the line that holds the value.
  readboth(t.pg, path, 6.5, 7.5);
  const Spectrum& sp = t.pg.sp;
  EXPECT_EQ(1, sp.nkept);
  EXPECT_EQ(7, sp.firstkeptx);
  EXPECT_EQ(kTrue, sp.heldatend);
  EXPECT_EQ(posof(kDifFile, "4CJJJ"), sp.datastart);
  EXPECT_EQ(posof(kDifFile, "##END="), sp.dataend);
}

TEST(ReadSpectrum, TableRunningToTheEndOfTheFile) {
  // Cuts the closing record off, so the end of the text has to release the held point. dataend is
  // then one past the last byte, which in 1-based positions is the size plus 1.
  std::string text = kDifFile.substr(0, kDifFile.find("##END="));
  TestProgram t;
  std::string path = testing::inmemory(t.pg, "d.jdx", text);
  readboth(t.pg, path);
  EXPECT_EQ(7, t.pg.sp.nkept);
  EXPECT_EQ(kTrue, t.pg.sp.heldatend);
  EXPECT_EQ(static_cast<std::int64_t>(text.size()) + 1, t.pg.sp.dataend);
}

TEST(ReadSpectrum, NothingOfAnEarlierReadSurvives) {
  TestProgram t;
  std::string path = testing::inmemory(t.pg, "d.jdx", kDifFile);
  // The same fixture is used for both files on purpose. The DIF table leaves the y-check and
  // held-point flags set, and the plain table read next has neither; a flag left over would make
  // its last ordinates be treated as check values.
  readboth(t.pg, path);
  std::string other = testing::inmemory(t.pg, "ir.jdx", kIrFile);
  readboth(t.pg, other, 104, 107);
  const Spectrum& sp = t.pg.sp;
  EXPECT_EQ(kFalse, sp.ycheck);
  EXPECT_EQ(kFalse, sp.heldatend);
  EXPECT_EQ(kFalse, sp.hasheld);
  EXPECT_EQ(4, sp.nkept);
  EXPECT_EQ("", sp.notes);
}

}  // namespace
}  // namespace tarnbeck
